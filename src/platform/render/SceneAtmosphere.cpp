// The scene's sky, ambient light and fog; see SceneAtmosphere.h.
#include "platform/render/SceneAtmosphere.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

// Disabled ones are passed over, not taken as the answer, so a scene can switch between several.
// Nothing is kept between calls: each one searches again.
SceneAtmosphere* SceneAtmosphere::Of(Engine& engine) {
    for (SceneAtmosphere* a : engine.FindObjectsOfType<SceneAtmosphere>())
        if (a->enabled()) return a;
    return nullptr;
}

// The strings are the keys scene data uses. A member can be renamed freely, but changing its key
// breaks the scenes that set it.
VEX_COMPONENT(SceneAtmosphere, Component) {
    t.field("skyTop", &SceneAtmosphere::skyTop);
    t.field("skyHorizon", &SceneAtmosphere::skyHorizon);
    t.field("ground", &SceneAtmosphere::ground);
    t.field("ambientSky", &SceneAtmosphere::ambientSky);
    t.field("ambientGround", &SceneAtmosphere::ambientGround);
    t.field("fogColor", &SceneAtmosphere::fogColor);
    t.field("fogStart", &SceneAtmosphere::fogStart);
    t.field("fogEnd", &SceneAtmosphere::fogEnd);
    t.field("fogAmount", &SceneAtmosphere::fogAmount);
    t.field("sun", &SceneAtmosphere::sun);
    t.field("sunSize", &SceneAtmosphere::sunSize);
}

}  // namespace vex
