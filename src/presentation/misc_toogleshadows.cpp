// Light shadow toggle: any -> none -> soft.
#include "presentation/misc_toogleshadows.h"

#include "platform/content/TypeRegistry.h"
#include "platform/render/Renderables.h"

namespace vex {

// Makes Toggle callable by name; it acts on the Light of the same object, does nothing without
// one, and does not remember the earlier shadow mode.
VEX_COMPONENT(misc_toogleshadows, Component) { t.method("Toggle", &misc_toogleshadows::Toggle); }

void misc_toogleshadows::Toggle() {
    Light* light = GetComponent<Light>();
    if (!light) return;
    light->shadows = light->shadows == LightShadows::None ? LightShadows::Soft : LightShadows::None;
}

}  // namespace vex
