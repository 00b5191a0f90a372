/*
 * Builds a quest list panel in code and fills it with text drawn from the conversation engine.
 * Whichever of Awake, Open or a tab click comes first creates the widgets; later calls find them
 * built. Buttons reach this component through bindings that name its methods, and each tab click
 * sets the completed_ flag before refresh rewrites the list. LateUpdate compares quest versions to
 * pick up changes made elsewhere.
 */
#include "platform/conversation/QuestLogWindow.h"

#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/WidgetKit.h"

namespace vex {

using namespace widgetkit;

void QuestLogWindow::Awake() {
    build();
    if (GameObject* b = openButton.get())
        if (auto* button = b->GetComponent<Button>()) {
            Binding open;
            open.target = &gameObject();
            open.component = "QuestLogWindow";
            open.method = "Open";
            open.targetPath = gameObject().name();
            button->onClick.push_back(open);
        }
}

void QuestLogWindow::Start() {
    // Hiding waits until Start, after Awake has built the widgets and bound openButton.
    if (startHidden) gameObject().SetActive(false);
}

void QuestLogWindow::build() {
    if (built_) return;
    // Set before the work starts, so a nested call returns at once instead of adding a second
    // canvas.
    built_ = true;
    Engine& e = engine();
    Canvas* canvas = Add<Canvas>(e, "QuestLogCanvas", &transform(), Fill());
    canvas->sortingOrder = 45;
    canvas->raycastTarget = false;
    Image* panel = Add<Image>(e, "QuestLogPanel", &canvas->transform(),
                              Place{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 520}});
    panel->color = Color{0.07f, 0.08f, 0.12f, 0.94f};
    AddText(e, "Title", &panel->transform(), Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, -14}, {-40, 44}}, "Quests", 30,
            Color{0.98f, 0.80f, 0.35f, 1}, TextAnchor::UpperCenter);
    activeTab_ =
        AddButton(e, "ButtonActiveQuests", &panel->transform(), Place{{0, 1}, {0, 1}, {0, 1}, {24, -66}, {200, 46}},
                  "Active", gameObject(), "QuestLogWindow", "ClickShowActiveQuests");
    completedTab_ =
        AddButton(e, "ButtonCompletedQuests", &panel->transform(), Place{{0, 1}, {0, 1}, {0, 1}, {236, -66}, {200, 46}},
                  "Completed", gameObject(), "QuestLogWindow", "ClickShowCompletedQuests");
    close_ = AddButton(e, "ButtonClose", &panel->transform(), Place{{1, 1}, {1, 1}, {1, 1}, {-20, -14}, {60, 46}}, "X",
                       gameObject(), "QuestLogWindow", "Close");
    // The anchors stretch with the 760 x 520 panel, so the negative size is a margin: the list
    // gets 704 x 360. Shifted down by 50, it starts 130 below the panel's top, clear of the tabs,
    // which end at 66 + 46 = 112.
    list_ = AddText(e, "QuestList", &panel->transform(), Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -50}, {-56, -160}}, "",
                    20, Color{1, 1, 1, 1}, TextAnchor::UpperLeft);
    refresh();
}

void QuestLogWindow::LateUpdate() {
    if (engine().system<ConversationEngine>().questVersion() != seenVersion_) refresh();
}

void QuestLogWindow::refresh() {
    ConversationEngine& c = engine().system<ConversationEngine>();
    // Recorded here so that LateUpdate stays idle until the version moves again.
    seenVersion_ = c.questVersion();
    std::string out;
    for (const QuestRecord& q : c.quests()) {
        const bool done = q.state == "success" || q.state == "failure";
        // A quest in any state other than active, success or failure appears in neither tab.
        if (completed_ ? !done : q.state != "active") continue;
        // Separates entries only, with no blank line at the top: A with description x, then B
        // without one, gives "A\nx\n\nB".
        if (!out.empty()) out += "\n\n";
        out += q.title;
        if (completed_) out += q.state == "success" ? "  (done)" : "  (failed)";
        if (!q.description.empty()) out += "\n" + q.description;
    }
    if (out.empty()) out = completed_ ? "No completed quests." : "No active quests.";
    if (Text* t = list_.get()) t->text = out;
    const Color on{0.55f, 0.38f, 0.12f, 0.95f}, off{0.17f, 0.24f, 0.31f, 0.92f};
    if (Button* b = activeTab_.get()) b->normalColor = completed_ ? off : on;
    if (Button* b = completedTab_.get()) b->normalColor = completed_ ? on : off;
}

void QuestLogWindow::Open() {
    build();
    gameObject().SetActive(true);
    refresh();
}

void QuestLogWindow::Close() {
    // A repeated Close stops here, so onClose isn't invoked again for a window already hidden.
    if (!gameObject().activeSelf()) return;
    gameObject().SetActive(false);
    InvokeEvent(onClose);
}

void QuestLogWindow::ClickShowActiveQuests() {
    build();
    completed_ = false;
    refresh();
}

void QuestLogWindow::ClickShowCompletedQuests() {
    build();
    completed_ = true;
    refresh();
}

bool QuestLogWindow::isOpen() const { return gameObject().activeInHierarchy(); }

std::string QuestLogWindow::listText() const {
    Text* t = list_.get();
    return t ? t->text : std::string();
}

// The method names must match the strings given to the bindings in Awake and build.
VEX_COMPONENT(QuestLogWindow, Component) {
    t.field("openButton", &QuestLogWindow::openButton);
    t.field("onClose", &QuestLogWindow::onClose);
    t.field("startHidden", &QuestLogWindow::startHidden);
    t.method("Open", &QuestLogWindow::Open);
    t.method("Close", &QuestLogWindow::Close);
    t.method("ClickShowActiveQuests", &QuestLogWindow::ClickShowActiveQuests);
    t.method("ClickShowCompletedQuests", &QuestLogWindow::ClickShowCompletedQuests);
}

}  // namespace vex
