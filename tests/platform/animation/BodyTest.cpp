// Bodies: the skeleton content agrees with its prefabs, clip files are
// validated strictly, the animator poses the bones from the playing states
// (blending transitions, leaning, carrying overlays), the ragdoll switch hands
// the bones over, and the body parts follow the bones and the hair root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedBody.h"
#include "platform/content/SceneFile.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"

using namespace vex;

namespace {

// Receives the Player controller's animation events.
class StepProbe : public Component {
public:
    int steps = 0, breaths = 0;
    void DoFootStepsSound(float) { ++steps; }
    void DoLightBreathing() { ++breaths; }
    void DoLightBreathingWhenIdle() {}
};
VEX_COMPONENT(StepProbe, Component) {
    t.method("DoFootStepsSound", &StepProbe::DoFootStepsSound);
    t.method("DoLightBreathing", &StepProbe::DoLightBreathing);
    t.method("DoLightBreathingWhenIdle", &StepProbe::DoLightBreathingWhenIdle);
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

// A humanoid from the skeleton prefab, with an animator and a drawn body.
struct Humanoid {
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    SkinnedBody* body = nullptr;
    Transform* bone(const char* name) const { return root->transform().Find(name); }
};

Humanoid MakeHumanoid(Engine& engine, const std::string& controller = "Player") {
    Humanoid h;
    h.root = engine.CreateGameObject("Girl");
    std::string err;
    GameObject* hips = Prefabs::Instantiate(engine, "HumanoidSkeleton", Vector3(0, 0.92f, 0), math::Identity(),
                                            &h.root->transform(), &err);
    EXPECT_NE(hips, nullptr) << err;
    hips->setName("Hips");
    GameObject* mesh = engine.CreateGameObject("mesh", &h.root->transform());
    h.body = mesh->AddComponent<SkinnedBody>();
    h.body->skeleton = "Humanoid";
    h.animator = h.root->AddComponent<Animator>();
    h.animator->avatar = "Humanoid";
    EXPECT_TRUE(h.animator->setController(controller));
    return h;
}

void Play(Animator* a, float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60.0f) a->Step(1.0f / 60.0f);
}

TEST(Bodies, SkeletonPrefabsMatchTheirDescriptions) {
    // The bone trees in the prefabs are the bind poses of the skeleton files.
    for (auto [skel, prefab] : {std::pair{"Humanoid", "HumanoidSkeleton"}, std::pair{"Cat", "CatSkeleton"}}) {
        SCOPED_TRACE(skel);
        Engine engine;
        std::string err;
        auto sk = BodyAssets::LoadSkeleton(skel, &err);
        ASSERT_TRUE(sk) << err;
        GameObject* top = Prefabs::Instantiate(engine, prefab, Vector3(0), math::Identity(), nullptr, &err);
        ASSERT_NE(top, nullptr) << err;
        top->setName(std::string(top->name()).substr(0, top->name().find("(Clone)")));
        Transform* root = &top->transform();
        for (const BoneDef& b : sk->bones) {
            SCOPED_TRACE(b.name);
            Transform* t = root->gameObject().name() == b.name ? root : root->Find(b.name);
            ASSERT_NE(t, nullptr);
            if (b.parent >= 0) {
                EXPECT_EQ(t->parent()->gameObject().name(), sk->bones[static_cast<size_t>(b.parent)].name);
            }
            if (t != root) {
                EXPECT_LT(glm::length(t->localPosition() - b.position), 1e-4f);
            }
        }
        EXPECT_FALSE(sk->parts.empty());
    }
}

TEST(Bodies, BrokenClipsAreRefusedNamingFileClipAndBone) {
    struct Case {
        const char* what;
        const char* track;
        const char* expect;
    };
    const Case cases[] = {
        {"unknown bone", R"("LeftToe": {"rotation": [[0, 1, 2, 3]]})", "bone 'LeftToe': unknown bone"},
        {"short key", R"("Head": {"rotation": [[0, 1, 2]]})", "bone 'Head' rotation key 0: a key is [time, x, y, z]"},
        {"text in a key", R"("Head": {"rotation": [[0, "a", 2, 3]]})", "bone 'Head' rotation key 0: value must be"},
        {"huge number", R"("Head": {"position": [[0, 1e38, 0, 0]]})", "key 0: value is not a finite number"},
        {"time going back", R"("Head": {"rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]})", "key 1: key times must"},
        {"time past the end", R"("Head": {"rotation": [[1.5, 0, 0, 0]]})", "key 0: time is a normalised time"},
        {"unknown track key", R"("Head": {"scale": [[0, 1, 1, 1]]})", "bone 'Head': unknown key 'scale'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string json = std::string(R"({"skeleton": "Humanoid", "clips": [{"name": "Ok", "tracks": {}},
            {"name": "Wave", "tracks": {)") +
                                 c.track + "}}]}";
        Data d;
        std::string err;
        ASSERT_TRUE(ParseJson(json, "clips/Broken.json", d, err)) << err;
        ClipSet set;
        EXPECT_FALSE(ClipSet::FromData(d, "Broken", "clips/Broken.json", set, err));
        EXPECT_NE(err.find("clips/Broken.json: clip 'Wave'"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
    // A number beyond what a double holds is a clear error, not a crash.
    {
        Data d;
        std::string err;
        EXPECT_FALSE(ParseJson(R"({"clips": [[0, 1e999, 0, 0]]})", "clips/Huge.json", d, err));
        EXPECT_NE(err.find("clips/Huge.json: malformed JSON"), std::string::npos) << err;
    }
    // A skeleton whose part names a bone it does not have is refused the same way.
    Data d;
    std::string err;
    ASSERT_TRUE(
        ParseJson(R"({"bones": [{"name": "Hips"}], "parts": [{"bone": "Tail", "shape": "Box", "role": "Fur"}]})",
                  "s.json", d, err));
    Skeleton sk;
    EXPECT_FALSE(Skeleton::FromData(d, "S", "s.json", sk, err));
    EXPECT_NE(err.find("s.json: part 0: unknown bone 'Tail'"), std::string::npos) << err;
}

TEST(Bodies, ABrokenClipFileLeavesTheBindPoseAndTheSceneRunning) {
    // A copy of the assets whose clip file names a bone the skeleton lacks.
    namespace fs = std::filesystem;
    const fs::path src = Files::AssetsDir();
    const fs::path dir = fs::temp_directory_path() / ("vexmoor-bodies-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const char* sub : {"skeletons", "prefabs", "animators", "clips"}) fs::create_directories(dir / sub);
    fs::copy(src / "skeletons", dir / "skeletons", fs::copy_options::recursive);
    fs::copy(src / "prefabs", dir / "prefabs", fs::copy_options::recursive);
    fs::copy(src / "animators", dir / "animators", fs::copy_options::recursive);
    std::ofstream(dir / "clips" / "Humanoid.json")
        << R"({"skeleton": "Humanoid", "clips": [{"name": "Idle", "tracks": {"LeftElbow": {"rotation": [[0, 0, 0, 90]]}}}]})";
    const std::string saved = Settings::Get("ASSETS_DIR");
    Settings::Set("ASSETS_DIR", dir.string());
    BodyAssets::ReleaseCache();
    AnimatorControllers::ReleaseCache();
    Prefabs::ReleaseCache();
    Log::ClearCapture();
    {
        Engine engine;
        Humanoid h = MakeHumanoid(engine);
        Transform* arm = h.bone("LeftArm");
        arm->setLocalEulerAngles(Vector3(0, 0, 30));  // something moved it before the pose was bound
        Play(h.animator, 0.5f);
        EXPECT_LT(AngleBetween(arm->localRotation(), math::Identity()), 0.01f);
        EXPECT_EQ(h.animator->currentStateName(), "Idle");  // the state machine runs on
        bool named = false;
        for (const std::string& l : Log::Captured())
            named = named ||
                    (l.find("clips/Humanoid.json: clip 'Idle' bone 'LeftElbow': unknown bone") != std::string::npos &&
                     l.find("bind pose") != std::string::npos);
        EXPECT_TRUE(named);
    }
    Settings::Set("ASSETS_DIR", saved);
    BodyAssets::ReleaseCache();
    AnimatorControllers::ReleaseCache();
    Prefabs::ReleaseCache();
    fs::remove_all(dir);
}

TEST(Bodies, StatesPoseTheBonesAndTransitionsBlend) {
    Engine engine;
    Humanoid h = MakeHumanoid(engine);
    Animator& a = *h.animator;
    Transform* hips = h.bone("Hips");
    Transform* leftHand = h.bone("LeftHand");
    Transform* leftThigh = h.bone("LeftUpLeg");
    const float standing = hips->localPosition().y;

    // Idle: the arms hang down from the T-pose.
    Play(&a, 0.3f);
    EXPECT_LT(leftHand->position().y, h.bone("LeftArm")->position().y - 0.3f);

    // Running swings the legs through the cycle; the footstep events keep firing.
    auto* probe = h.root->AddComponent<StepProbe>();
    a.SetFloat("Forward", 1.0f);
    Play(&a, 0.5f);
    ASSERT_EQ(a.currentStateName(), "Grounded");
    float lo = 180, hi = -180;
    for (int i = 0; i < 60; ++i) {
        a.Step(1.0f / 60.0f);
        const float x = math::EulerAngles(leftThigh->localRotation()).x;
        const float signedX = x > 180 ? x - 360 : x;
        lo = std::min(lo, signedX);
        hi = std::max(hi, signedX);
    }
    EXPECT_GT(hi - lo, 60.0f);   // the run's thigh swings about +-45 degrees
    EXPECT_GE(probe->steps, 2);  // two per 1 s cycle, over 1.5 s of the state
    EXPECT_GE(probe->breaths, 1);

    // Sitting down: half-way through the 0.2 s cross-fade the hips are half-way down.
    a.SetFloat("Forward", 0.0f);
    Play(&a, 0.5f);
    ASSERT_EQ(a.currentStateName(), "Idle");
    a.SetBool("SitPose1", true);
    a.Step(1.0f / 60.0f);  // takes the transition
    for (int i = 0; i < 6; ++i) a.Step(1.0f / 60.0f);
    ASSERT_TRUE(a.IsInTransition(0));
    const float mid = hips->localPosition().y;
    EXPECT_LT(mid, standing - 0.1f);
    EXPECT_GT(mid, standing - 0.35f);
    Play(&a, 0.5f);
    EXPECT_EQ(a.currentStateName(), "SitPose1");
    EXPECT_NEAR(hips->localPosition().y, standing - 0.42f, 1e-3f);
    EXPECT_NEAR(math::EulerAngles(leftThigh->localRotation()).x, 270.0f, 0.5f);  // thighs forward (-90)
}

TEST(Bodies, TurningLeansAndCarriedWeaponsLayTheirPoseOver) {
    Engine engine;
    Humanoid h = MakeHumanoid(engine);
    Animator& a = *h.animator;
    a.SetFloat("Forward", 0.6f);
    Play(&a, 0.5f);
    const Quaternion straight = h.bone("Head")->localRotation();
    a.SetFloat("Turn", 1.5f);
    a.Step(1.0f / 60.0f);
    const Quaternion right = h.bone("Head")->localRotation();
    a.SetFloat("Turn", -1.5f);
    a.Step(1.0f / 60.0f);
    const Quaternion left = h.bone("Head")->localRotation();
    EXPECT_GT(AngleBetween(straight, right), 5.0f);
    EXPECT_GT(AngleBetween(straight, left), 5.0f);
    EXPECT_GT(AngleBetween(left, right), 15.0f);  // leaning mirrors with the turn's sign

    // The katana carrying pose fades in over 0.2 s while "EquippedWithKatana" holds.
    a.SetFloat("Turn", 0.0f);
    a.SetFloat("Forward", 0.0f);
    Play(&a, 0.5f);
    ASSERT_EQ(a.currentStateName(), "Idle");
    Transform* arm = h.bone("RightArm");
    const Quaternion bare = arm->localRotation();
    const Quaternion carry = math::Euler(Vector3(0, -20, -60));
    a.SetBool("EquippedWithKatana", true);
    for (int i = 0; i < 6; ++i) a.Step(1.0f / 60.0f);
    const float partway = AngleBetween(arm->localRotation(), carry);
    EXPECT_GT(partway, 1.0f);
    EXPECT_LT(partway, AngleBetween(bare, carry));
    Play(&a, 0.3f);
    EXPECT_LT(AngleBetween(arm->localRotation(), carry), 0.5f);
    a.SetBool("EquippedWithKatana", false);
    Play(&a, 0.3f);
    EXPECT_LT(AngleBetween(arm->localRotation(), bare), 0.5f);
}

TEST(Bodies, RagdollSwitchLeavesTheBonesToPhysics) {
    Engine engine;
    Humanoid h = MakeHumanoid(engine);
    Play(h.animator, 0.2f);
    h.animator->ragdoll = true;
    Transform* arm = h.bone("LeftArm");
    arm->setLocalEulerAngles(Vector3(10, 20, 30));  // as a physics body would
    const Quaternion set = arm->localRotation();
    Play(h.animator, 0.5f);
    EXPECT_LT(AngleBetween(arm->localRotation(), set), 0.01f);
    h.animator->ragdoll = false;
    h.animator->Step(1.0f / 60.0f);
    EXPECT_GT(AngleBetween(arm->localRotation(), set), 5.0f);
}

TEST(Bodies, ChangingTheAvatarRebindsTheBones) {
    // The outfit code hands the shown cut's skeleton description to the animator.
    Engine engine;
    Humanoid h = MakeHumanoid(engine);
    Transform* arm = h.bone("LeftArm");
    h.animator->avatar = "NoSuchSkeleton";
    Log::ClearCapture();
    Play(h.animator, 0.3f);
    EXPECT_LT(AngleBetween(arm->localRotation(), math::Identity()), 0.01f);  // bind pose
    bool named = false;
    for (const std::string& l : Log::Captured()) named = named || l.find("NoSuchSkeleton") != std::string::npos;
    EXPECT_TRUE(named);
    h.animator->avatar = "Humanoid";
    Play(h.animator, 0.3f);
    EXPECT_GT(AngleBetween(arm->localRotation(), math::Identity()), 45.0f);  // the idle arms hang down
}

TEST(Bodies, PartsFollowTheBonesAndTheHairRoot) {
    Engine engine;
    Humanoid h = MakeHumanoid(engine);
    SkinnedBody& body = *h.body;
    ASSERT_TRUE(body.bind());
    EXPECT_EQ(body.boundBones(), static_cast<int>(body.skeletonAsset()->bones.size()));
    const Skeleton& sk = *body.skeletonAsset();
    auto partsOn = [&](const char* bone, bool hair) {
        std::vector<Vector3> out;
        for (const PosedPart& p : body.Evaluate())
            if (sk.bones[static_cast<size_t>(p.bone)].name == bone && p.hair == hair)
                out.push_back(Vector3(p.world[3]));
        return out;
    };

    // Moving the character or a bone moves its limb's parts.
    h.root->transform().setPosition(Vector3(5, 0, 0));
    const std::vector<Vector3> hand = partsOn("LeftHand", false);
    ASSERT_EQ(hand.size(), 1u);
    EXPECT_NEAR(hand[0].x, 5.0f - 0.66f - 0.06f, 1e-3f);
    // A scaled character (a child, a giant) scales its parts with it.
    h.root->transform().setLocalScale(Vector3(2.0f));
    EXPECT_NEAR(partsOn("LeftHand", false)[0].x, 5.0f - 2 * (0.66f + 0.06f), 1e-3f);
    h.root->transform().setLocalScale(Vector3(1.0f));
    h.bone("LeftArm")->setLocalEulerAngles(Vector3(0, 0, 90));  // arm straight down
    const std::vector<Vector3> down = partsOn("LeftHand", false);
    EXPECT_NEAR(down[0].x, 5.0f - 0.16f, 1e-3f);
    EXPECT_NEAR(down[0].y, 1.38f - 0.50f - 0.06f, 1e-3f);

    // Hair: on the head, then on "SuperParent" once the head has one; hidden with it; kept by a removed head.
    const std::vector<Vector3> onHead = partsOn("Head", true);
    ASSERT_EQ(onHead.size(), 2u);
    GameObject* hairRoot = engine.CreateGameObject("SuperParent", h.bone("Head"));
    hairRoot->transform().setLocalPosition(Vector3(0, 0.5f, 0));
    const std::vector<Vector3> lifted = partsOn("Head", true);
    EXPECT_NEAR(lifted[0].y - onHead[0].y, 0.5f, 1e-3f);
    hairRoot->SetActive(false);
    EXPECT_TRUE(partsOn("Head", true).empty());
    hairRoot->SetActive(true);
    GameObject* looseHead = engine.CreateGameObject("xxxxxxxxxx");
    looseHead->transform().setPosition(Vector3(-20, 0, 0));
    hairRoot->transform().SetParent(&looseHead->transform(), false);
    const std::vector<Vector3> carried = partsOn("Head", true);
    ASSERT_EQ(carried.size(), 2u);
    EXPECT_LT(carried[0].x, -19.0f);
}

}  // namespace
