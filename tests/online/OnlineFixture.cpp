// The statics reset and the binding probe of the online tests.
#include "OnlineFixture.h"

#include "platform/audio/AudioSystem.h"
#include "platform/content/TypeRegistry.h"

// Puts the process-wide switches back so that one test's replies cannot leak into the next, and
// gives tests a component whose calls they can count. ProbeBinding names that component and its
// method as strings, so both must match the registered names.
void ResetOnlineStatics() {
    AllStaticMemberVariable::CEN = false;
    AllStaticMemberVariable::ARE_ADS_AVAILABLE = true;
    AllStaticMemberVariable::TRIGGER_AD = false;
    AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED = false;
    AllStaticMemberVariable::URL_VEXMOOR.clear();
    AllStaticMemberVariable::URL_AI.clear();
}

int Calls::proceed = 0;
int Calls::enableAll = 0;

VEX_COMPONENT(OnlineProbe, Component) {
    t.method("proceed", &OnlineProbe::proceed);
    t.method("enableAll", &OnlineProbe::enableAll);
}

vex::Event ProbeBinding(vex::GameObject* target, const std::string& method) {
    if (!target->GetComponent<OnlineProbe>()) target->AddComponent<OnlineProbe>();
    vex::Binding b;
    b.target = target;
    b.component = "OnlineProbe";
    b.method = method;
    b.targetPath = target->name();
    return {b};
}

int PlayedCount(vex::Engine& engine, const std::string& clip) {
    int n = 0;
    // The comparison adds 1 for each matching entry, so a clip played three times counts 3.
    for (const vex::PlayedSound& p : engine.system<vex::AudioSystem>().played()) n += p.clip == clip;
    return n;
}
