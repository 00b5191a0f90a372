// The soldier, player and life bar of the NPC tests.
#include "NpcTestSupport.h"

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "npc/AICharacterControl.h"
#include "npc/RaycastCube.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderables.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"
#include "presentation/BarManager.h"

using namespace vex;

namespace testing_npc {

// Statics survive from one test to the next, so this has to run before a test sets flags of its
// own. Calling it later wipes them.
void ResetStatics(const std::string& scene) {
    using S = AllStaticMemberVariable;
    // Only the name is set and nothing is loaded; code that asks for the current scene compares
    // this string.
    LoadingScene::LoadingSceneName = scene;
    // Matches the twelve soldiers of the patrol tests, which lower it to 11 and 10 to reach both
    // forms of the hint.
    S::getRemainingNumberOfNPCs = 12;
    S::mercenaries_level_to_play = 0;
    S::boolKirelHasKatanaEquipped = false;
    S::boolKirelHasCrossbowEquipped = false;
    S::boolKirelHasRifleEquipped = false;
    S::diDismembering = false;
    S::doBeheadingGuillotine = false;
    S::CEN = false;
    S::canDrag = false;
    S::treasureState = "to-do";
    S::curEyeTextureForHead.clear();
}

namespace {
// Without a parent the object stands at the top level. Offsets are local and add up along the
// chain: Hips 1.0, Spine1 0.2, Neck 0.3 and Head 0.1 put the head 1.6 above the root.
GameObject* Child(Engine& engine, const std::string& name, GameObject* parent, const Vector3& local = Vector3(0.0f)) {
    GameObject* o = engine.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    o->transform().setLocalPosition(local);
    return o;
}
}  // namespace

// The order of creation is part of the layout, because children are also fetched by index. An
// object added to the root before the cube would shift the mesh or the cube from its place.
NpcParts MakeNpc(Engine& engine, const std::string& name, const Vector3& position, bool withBones) {
    NpcParts n;
    n.root = engine.CreateGameObject(name);
    n.root->setTag("Respawn");
    n.root->transform().setPosition(position);
    // child 0/0/0: the body mesh with its four slots.
    GameObject* mesh = Child(engine, "Mesh", Child(engine, "Body", Child(engine, "Model", n.root)));
    auto* renderer = mesh->AddComponent<MeshRenderer>();
    // Slot 3 holds the eyes, so there must be four entries before it is written.
    renderer->materials.assign(4, Material{});
    renderer->materials[3].mainTexture = "eyeBlue";
    // child 1: the vision cube, its bars and eye points.
    n.cube = Child(engine, "VisionCube", n.root, Vector3(0, 1.5f, 0));
    n.cube->AddComponent<RaycastCube>();
    // Created before the eye points, so that it takes index 0 of the cube and they follow from 1
    // to 8.
    GameObject* bars = Child(engine, "Bars", n.cube);
    n.healthBar = Child(engine, "HealthBar", bars);
    n.coolDownBar = Child(engine, "CooldownBar", bars);
    n.alertIcon = Child(engine, "AlertIcon", bars);
    bars->AddComponent<BarManager>();
    // They get no offset, so all eight lie at the cube's centre, 1.5 above the root.
    for (int i = 1; i <= 8; ++i) Child(engine, "Eye" + std::to_string(i), n.cube);
    // Turning this off leaves out the katana and the handcuffs as well as the skeleton.
    if (withBones) {
        GameObject* hips = Child(engine, "Hips", n.root, Vector3(0, 1.0f, 0));
        GameObject* spine = Child(engine, "Spine1", hips, Vector3(0, 0.2f, 0));
        GameObject* neck = Child(engine, "Neck", spine, Vector3(0, 0.3f, 0));
        GameObject* head = Child(engine, "Head", neck, Vector3(0, 0.1f, 0));
        Child(engine, "SuperParent", head, Vector3(0, 0.1f, 0));
        for (const char* side : {"Left", "Right"}) {
            // The sign mirrors the sideways offsets. The right hand ends at x = 0.15 + 0.15 + 0.1
            // + 0.15 = 0.55 and the left one at -0.55.
            const float x = std::string(side) == "Left" ? -1.0f : 1.0f;
            GameObject* arm = Child(engine, std::string(side) + "Arm", spine, Vector3(0.15f * x, 0.25f, 0));
            GameObject* roll = Child(engine, std::string(side) + "ArmRoll", arm, Vector3(0.15f * x, 0, 0));
            GameObject* fore = Child(engine, std::string(side) + "ForeArm", roll, Vector3(0.1f * x, 0, 0));
            Child(engine, std::string(side) + "Hand", fore, Vector3(0.15f * x, 0, 0));
            GameObject* upLeg = Child(engine, std::string(side) + "UpLeg", hips, Vector3(0.1f * x, -0.05f, 0));
            Child(engine, std::string(side) + "Leg", upLeg, Vector3(0, -0.4f, 0));
        }
        Child(engine, "PrefabKatana", n.root, Vector3(0.5f, 1.0f, 0));
        Child(engine, "Handcuffs", n.root);
        Child(engine, "HandcuffsLegLeft", n.root);
        Child(engine, "HandcuffsLegRight", n.root);
    }
    auto* animator = n.root->AddComponent<Animator>();
    animator->setController("NPC");
    // No floor under most tests: the standing body floats rather than falls (the ragdoll has gravity).
    auto* body = n.root->AddComponent<Rigidbody>();
    // Keeps the capsule upright when something pushes it.
    body->constraints = RigidbodyConstraints::FreezeRotation;
    body->useGravity = false;
    auto* capsule = n.root->AddComponent<CapsuleCollider>();
    // Half of the height 1.6 is 0.8, so the capsule reaches from the root's origin up to 1.6 and
    // its foot just touches a floor whose top is at y = 0.
    capsule->center = Vector3(0, 0.8f, 0);
    capsule->height = 1.6f;
    capsule->radius = 0.25f;
    n.root->AddComponent<NavMeshAgent>();
    n.root->AddComponent<ThirdPersonCharacter>();
    n.root->AddComponent<AICharacterControl>();
    // Added last, when the components it works with are already on the same object.
    n.ai = n.root->AddComponent<AI>();
    return n;
}

GameObject* MakePlayer(Engine& engine, const Vector3& position) {
    GameObject* p = engine.CreateGameObject("Player");
    p->setTag("Player");
    p->transform().setPosition(position);
    auto* capsule = p->AddComponent<CapsuleCollider>();
    capsule->radius = 0.2f;
    // Centred on the position, it reaches 1.8 up and down, so a player placed at y = 0 still
    // crosses the height of the eye points at 1.5.
    capsule->height = 3.6f;
    return p;
}

Image* MakeLifeBar(Engine& engine, float fill) {
    GameObject* root = engine.CreateGameObject("LifeOfChallengeOnly");
    GameObject* frame = engine.CreateGameObject("Frame", &root->transform());
    GameObject* bar = engine.CreateGameObject("Life", &frame->transform());
    auto* image = bar->AddComponent<Image>();
    // The fill amount has an effect on the drawing only for this image type.
    image->type = ImageType::Filled;
    image->fillAmount = fill;
    return image;
}

int Plays(Engine& engine, const std::string& clip) {
    int n = 0;
    // The history covers the whole life of this engine, so the result is a running total and not
    // the plays since the last call. An unknown clip gives 0.
    for (const PlayedSound& s : engine.system<AudioSystem>().played())
        if (s.clip == clip) ++n;
    return n;
}

}  // namespace testing_npc
