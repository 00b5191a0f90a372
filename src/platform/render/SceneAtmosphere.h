// A scene's sky, ambient light and distance fog: one per scene, on any object
// (the scenes put it on "Atmosphere"). Without one the renderer derives the sky
// from the main camera's background colour and fogs from 60 m to 220 m.
//
// Scene data: {"type": "SceneAtmosphere", "fields": {"skyTop": [0.3, 0.5, 0.8, 1],
//   "skyHorizon": [...], "ground": [...], "ambientSky": [...], "ambientGround": [...],
//   "fogColor": [...], "fogStart": 40, "fogEnd": 160, "fogAmount": 0.85, "sun": true, "sunSize": 1.2}}
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class Engine;

class SceneAtmosphere : public Component {
public:
    Color skyTop{0.30f, 0.50f, 0.82f, 1};
    Color skyHorizon{0.80f, 0.85f, 0.90f, 1};
    Color ground{0.42f, 0.40f, 0.37f, 1};         // the sky below the horizon
    Color ambientSky{0.62f, 0.68f, 0.78f, 1};     // hemisphere light from above
    Color ambientGround{0.36f, 0.33f, 0.30f, 1};  // and from below
    Color fogColor{0, 0, 0, 0};                   // alpha 0: the horizon's colour
    float fogStart = 60.0f;                       // metres from the eye
    float fogEnd = 220.0f;
    float fogAmount = 0.85f;  // how much of the colour the fog takes at fogEnd (0: no fog)
    bool sun = true;          // the directional light's disc in the sky
    float sunSize = 1.2f;     // the disc's radius in degrees

    // The first enabled one on an active object, or nullptr.
    static SceneAtmosphere* Of(Engine& engine);
};

}  // namespace vex
