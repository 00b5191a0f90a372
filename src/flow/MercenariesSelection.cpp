#include "flow/MercenariesSelection.h"

#include "flow/AllStaticMemberVariable.h"
#include "flow/LoadingScene.h"
#include "online/AdsGoogle.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace vex {

using S = AllStaticMemberVariable;

VEX_COMPONENT(MercenariesSelection, Component) {
    t.method("uiReturn", &MercenariesSelection::uiReturn);
    t.method("uiCheckboxToggleRemoveOutOfTheGame", &MercenariesSelection::uiCheckboxToggleRemoveOutOfTheGame);
    t.method("uiButtonWatchAdGetAdditionalShells", &MercenariesSelection::uiButtonWatchAdGetAdditionalShells);
}

void MercenariesSelection::uiReturn() {
    S::skipAdsOnce = true;
    LoadingScene::ChangeScene(engine(), S::SCENE_NAME_START_SCREEN);
}

void MercenariesSelection::uiCheckboxToggleRemoveOutOfTheGame(bool on) {
    Log::Line(std::string("NewValue ") + (on ? "True" : "False"));
    S::noStealthKillCamera = on;
}

void MercenariesSelection::uiButtonWatchAdGetAdditionalShells() {
    Log::Line("ShowVideo");
    if (auto* ads = FindComponent<AdsGoogle>(engine(), "AdsGoogle")) ads->requestAd();
}

}  // namespace vex
