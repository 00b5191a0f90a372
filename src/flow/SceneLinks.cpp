// Run-time links from the flow to the store, the music source and the motor.
#include "flow/SceneLinks.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#ifdef VEX_FLOW_HAVE_WEB
#include "platform/web/Web.h"
#endif

namespace vex::flow {

Data CallSaveGame(Engine& engine, const std::string& method, const Data& arg) {
    return CallMethod(engine.Find("SaveGame"), "SaveGame", method, arg);
}

namespace {
AudioSource* musicSource(Engine& engine) {
    GameObject* manager = engine.Find("AudioManager");
    return manager ? manager->GetComponent<AudioSource>() : nullptr;
}
}  // namespace

void PlayMusic(Engine& engine, const AudioClipRef& clip, bool stopFirst) {
    AudioSource* source = musicSource(engine);
    if (!source) return;
    if (stopFirst) source->Stop();
    source->clip = clip;
    source->Play();
}

void StopMusic(Engine& engine) {
    if (AudioSource* source = musicSource(engine)) source->Stop();
}

void SetMotorFlag(GameObject* object, const std::string& flag, bool value) {
    if (!object) return;
    if (Component* motor = object->GetComponent("ThirdPersonCharacter")) SetField(*motor, flag, Data(value));
}

void ResetPose(GameObject* object) { CallMethod(object, "ThirdPersonCharacter", "resetPose"); }

bool Place(GameObject* object, float x, float y, float z) {
    if (!object) return false;
    object->transform().setPosition(Vector3(x, y, z));
    return true;
}

void SetQuestField(Engine& engine, const std::string& quest, const std::string& field, const std::string& value) {
    engine.system<ConversationEngine>().SetQuestField(quest, field, value);
}

void OpenUrl(const std::string& url) {
#ifdef VEX_FLOW_HAVE_WEB
    std::string error;
    if (!Web::OpenUrl(url, &error)) Log::Line("could not open " + url + ": " + error);
#else
    Log::Line("could not open " + url + ": this build has no web module");
#endif
}

}  // namespace vex::flow
