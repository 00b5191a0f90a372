// The level check: the "getLEVEL" post and its reply handling.
#include "online/StatsWebService.h"

#include "common/AllStaticMemberVariable.h"
#include "online/WebReply.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/dialogue/Alerts.h"
#include "platform/web/Web.h"

namespace vex {

VEX_COMPONENT(StatsWebService, Component) {
    t.field("onProceed", &StatsWebService::onProceed);
    t.method("getLEVEL", &StatsWebService::getLEVEL);
}

void StatsWebService::getLEVEL() {
    WebForm form{
        {"func", "getLEVEL"}, {"user_phone_id", Web::DeviceId()}, {"os", AllStaticMemberVariable::getOSVersion()}};
    auto request = engine().system<WebRequests>().PostForm(AllStaticMemberVariable::CALL_URL(), form);
    StartCoroutine(IEpvpStats(request));
}

Routine StatsWebService::IEpvpStats(std::shared_ptr<WebRequest> request) {
    // The frame's parameter keeps the request alive; the predicate takes a plain
    // pointer because GCC 12 destroys a parameter copied into a lambda inside a
    // co_await expression twice.
    WebRequest* pending = request.get();
    co_await WaitUntil([pending] { return pending->isDone(); });
    if (!request->error().empty()) Log::Line(request->error());

    std::vector<std::string> fields = online::SplitReply(request->text());
    if (fields[0] != "OK") {
        Alerts::Show(engine(), online::kNotConnectedAlert, 10.0f);
        co_return;
    }
    // A short "OK" reply is not read past its end: no switch, no alert, no proceed.
    if (fields.size() < 3) co_return;
    // The switches only ever move away from their start values.
    if (fields[1] == "1") AllStaticMemberVariable::CEN = true;
    if (fields[2] == "0") AllStaticMemberVariable::ARE_ADS_AVAILABLE = false;
    proceed();
}

void StatsWebService::proceed() {
    if (!onProceed.empty()) {
        InvokeEvent(onProceed);
        return;
    }
    if (callerProceed_)
        callerProceed_();
    else
        Log::Line("StatsWebService: no UIOptionsIntro on " + gameObject().name());
}

}  // namespace vex
