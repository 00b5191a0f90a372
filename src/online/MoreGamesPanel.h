// MoreGamesPanel: the panel that advertises the maker's other games. A button
// opens the store page of a game (by short code, from the MORE_GAMES_STORE_PAGES
// table) in the system browser and counts the download on the stats service.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace vex {

class WebRequest;

class MoreGamesPanel : public Component {
public:
    void OnClick_Download(const std::string& game);
    void trackStats(const std::string& game);
    // The start screen's MORE GAMES button shows the panel; its Close button hides it.
    void uiShowPanel() { gameObject().SetActive(true); }
    void uiHidePanel() { gameObject().SetActive(false); }

    // The store-page table: "CODE=address" entries separated by ';'.
    static std::map<std::string, std::string> StorePages();

private:
    Routine trackStatsReply(std::shared_ptr<WebRequest> request);
};

}  // namespace vex
