// How the start-up components reach the other game folders' objects: by name
// at the moment of use ("AudioManager", "SaveGame", "Player" ...), through the
// registered components and methods. A missing object or component ends that
// step quietly; the next step still runs.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Data.h"

namespace vex {

class Engine;
class GameObject;

namespace flow {

// Calls `method` of the `SaveGame` component on "SaveGame".
Data CallSaveGame(Engine& engine, const std::string& method, const Data& arg = Data());

// The music source on "AudioManager": give it `clip` and play (after a stop when asked).
void PlayMusic(Engine& engine, const AudioClipRef& clip, bool stopFirst);
void StopMusic(Engine& engine);

// A bool flag of the motor `ThirdPersonCharacter` on `object` (m_Salute ...).
void SetMotorFlag(GameObject* object, const std::string& flag, bool value);
// The motor's resetPose on `object`.
void ResetPose(GameObject* object);

// Places an object; false when it is missing.
bool Place(GameObject* object, float x, float y, float z);

// Opens an address in the system browser; logs why when it cannot.
void OpenUrl(const std::string& url);

// Sets a field of a quest of the conversation engine.
void SetQuestField(Engine& engine, const std::string& quest, const std::string& field, const std::string& value);

}  // namespace flow
}  // namespace vex
