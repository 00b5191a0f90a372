// The glTF loader on a small fixture (fixtures/make_fixture.py): nodes, skins
// bound to the humanoid skeleton by bone name, material names mapped onto the
// renderer's slots, ambient occlusion, levels of detail; and the bad input that
// must leave the renderer on its primitive with one report naming file and node.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedBody.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/model/ModelBinding.h"
#include "platform/scene/Engine.h"

using namespace vex;

namespace {

std::string FixtureBytes() { return *Files::Read(std::string(VEX_MODEL_FIXTURES) + "/fixture.glb"); }

const ModelPart* PartOf(const ModelNode& n, const std::string& material, bool face = false) {
    for (const ModelPart& p : n.parts)
        if (p.material == material && p.face == face) return &p;
    return nullptr;
}

// An assets folder of its own: the game's skeletons, the fixture and broken files beside it.
class ModelFiles : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vexmoor-model-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "models");
        std::filesystem::create_directory_symlink(std::string(VEX_SOURCE_ASSETS) + "/skeletons", dir / "skeletons");
        std::filesystem::create_directory_symlink(std::string(VEX_SOURCE_ASSETS) + "/prefabs", dir / "prefabs");
        const std::string bytes = FixtureBytes();
        write("models/fixture.glb", bytes);
        write("models/truncated.glb", bytes.substr(0, bytes.size() / 2));
        write("models/malformed.glb", "glTF\x02\0\0\0" + std::string(40, '\x7f'));
        write("models/notglb.glb", "{\"asset\": {\"version\": \"2.0\"}}");
        Settings::Set("ASSETS_DIR", dir.string());
        Models::ReleaseCache();
        BodyAssets::ReleaseCache();
    }
    void TearDown() override {
        Models::ReleaseCache();
        BodyAssets::ReleaseCache();
        Settings::Set("ASSETS_DIR", VEX_SOURCE_ASSETS);
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

// A character: root with an animator, the humanoid bones, and a mesh object
// whose renderer names `node` of `file`, with the NPC body's four slots.
struct Character {
    GameObject* root = nullptr;
    MeshRenderer* renderer = nullptr;
    SkinnedBody* body = nullptr;
};

Character MakeCharacter(Engine& engine, const std::string& file, const std::string& node, bool skinned = true) {
    Character c;
    c.root = engine.CreateGameObject("NPC");
    c.root->AddComponent<Animator>();
    std::string err;
    GameObject* hips = Prefabs::Instantiate(engine, "HumanoidSkeleton", Vector3(0, 0.92f, 0), math::Identity(),
                                            &c.root->transform(), &err);
    EXPECT_NE(hips, nullptr) << err;
    hips->setName("Hips");
    GameObject* mesh = engine.CreateGameObject("mesh_body", &c.root->transform());
    c.renderer = mesh->AddComponent<MeshRenderer>();
    c.renderer->mesh = MeshShape::Character;
    c.renderer->materials = {Material{"uniform", "schoolwear_000_m_Color_Red_Ribbon_White"},
                             Material{"underwear", "pantyWhite"}, Material{"hair", "hairBlack"},
                             Material{"eyes", "eyeBlue"}};
    c.renderer->model = file;
    c.renderer->node = node;
    if (skinned) {
        c.body = mesh->AddComponent<SkinnedBody>();
        c.body->skeleton = "Humanoid";
    }
    return c;
}

const Skeleton* SkeletonOf(const Character& c) { return c.body && c.body->bind() ? c.body->skeletonAsset() : nullptr; }

}  // namespace

