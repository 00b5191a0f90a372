// Registration of the test stand-in and the statics of the state fixture.
#include "StateFixture.h"

#include "platform/content/Statics.h"
#include "state/SaveFileStore.h"

namespace vex::test {

std::string LoadingScene::LoadingSceneName = "SceneKirelsHome";
bool AllStaticMemberVariable::blockThisForImpact = false;
bool AllStaticMemberVariable::globalShowAds = true;
bool AllStaticMemberVariable::showFlowingNumbers = true;
bool AllStaticMemberVariable::TRIGGER_AD = false;
bool AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED = false;

VEX_STATIC(LoadingScene, LoadingSceneName);
VEX_STATIC(AllStaticMemberVariable, blockThisForImpact);
VEX_STATIC(AllStaticMemberVariable, globalShowAds);
VEX_STATIC(AllStaticMemberVariable, showFlowingNumbers);
VEX_STATIC(AllStaticMemberVariable, TRIGGER_AD);
VEX_STATIC(AllStaticMemberVariable, SHOW_HAS_BEEN_OPENED);

VEX_COMPONENT(AudioManagerArchive, Component) {
    t.method("playAudioClick", &AudioManagerArchive::playAudioClick);
    t.method("playAudioSucess", &AudioManagerArchive::playAudioSucess);
    t.method("playAudioFail", &AudioManagerArchive::playAudioFail);
}

std::string StateTest::readSaveJson() const {
    DecodedSave d = SaveFileStore::ReadFile(savePath());
    return d.doc ? d.doc->ToJson() : std::string();
}

}  // namespace vex::test
