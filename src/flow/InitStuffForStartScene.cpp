// The start screen's start-up steps, in their order, and its link buttons.
#include "flow/InitStuffForStartScene.h"

#include "flow/SceneLinks.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "state/SaveGame.h"

// The setting names are the keys the three button methods pass to Settings::Get as strings, so
// renaming one means changing both places.
VEX_SETTING(URL_LINK_FACEBOOK, "https://www.example.com/vexmoor",
            "page opened by the start screen's web-site link button", vex::Local);
VEX_SETTING(URL_LINK_TWITTER, "https://social.example.com/vexmoor",
            "page opened by the start screen's profile link button", vex::Local);
VEX_SETTING(URL_LINK_YOUTUBE, "https://video.example.com/vexmoor",
            "page opened by the start screen's video link button", vex::Local);

namespace vex {

void InitStuffForStartScene::Start() {
    Engine& e = engine();
    flow::PlayMusic(e, bgMusic, false);

    SaveGame* save = FindComponent<SaveGame>(e, "SaveGame");
    // The menu needs no walking controls, so the stick is hidden here, where the playable scenes
    // enable it. Without a store these HUD steps are skipped and the rest of the start-up still
    // runs.
    if (save) {
        save->hideButtonHideX();
        save->hidePreviousStuff();
        save->hideMobileStickController();
        save->uiButtonShowStats();
    }

    GameObject* player = e.Find("Player");
    // The turn depends on Place returning true, since the pointer gets no null check of its own
    // before it is used.
    if (flow::Place(player, -3.483096f, 0.5947245f, 23.328f))
        player->transform().setRotation(math::Euler(0.0f, 90.0f, 0.0f));
    GameObject* cat = e.Find("CuCat");
    // The cat's angle is kept in radians while Euler takes degrees: 1.4538593 becomes about 83.3
    // degrees, close to the player's 90.
    if (flow::Place(cat, -3.016f, 1.548f, 23.049f))
        cat->transform().setRotation(math::Euler(0.0f, glm::degrees(1.4538593f), 0.0f));

    flow::ResetPose(player);
    if (save) save->hideTestCanvasCrosshair();
}

// The address is looked up at each press, not stored at start.
void InitStuffForStartScene::uiButtonOpenFacebook() { flow::OpenUrl(Settings::Get("URL_LINK_FACEBOOK")); }
void InitStuffForStartScene::uiButtonOpenTwitter() { flow::OpenUrl(Settings::Get("URL_LINK_TWITTER")); }
void InitStuffForStartScene::uiButtonOpenYouTube() { flow::OpenUrl(Settings::Get("URL_LINK_YOUTUBE")); }

VEX_COMPONENT(InitStuffForStartScene, Component) {
    t.field("bgMusic", &InitStuffForStartScene::bgMusic);
    t.method("uiButtonOpenFacebook", &InitStuffForStartScene::uiButtonOpenFacebook);
    t.method("uiButtonOpenTwitter", &InitStuffForStartScene::uiButtonOpenTwitter);
    t.method("uiButtonOpenYouTube", &InitStuffForStartScene::uiButtonOpenYouTube);
}

}  // namespace vex
