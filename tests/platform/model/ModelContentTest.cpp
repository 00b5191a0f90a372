// The shipped content: every model a scene or prefab names is a file the loader
// reads, and holds the node the renderer asks for (its `node`, else the object's
// name), so no scene silently falls back to its primitive.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/model/Model.h"

using namespace vex;

namespace {

struct Use {
    std::string model, node, where;
    bool operator<(const Use& o) const { return std::tie(model, node, where) < std::tie(o.model, o.node, o.where); }
};

// A renderer's fields: its own `node`, else the object the fields sit on.
void Collect(const nlohmann::json& fields, const std::string& object, const std::string& where, std::set<Use>& uses) {
    if (!fields.is_object() || !fields.contains("model") || !fields["model"].is_string()) return;
    const std::string model = fields["model"];
    if (model.empty()) return;
    std::string node = fields.value("node", std::string());
    if (node.empty()) node = object;
    uses.insert({model, node, where});
}

void Walk(const nlohmann::json& o, const std::string& where, std::set<Use>& uses) {
    if (!o.is_object()) return;
    const std::string name = o.value("name", std::string());
    if (o.contains("components"))
        for (const auto& c : o["components"])
            if (c.value("type", std::string()) == "MeshRenderer" && c.contains("fields"))
                Collect(c["fields"], name, where + ": " + name, uses);
    if (o.contains("overrides"))
        for (const auto& ov : o["overrides"]) {
            const std::string path = ov.value("path", std::string());
            const std::string leaf = path.empty() ? name : path.substr(path.rfind('/') + 1);
            if (ov.contains("fields") && ov["fields"].contains("MeshRenderer"))
                Collect(ov["fields"]["MeshRenderer"], leaf, where + ": " + name + "/" + path, uses);
            if (ov.contains("children"))
                for (const auto& ch : ov["children"]) Walk(ch, where, uses);
        }
    for (const char* list : {"children", "objects"})
        if (o.contains(list))
            for (const auto& ch : o[list]) Walk(ch, where, uses);
}

TEST(ModelContent, EveryModelTheScenesAndPrefabsNameLoadsWithItsNode) {
    Settings::Set("ASSETS_DIR", VEX_SOURCE_ASSETS);
    Models::ReleaseCache();
    std::set<Use> uses;
    for (const char* folder : {"/scenes", "/prefabs"})
        for (const auto& e : std::filesystem::directory_iterator(std::string(VEX_SOURCE_ASSETS) + folder)) {
            if (e.path().extension() != ".json") continue;
            auto text = Files::Read(e.path().string());
            ASSERT_TRUE(text.has_value()) << e.path();
            Walk(nlohmann::json::parse(*text, nullptr, true, true), e.path().filename().string(), uses);
        }
    ASSERT_GT(uses.size(), 20u) << "the scenes name hardly any models";
    std::set<std::string> files;
    for (const Use& u : uses) {
        SCOPED_TRACE(u.where);
        std::string error;
        auto model = Models::Load(u.model, &error);
        ASSERT_NE(model, nullptr) << error;
        EXPECT_NE(model->find(u.node), nullptr) << u.model << " has no node '" << u.node << "'";
        files.insert(u.model);
    }
    // The characters at least: Kirel's cuts, the NPC bodies, the cut-off head and the cat.
    for (const char* f : {"models/Kirel_schoolwear_000.glb", "models/Kirel_schoolwear_200.glb",
                          "models/Kirel_blazer_000.glb", "models/Kirel_blazer_200.glb", "models/Soldier.glb",
                          "models/Schoolgirl.glb", "models/Teacher.glb", "models/PresetHead.glb", "models/Cat.glb"})
        EXPECT_EQ(files.count(f), 1u) << f << " is used by no scene or prefab";
    Models::ReleaseCache();
}

bool HasPart(const ModelNode& n, const std::string& material, bool face) {
    for (const ModelPart& p : n.parts)
        if (p.material == material && p.face == face) return true;
    return false;
}

// What the appearance code relies on: the soldier's headgear goes with a cut-off head as
// her face does, and every hair piece is coloured by the pieces' slot (so the tint reaches it).
TEST(ModelContent, HeadgearGoesWithTheHeadAndHairTakesTheSlot) {
    Settings::Set("ASSETS_DIR", VEX_SOURCE_ASSETS);
    Models::ReleaseCache();
    std::string error;
    auto soldier = Models::Load("models/Soldier.glb", &error);
    ASSERT_NE(soldier, nullptr) << error;
    const ModelNode* body = soldier->find("mesh_body");
    ASSERT_NE(body, nullptr);
    for (const char* worn : {"helmet", "cap", "cap_accent"}) {
        EXPECT_TRUE(HasPart(*body, worn, true)) << worn << " is not hidden with the face";
        EXPECT_FALSE(HasPart(*body, worn, false)) << worn << " has triangles off the head";
    }
    EXPECT_TRUE(HasPart(*body, "uniform", false));
    auto hair = Models::Load("models/Hair.glb", &error);
    ASSERT_NE(hair, nullptr) << error;
    for (const char* node : {"HairTop", "HairFringe", "HairBack", "HairBackRound", "HairLong", "HairSide", "HairTail",
                             "HairBraid", "HairBun", "HairBob", "HairSpikes", "HairWing"}) {
        const ModelNode* n = hair->find(node);
        ASSERT_NE(n, nullptr) << node;
        EXPECT_FALSE(n->skinned) << node;
        EXPECT_TRUE(HasPart(*n, "hairBlonde", false)) << node << " has no part in the hair slot's texture";
        for (const ModelPart& p : n->parts)
            EXPECT_TRUE(p.material == "hairBlonde" || p.material == "hairtie") << node << ": " << p.material;
    }
    Models::ReleaseCache();
}

}  // namespace
