// Small steps the start-up components share: the music source on
// "AudioManager", the motor's pose flags, the play cameras, placing an object, opening an
// address, the quest fields of the conversation engine. A missing object or
// component ends that step quietly; the next step still runs.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"

namespace vex {

class Engine;
class GameObject;
class ThirdPersonCharacter;

namespace flow {

// The music source on "AudioManager": give it `clip` and play (after a stop when asked).
void PlayMusic(Engine& engine, const AudioClipRef& clip, bool stopFirst);
void StopMusic(Engine& engine);

// A bool pose flag of the motor on `object` (&ThirdPersonCharacter::m_Salute ...).
void SetMotorFlag(GameObject* object, bool ThirdPersonCharacter::*flag, bool value);
// The motor's resetPose on `object`.
void ResetPose(GameObject* object);

// A scene opened straight from the command line (--scene) is the current scene, as one reached
// through the loading scene is: LoadingSceneName becomes its name.
void AdoptActiveSceneName(Engine& engine);

// The play cameras ("MainCamera" under "FINAL_Camera") on, and the input of `player` (may be
// null) moving relative to them.
void EnablePlayCameras(Engine& engine, GameObject* player);

// Places an object; false when it is missing.
bool Place(GameObject* object, float x, float y, float z);

// Opens an address in the system browser; logs why when it cannot.
void OpenUrl(const std::string& url);

// Sets a field of a quest of the conversation engine.
void SetQuestField(Engine& engine, const std::string& quest, const std::string& field, const std::string& value);

}  // namespace flow
}  // namespace vex
