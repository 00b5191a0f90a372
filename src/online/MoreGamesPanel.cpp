// The more-games panel: store pages in the browser and the "trackStats" post.
#include "online/MoreGamesPanel.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/web/Web.h"

// Opens a game's store page in the browser and reports the click to the stats service.
// OnClick_Download reads the table from the settings on each click, looks the code up, opens the
// address and then calls trackStats. The post is followed by a coroutine that waits for completion
// and only logs an error, so a failed report does not affect the opened page.
VEX_SETTING(MORE_GAMES_STORE_PAGES,
            "WM=https://store.vexmoor.example/games/wardmark;"
            "FR=https://store.vexmoor.example/games/fernreach;"
            "KA=https://store.vexmoor.example/games/kestrel-alley;"
            "SD=https://store.vexmoor.example/games/saltdune;"
            "OB=https://store.vexmoor.example/games/orbwright;"
            "TL=https://store.vexmoor.example/games/tidelock",
            "store pages of the maker's other games: CODE=address entries separated by ';'");

namespace vex {

VEX_COMPONENT(MoreGamesPanel, Component) {
    t.method("uiShowPanel", &MoreGamesPanel::uiShowPanel);
    t.method("uiHidePanel", &MoreGamesPanel::uiHidePanel);
    t.method("OnClick_Download", &MoreGamesPanel::OnClick_Download);
    t.method("trackStats", &MoreGamesPanel::trackStats);
}

std::map<std::string, std::string> MoreGamesPanel::StorePages() {
    std::map<std::string, std::string> pages;
    const std::string table = Settings::Get("MORE_GAMES_STORE_PAGES");
    std::size_t start = 0;
    // The last entry needs no ';'. For "A=x;B=y", 7 characters long, the first piece ends at 3 and
    // the second at 7; start then becomes 8 and the loop stops. A trailing ';' gives one empty
    // piece, which is skipped silently.
    while (start <= table.size()) {
        std::size_t end = table.find(';', start);
        if (end == std::string::npos) end = table.size();
        std::string entry = table.substr(start, end - start);
        std::size_t eq = entry.find('=');
        // Splits at the first '=' only, so an address may itself contain '='. An entry with
        // nothing before the '=' is logged instead of stored, and a repeated code keeps its last
        // address.
        if (eq != std::string::npos && eq > 0)
            pages[entry.substr(0, eq)] = entry.substr(eq + 1);
        else if (!entry.empty())
            Log::Line("MORE_GAMES_STORE_PAGES: entry without CODE=address: \"" + entry + "\"");
        start = end + 1;
    }
    return pages;
}

void MoreGamesPanel::OnClick_Download(const std::string& game) {
    auto pages = StorePages();
    auto it = pages.find(game);
    // An unknown code ends here, so nothing is opened and nothing is counted.
    if (it == pages.end()) {
        Log::Line("MoreGamesPanel: no store page for the game code \"" + game + "\"");
        return;
    }
    Web::OpenUrl(it->second);
    trackStats(game);
}

void MoreGamesPanel::trackStats(const std::string& game) {
    WebForm form{{"func", "trackStats"},
                 {"user_phone_id", Web::DeviceId()},
                 {"game", game},
                 {"os", AllStaticMemberVariable::getOSVersion()}};
    // The shared pointer moves into the coroutine's parameter, which owns the request after this
    // method has returned.
    StartCoroutine(trackStatsReply(engine().system<WebRequests>().PostForm(AllStaticMemberVariable::CALL_URL(), form)));
}

Routine MoreGamesPanel::trackStatsReply(std::shared_ptr<WebRequest> request) {
    // The frame's parameter keeps the request alive; the predicate takes a plain
    // pointer because GCC 12 destroys a parameter copied into a lambda inside a
    // co_await expression twice.
    WebRequest* pending = request.get();
    co_await WaitUntil([pending] { return pending->isDone(); });
    // The body carries nothing the game uses.
    if (!request->error().empty()) Log::Line(request->error());
}

}  // namespace vex
