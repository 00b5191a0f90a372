#include "dialogue/NpcAgentBridge.h"

#include "platform/core/Log.h"

namespace vex {

namespace {

class MissingNpcAgent : public NpcAgentBridge {
public:
    void setTarget(GameObject&, Transform*) override { missing(); }
    void showHandcuffs(GameObject&, bool) override { missing(); }
    void showDuckTape(GameObject&, bool) override { missing(); }
    void seatOnChair(GameObject&, GameObject&, float) override { missing(); }
    void seatPlayerOnChair(GameObject&, float) override { missing(); }
    void removeBarkTrigger(GameObject&) override { missing(); }
    void makeThisDie(GameObject&) override { missing(); }

private:
    void missing() {
        if (logged_) return;
        logged_ = true;
        Log::Line("no NPC agent");
    }
    bool logged_ = false;
};

MissingNpcAgent& standIn() {
    static MissingNpcAgent s;
    return s;
}

NpcAgentBridge* installed = nullptr;

}  // namespace

NpcAgentBridge& NpcAgent() { return installed ? *installed : standIn(); }

void InstallNpcAgentBridge(NpcAgentBridge* bridge) { installed = bridge; }

}  // namespace vex
