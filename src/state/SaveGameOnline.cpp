// SaveGame's connectivity probe: a blocking GET of the probe page on the main
// thread. A 2xx answer (below 299) counts as connected; the result is always
// the 80-character read buffer, so even an empty 204 answer reads as connected.
#include <algorithm>

#include "platform/core/Settings.h"
#include "platform/dialogue/Alerts.h"
#include "platform/web/Web.h"
#include "state/SaveGame.h"

VEX_SETTING(WEB_PROBE_URL, "http://127.0.0.1:8765/", "page the connectivity probe fetches", vex::Local);

namespace vex {

namespace {
constexpr std::size_t kProbeBuffer = 80;
}

bool SaveGame::isPlayerConnectedToTheInternet() {
    if (!GetHtmlFromUri(Settings::Get("WEB_PROBE_URL")).empty()) return true;
    Alerts::Show(engine(), "You are NOT connected to the INTERNET\nACTION WILL NOT PERFORM", 10.0f);
    return false;
}

std::string SaveGame::GetHtmlFromUri(const std::string& resource) {
    std::string html;
    WebResponse response = Web::Get(resource, kProbeBuffer);
    // A transfer that broke off counts like any other failure: not connected.
    if (!response.error.empty()) return html;
    if (response.status < 200 || response.status >= 299) return html;
    // The whole buffer is kept, unread places as NUL characters.
    std::string buffer(kProbeBuffer, '\0');
    std::copy_n(response.body.begin(), std::min(kProbeBuffer, response.body.size()), buffer.begin());
    html.append(buffer);
    return html;
}

}  // namespace vex
