// The statics and callee components of the online tests.
#include "OnlineFixture.h"

#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"

bool AllStaticMemberVariable::CEN = false;
bool AllStaticMemberVariable::ARE_ADS_AVAILABLE = true;
bool AllStaticMemberVariable::TRIGGER_AD = false;
bool AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED = false;
std::string AllStaticMemberVariable::URL_VEXMOOR;
std::string AllStaticMemberVariable::URL_AI;
VEX_STATIC(AllStaticMemberVariable, CEN);
VEX_STATIC(AllStaticMemberVariable, ARE_ADS_AVAILABLE);
VEX_STATIC(AllStaticMemberVariable, TRIGGER_AD);
VEX_STATIC(AllStaticMemberVariable, SHOW_HAS_BEEN_OPENED);
VEX_STATIC(AllStaticMemberVariable, URL_VEXMOOR);
VEX_STATIC(AllStaticMemberVariable, URL_AI);

void AllStaticMemberVariable::Reset() {
    CEN = false;
    ARE_ADS_AVAILABLE = true;
    TRIGGER_AD = false;
    SHOW_HAS_BEEN_OPENED = false;
    URL_VEXMOOR.clear();
    URL_AI.clear();
}

int Calls::proceed = 0;
int Calls::enableAll = 0;
int Calls::success = 0;
int Calls::fail = 0;

VEX_COMPONENT(UIOptionsIntro, Component) { t.method("proceed", &UIOptionsIntro::proceed); }
VEX_COMPONENT(FreeRuneAI, Component) {
    t.field("inputFieldUsername", &FreeRuneAI::inputFieldUsername);
    t.field("inputFieldPassword", &FreeRuneAI::inputFieldPassword);
    t.method("enableAll", &FreeRuneAI::enableAll);
}
VEX_COMPONENT(AudioManagerArchive, Component) {
    t.method("playAudioSucess", &AudioManagerArchive::playAudioSucess);
    t.method("playAudioFail", &AudioManagerArchive::playAudioFail);
}
