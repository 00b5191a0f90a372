// StatsWebService: the level check that gates Mercenaries mode. getLEVEL posts
// "getLEVEL" to URL_VEXMOOR; the reply routine IEpvpStats applies the two
// server switches (CEN, ARE_ADS_AVAILABLE) and, on "OK", proceeds into
// Mercenaries mode through `onProceed` (by default what the menu on the
// same object gave through setProceed). Any other reply shows the
// not-connected alert.
#pragma once

#include <functional>
#include <memory>

#include "platform/content/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace vex {

class WebRequest;

class StatsWebService : public Component {
public:
    // Called after a positive reply; empty: the menu's, from setProceed.
    Event onProceed;

    void getLEVEL();
    // The menu on this object gives what a positive reply proceeds to.
    void setProceed(std::function<void()> proceed) { callerProceed_ = std::move(proceed); }

private:
    Routine IEpvpStats(std::shared_ptr<WebRequest> request);
    void proceed();
    std::function<void()> callerProceed_;
};

}  // namespace vex
