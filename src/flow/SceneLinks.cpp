// Run-time links from the flow to the store, the music source and the motor.
#include "flow/SceneLinks.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#ifdef VEX_FLOW_HAVE_WEB
#include "platform/web/Web.h"
#endif

namespace vex::flow {

Data CallSaveGame(Engine& engine, const std::string& method, const Data& arg) {
    return CallMethod(engine.Find("SaveGame"), "SaveGame", method, arg);
}

void PlayMusic(Engine& engine, const std::string& clip, bool stopFirst) {
    GameObject* manager = engine.Find("AudioManager");
    if (!manager) return;
    Component* source = manager->GetComponent("AudioSource");
    if (!source) return;
    if (stopFirst) CallMethod(manager, "AudioSource", "Stop");
    SetField(*source, "clip", Data(clip));
    CallMethod(manager, "AudioSource", "Play");
}

void StopMusic(Engine& engine) { CallMethod(engine.Find("AudioManager"), "AudioSource", "Stop"); }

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
    // The quest table lives in the conversation engine; nothing to set while it is not built in.
    (void)engine;
    (void)quest;
    (void)field;
    (void)value;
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
