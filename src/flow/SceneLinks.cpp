// The shared start-up steps: music, motor flags, placing, links, quest fields.
#include "flow/SceneLinks.h"

#include "common/LoadingScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/web/Web.h"
#include "player/ThirdPersonCharacter.h"
#include "player/ThirdPersonUserControl.h"

namespace vex::flow {

namespace {
AudioSource* musicSource(Engine& engine) { return FindComponent<AudioSource>(engine, "AudioManager"); }
}  // namespace

void PlayMusic(Engine& engine, const AudioClipRef& clip, bool stopFirst) {
    AudioSource* source = musicSource(engine);
    if (!source) return;
    if (stopFirst) source->Stop();
    // The clip must be on the source before Play, which takes no clip of its own.
    source->clip = clip;
    source->Play();
}

void StopMusic(Engine& engine) {
    if (AudioSource* source = musicSource(engine)) source->Stop();
}

void AdoptActiveSceneName(Engine& engine) {
    const std::string& scene = engine.scenes().activeSceneName();
    // Code that asks LoadingSceneName where it is, such as AI::InMercenariesMap, then also works
    // in a scene that was opened directly. An empty active name leaves the old one in place.
    if (!scene.empty() && LoadingScene::LoadingSceneName != scene) LoadingScene::LoadingSceneName = scene;
}

void EnablePlayCameras(Engine& engine, GameObject* player) {
    GameObject* rig = engine.Find("FINAL_Camera");
    if (!rig) return;
    // The walk does not stop at the first match, so several cameras with this name are all
    // enabled. The control is given the object even if it carries no Camera component.
    rig->ForEachDescendant([&](GameObject& o) {
        if (o.name() != "MainCamera") return;
        if (Camera* cam = o.GetComponent<Camera>()) cam->setEnabled(true);
        if (player)
            if (auto* control = player->GetComponent<ThirdPersonUserControl>()) control->updateMainCamera(&o);
    });
}

// The pointer to member lets one function set any bool of the motor: passing
// &ThirdPersonCharacter::m_Salute and true sets m_Salute on that object's motor.
void SetMotorFlag(GameObject* object, bool ThirdPersonCharacter::*flag, bool value) {
    if (!object) return;
    if (auto* motor = object->GetComponent<ThirdPersonCharacter>()) motor->*flag = value;
}

void ResetPose(GameObject* object) {
    if (!object) return;
    if (auto* motor = object->GetComponent<ThirdPersonCharacter>()) motor->resetPose();
}

bool Place(GameObject* object, float x, float y, float z) {
    if (!object) return false;
    // This is the world position, not one relative to the parent; rotation and scale stay as they
    // are.
    object->transform().setPosition(Vector3(x, y, z));
    return true;
}

void SetQuestField(Engine& engine, const std::string& quest, const std::string& field, const std::string& value) {
    engine.system<ConversationEngine>().SetQuestField(quest, field, value);
}

void OpenUrl(const std::string& url) {
    std::string error;
    if (!Web::OpenUrl(url, &error)) Log::Line("could not open " + url + ": " + error);
}

}  // namespace vex::flow