TEST(ModelLoader, ReadsNodesPartsSkinsAndAoInGameSpace) {
    Model m;
    std::string err;
    ASSERT_TRUE(Models::FromGlb(FixtureBytes(), "models/fixture.glb", m, err)) << err;
    const ModelNode* body = m.find("mesh_body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(m.find("Blade_LOD1"), nullptr) << "a level's sibling is not a node of its own";
    EXPECT_EQ(m.find("Hips"), nullptr) << "joints without meshes are not model nodes";
    ASSERT_TRUE(body->skinned);
    ASSERT_EQ(body->joints.size(), 23u);
    EXPECT_EQ(body->joints[0], "Hips");
    EXPECT_EQ(body->joints[16], "Head");
    // Inverse binds are the bones' bind positions negated, in game space (x as the skeleton has it).
    const Matrix4& leftHand = body->inverseBind[8];
    EXPECT_EQ(body->joints[8], "LeftHand");
    EXPECT_NEAR(leftHand[3].x, 0.04f + 0.12f + 0.13f + 0.13f + 0.24f, 1e-4f);  // the hand is at game -x
    EXPECT_NEAR(leftHand[3].y, -(0.92f + 0.1f + 0.11f + 0.12f + 0.13f), 1e-4f);

    // Parts by material; the head's skin and the eyes are face parts, the legs' skin is not.
    for (const char* material : {"uniform", "uniform_accent", "hair", "metal"})
        EXPECT_NE(PartOf(*body, material), nullptr) << material;
    EXPECT_NE(PartOf(*body, "skin", false), nullptr);
    EXPECT_NE(PartOf(*body, "skin", true), nullptr);
    EXPECT_NE(PartOf(*body, "eyes", true), nullptr);
    EXPECT_EQ(PartOf(*body, "eyes", false), nullptr);
    EXPECT_EQ(PartOf(*body, "hair", true), nullptr) << "hair is not a face material";

    // The metal cube rides on the left hand: game -x, so the mirror was applied.
    const ModelPart* metal = PartOf(*body, "metal");
    const std::vector<float>& v = metal->levels[0].vertices;
    ASSERT_EQ(v.size() % kModelSkinnedFloats, 0u);
    for (size_t i = 0; i < v.size(); i += kModelSkinnedFloats) {
        EXPECT_LT(v[i], -0.6f);
        EXPECT_EQ(static_cast<int>(v[i + 9]), 8) << "joint of the left hand";
        EXPECT_FLOAT_EQ(v[i + 13], 1.0f);
    }
    // Winding: every triangle's corners turn about its outward normal as the game's primitives do.
    for (const ModelPart& p : body->parts) {
        const auto& g = p.levels[0];
        for (size_t t = 0; t < g.indices.size(); t += 3) {
            auto at = [&](size_t k) {
                const float* f = &g.vertices[g.indices[t + k] * kModelSkinnedFloats];
                return Vector3(f[0], f[1], f[2]);
            };
            const float* n = &g.vertices[g.indices[t] * kModelSkinnedFloats + 3];
            EXPECT_GT(glm::dot(glm::cross(at(1) - at(0), at(2) - at(0)), Vector3(n[0], n[1], n[2])), 0.0f)
                << p.material << " triangle " << t / 3;
        }
    }
    // The skirt's lowest corners carry the baked occlusion.
    const auto& skirt = PartOf(*body, "uniform_accent")->levels[0].vertices;
    float lowest = 1;
    for (size_t i = 0; i < skirt.size(); i += kModelSkinnedFloats) lowest = std::min(lowest, skirt[i + 8]);
    EXPECT_NEAR(lowest, 0.25f, 0.01f);
}

TEST(ModelLoader, LevelsOfDetailComeFromTheFileOrAreSimplified) {
    Model m;
    std::string err;
    ASSERT_TRUE(Models::FromGlb(FixtureBytes(), "models/fixture.glb", m, err)) << err;
    const ModelNode* blade = m.find("Blade");
    ASSERT_NE(blade, nullptr);
    EXPECT_FALSE(blade->skinned);
    EXPECT_EQ(blade->triangles(0), 1024u);
    EXPECT_EQ(blade->triangles(1), 12u) << "level 1 is the file's own Blade_LOD1 (a box)";
    EXPECT_LE(blade->triangles(2), blade->triangles(1));
    EXPECT_GT(blade->triangles(3), 0u);
    EXPECT_NEAR(blade->radius, std::sqrt(3.0f) * 0.5f, 0.05f);
    // Without siblings every level is simplified, each no larger than the one before.
    const ModelNode* body = m.find("mesh_body");
    const ModelPart* uniform = PartOf(*body, "uniform");
    for (int l = 1; l < kModelLevels; ++l) {
        EXPECT_LE(uniform->levels[l].triangles(), uniform->levels[l - 1].triangles());
        EXPECT_GT(uniform->levels[l].triangles(), 0u);
    }
}

TEST_F(ModelFiles, SkinBindsToTheSkeletonByBoneNameAndSlotsByName) {
    Engine engine;
    Character c = MakeCharacter(engine, "models/fixture.glb", "");  // node: the object's name
    const ModelBinding* b = BindModel(*c.renderer, SkeletonOf(c));
    ASSERT_NE(b, nullptr);
    const Skeleton* sk = SkeletonOf(c);
    ASSERT_EQ(b->boneOfJoint.size(), b->node->joints.size());
    for (size_t j = 0; j < b->boneOfJoint.size(); ++j)
        EXPECT_EQ(sk->bones[static_cast<size_t>(b->boneOfJoint[j])].name, b->node->joints[j]);
    auto slotOf = [&](const std::string& material, bool face = false) {
        for (size_t i = 0; i < b->node->parts.size(); ++i)
            if (b->node->parts[i].material == material && b->node->parts[i].face == face) return b->parts[i];
        return ModelBinding::Part{-99, false};
    };
    EXPECT_EQ(slotOf("uniform").slot, 0);
    EXPECT_FALSE(slotOf("uniform").accent);
    EXPECT_EQ(slotOf("uniform_accent").slot, 0);
    EXPECT_TRUE(slotOf("uniform_accent").accent);
    EXPECT_EQ(slotOf("hair").slot, 2);
    EXPECT_EQ(slotOf("eyes", true).slot, 3);
    EXPECT_EQ(slotOf("skin").slot, -1) << "a fixed material keeps its own colour";
    EXPECT_EQ(slotOf("metal").slot, -1);

    // Reordered slots (the player's cuts differ in order) are matched by name again.
    std::swap(c.renderer->materials[0], c.renderer->materials[3]);
    b = BindModel(*c.renderer, SkeletonOf(c));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(slotOf("uniform").slot, 3);
    EXPECT_EQ(slotOf("eyes", true).slot, 0);
}

TEST_F(ModelFiles, SkinningFollowsTheBones) {
    Engine engine;
    Character c = MakeCharacter(engine, "models/fixture.glb", "mesh_body");
    c.root->transform().setPosition(Vector3(5, 0, 2));
    const ModelBinding* b = BindModel(*c.renderer, SkeletonOf(c));
    ASSERT_NE(b, nullptr);
    const ModelPart* metal = PartOf(*b->node, "metal");
    const float* v = metal->levels[0].vertices.data();
    const Vector4 rest(v[0], v[1], v[2], 1);
    std::vector<Matrix4> skin;
    SkinningMatrices(*b, c.body->BoneMatrices(), skin);
    ASSERT_EQ(skin.size(), 23u);
    // In the bind pose a vertex lands where the file put it, moved with the character.
    const Vector3 atRest(skin[8] * rest);
    EXPECT_NEAR(glm::distance(atRest, Vector3(rest) + Vector3(5, 0, 2)), 0.0f, 1e-4f);
    // Raising the left arm 90 degrees about z swings the hand up (arm along -x, so -90 lifts it).
    c.root->transform().Find("LeftArm")->setLocalRotation(math::Euler(Vector3(0, 0, -90)));
    skin.clear();
    SkinningMatrices(*b, c.body->BoneMatrices(), skin);
    const Vector3 raised(skin[8] * rest);
    const Vector3 shoulder = c.root->transform().Find("LeftArm")->position();
    EXPECT_NEAR(glm::distance(raised, shoulder), glm::distance(atRest, shoulder), 1e-3f);
    EXPECT_GT(raised.y, atRest.y + 0.3f);
}

// Every case is reported once with its file and node, and binds nothing (the primitive is drawn).
TEST_F(ModelFiles, BadInputFallsBackToThePrimitiveWithOneReport) {
    struct Case {
        const char* file;
        const char* node;
        bool skinned;
        const char* says;
    } cases[] = {
        {"models/missing.glb", "mesh_body", true, "models/missing.glb: the file cannot be read"},
        {"models/truncated.glb", "mesh_body", true, "models/truncated.glb: cannot be read"},
        {"models/malformed.glb", "mesh_body", true, "models/malformed.glb: cannot be read"},
        {"models/notglb.glb", "mesh_body", true, "models/notglb.glb: not a glTF binary file"},
        {"../outside.glb", "mesh_body", true, "../outside.glb: a model is named by a path inside the assets folder"},
        {"models/fixture.glb", "NoSuchNode", true, "models/fixture.glb: node 'NoSuchNode': the file has no such node"},
        {"models/fixture.glb", "mesh_badjoint", true,
         "models/fixture.glb: node 'mesh_badjoint': joint 'Tail' is not a bone of skeleton 'Humanoid'"},
        {"models/fixture.glb", "mesh_badslot", true,
         "models/fixture.glb: node 'mesh_badslot': material 'outfit' names a slot the renderer does not have"},
        {"models/fixture.glb", "mesh_body", false,
         "models/fixture.glb: node 'mesh_body': a skinned node needs a SkinnedBody"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + " " + k.node);
        Engine engine;
        const size_t before = Log::Captured().size();
        Character c1 = MakeCharacter(engine, k.file, k.node, k.skinned);
        Character c2 = MakeCharacter(engine, k.file, k.node, k.skinned);
        EXPECT_EQ(BindModel(*c1.renderer, SkeletonOf(c1)), nullptr);
        EXPECT_EQ(BindModel(*c1.renderer, SkeletonOf(c1)), nullptr);
        EXPECT_EQ(BindModel(*c2.renderer, SkeletonOf(c2)), nullptr);
        int lines = 0;
        for (size_t i = before; i < Log::Captured().size(); ++i)
            if (Log::Captured()[i].find(k.says) != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1) << "expected one line containing: " << k.says;
    }
}
