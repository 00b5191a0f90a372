// A small world for the shop: the real shop prefab (CatalogUI), the real
// "Catalog" field block of the home scene with the camera it moves, a store, a
// sound catalogue and an empty "HUD" (the rest of the screen the shop hides),
// the player and the cat. Its own data folder.
#pragma once

#include <nlohmann/json.hpp>

#include "AvatarFixture.h"
#include "StateFixture.h"
#include "appearance/Catalog.h"
#include "appearance/FreeRuneAI.h"
#include "appearance/SpinTheWheel.h"
#include "platform/dialogue/Alerts.h"

namespace vex::test {

class ShopTest : public StateTest {
protected:
    // Writes the document the store will read at start (plain JSON is accepted).
    void writeDocument(const std::function<void(nlohmann::ordered_json&)>& edit) {
        JSON doc;
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(doc.ToJson());
        edit(j);
        ASSERT_TRUE(Files::WriteAtomic(savePath(), j.dump(), nullptr, false));
    }

    // `edit` may change the scene before it loads (the shop prefab's instance is its fifth object).
    Catalog& loadShop(const std::function<void(nlohmann::ordered_json&)>& edit = {}) {
        auto home = Files::Read(VEX_SOURCE_DIR "/assets/scenes/SceneKirelsHome.json");
        EXPECT_TRUE(home);
        nlohmann::ordered_json catalog, shopCamera;
        const nlohmann::ordered_json homeScene = nlohmann::ordered_json::parse(*home);
        for (const auto& o : homeScene["objects"]) {
            if (o.value("name", "") == "Catalog") catalog = o;
            if (o.value("name", "") == "ShopCamera") shopCamera = o;  // the camera it moves
        }
        EXPECT_FALSE(catalog.is_null()) << "the home scene has a \"Catalog\" object";
        nlohmann::ordered_json scene = {
            {"objects",
             {{{"name", "HUD"}},
              {{"name", "AudioManager"},
               {"components", {{{"type", "AudioManagerArchive"}}, {{"type", "AudioSource"}}}}},
              {{"name", "SaveGame"}, {"components", {{{"type", "SaveGame"}}}}},
              catalog,
              {{"prefab", "CatalogUI"}, {"name", "CatalogUI"}}}}};
        if (!shopCamera.is_null()) scene["objects"].push_back(shopCamera);
        for (const auto& o : PlayerAndCat()) scene["objects"].push_back(o);
        if (edit) edit(scene);
        const auto assets = dataDir_ / "assets";
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directory_symlink(VEX_SOURCE_DIR "/assets/prefabs", assets / "prefabs");
        std::filesystem::create_directory_symlink(VEX_SOURCE_DIR "/assets/sounds", assets / "sounds");
        for (const char* body : {"skeletons", "animators", "clips"})
            std::filesystem::create_directory_symlink(std::string(VEX_SOURCE_DIR "/assets/") + body, assets / body);
        EXPECT_TRUE(Files::WriteAtomic((assets / "scenes" / "Shop.json").string(), scene.dump(1), nullptr, false));
        Settings::Set("ASSETS_DIR", assets.string());
        EXPECT_TRUE(engine().scenes().LoadScene("Shop")) << engine().scenes().lastError();
        engine().Frame();
        engine().Frame();
        store_ = engine().Find("SaveGame")->GetComponent<SaveGame>();
        catalog_ = engine().Find("Catalog")->GetComponent<Catalog>();
        clearSounds();
        return *catalog_;
    }

    // An object by its path from a root, inactive ones included.
    GameObject* any(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* root = engine().FindAny(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    std::string textOf(const std::string& path) {
        GameObject* o = any(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no text " + path + ">";
    }
    // The label (last child) of an item button.
    std::string labelOf(const std::string& button) {
        GameObject* b = catalog_->itemButton(button);
        if (!b) return "<no button " + button + ">";
        const int n = b->transform().childCount();
        Text* t = b->transform().GetChild(n - 1)->gameObject().GetComponent<Text>();
        return t ? t->text : "";
    }
    nlohmann::json saved() { return nlohmann::json::parse(readSaveJson()); }
    const std::string& alert() { return engine().system<Alerts>().current(); }

    Catalog* catalog_ = nullptr;
    static constexpr const char* kPanel = "CatalogUI/NewCatalog";
};

}  // namespace vex::test
