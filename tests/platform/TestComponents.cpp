/*
 * Registers the two test components with the type registry, tying string names to members so that
 * scene data and bindings can reach them. Counters and other results stay unregistered and are
 * read straight from C++.
 */
#include "TestComponents.h"

namespace vex::test {

VEX_COMPONENT(Recorder, Component) { t.field("label", &Recorder::label); }

VEX_COMPONENT(Sample, Component) {
    t.field("flag", &Sample::flag);
    t.field("count", &Sample::count);
    t.field("speed", &Sample::speed);
    t.field("caption", &Sample::caption);
    t.field("offset", &Sample::offset);
    t.field("tint", &Sample::tint);
    t.field("other", &Sample::other);
    t.field("recorder", &Sample::recorder);
    t.field("list", &Sample::list);
    t.field("onPress", &Sample::onPress);
    t.method("press", &Sample::press);
    t.method("pressWith", &Sample::pressWith);
    t.method("twice", &Sample::twice);
}

}  // namespace vex::test
