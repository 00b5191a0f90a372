// Privacy panel show/hide buttons.
#include "presentation/MyPrivacy.h"

#include "platform/content/TypeRegistry.h"

namespace vex {

VEX_COMPONENT(MyPrivacy, Component) {
    t.method("uiButtonShowPrivay", &MyPrivacy::uiButtonShowPrivay);
    t.method("uiButtonHidePrivacy", &MyPrivacy::uiButtonHidePrivacy);
}

// The panel, and with it this component's own object, is inactive when this is needed, so the call
// has to come from outside it.
void MyPrivacy::uiButtonShowPrivay() { gameObject().SetActive(true); }

void MyPrivacy::uiButtonHidePrivacy() { gameObject().SetActive(false); }

}  // namespace vex
