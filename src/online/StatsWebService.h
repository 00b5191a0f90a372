// StatsWebService: the level check that gates Mercenaries mode. getLEVEL posts
// "getLEVEL" to URL_VEXMOOR; the reply routine IEpvpStats applies the two
// server switches (CEN, ARE_ADS_AVAILABLE) and, on "OK", proceeds into
// Mercenaries mode through `onProceed` (by default UIOptionsIntro.proceed on
// the same object). Any other reply shows the not-connected alert.
#pragma once

#include <memory>

#include "platform/content/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace vex {

class WebRequest;

class StatsWebService : public Component {
public:
    // Called after a positive reply; empty: "UIOptionsIntro"."proceed" on this object.
    Event onProceed;

    void getLEVEL();

private:
    Routine IEpvpStats(std::shared_ptr<WebRequest> request);
    void proceed();
};

}  // namespace vex
