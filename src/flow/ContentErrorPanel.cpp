// The broken-content panel and the system that raises it.
#include "flow/ContentErrorPanel.h"

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace vex {

namespace {

// Compares the scene manager's failure serial at the end of each frame and, when it has changed,
// builds a full-screen panel in code. The panel is found again by its object name, and the message
// stored on its component serves both to recognise a repeated fault and to answer shownMessage.
// Buttons reach their handlers by component and method name, so the strings given to addButton
// must match the registration at the end.
constexpr const char* kPanelName = "ContentErrorPanel";

Widget& place(Widget& w, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
    w.anchorMin = anchorMin;
    w.anchorMax = anchorMax;
    w.anchoredPosition = position;
    w.sizeDelta = size;
    return w;
}

void addButton(Engine& engine, GameObject& root, const std::string& name, const std::string& caption,
               const std::string& method, float x) {
    GameObject* b = engine.CreateGameObject(name, &root.transform());
    auto* button = b->AddComponent<Button>();
    // Both buttons share one anchor and differ in x: offsets of -200 and 200 at a width of 360
    // leave a gap of 40 between them.
    place(*button, {0.5f, 0.15f}, {0.5f, 0.15f}, {x, 0}, {360, 64});
    button->onClick.push_back(Binding{&root, "ContentErrorPanel", method, Data(), kPanelName});
    auto* face = b->AddComponent<Image>();
    face->color = {0.85f, 0.85f, 0.9f, 1};
    GameObject* label = engine.CreateGameObject(name + "Text", &b->transform());
    auto* text = label->AddComponent<Text>();
    place(*text, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    text->text = caption;
    text->fontSize = 24;
    // The label covers the whole button, so it must not take the clicks meant for it.
    text->raycastTarget = false;
}

GameObject* buildPanel(Engine& engine, const std::string& message) {
    GameObject* root = engine.CreateGameObject(kPanelName);
    // Keeps the panel through scene changes, which is why uiButtonBackToStart has to destroy it
    // explicitly.
    engine.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    place(*canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    canvas->sortingOrder = 10000;  // above every scene's own canvases
    root->AddComponent<ContentErrorPanel>()->message = message;

    GameObject* back = engine.CreateGameObject("Background", &root->transform());
    auto* shade = back->AddComponent<Image>();
    place(*shade, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    shade->color = {0.12f, 0.05f, 0.05f, 0.96f};

    GameObject* body = engine.CreateGameObject("Message", &root->transform());
    auto* text = body->AddComponent<Text>();
    place(*text, {0.08f, 0.3f}, {0.92f, 0.92f}, {0, 0}, {0, 0});
    text->text = message;
    text->color = {1, 0.92f, 0.85f, 1};
    text->fontSize = 22;
    text->alignment = TextAnchor::UpperLeft;
    text->raycastTarget = false;

    addButton(engine, *root, "BackToStart", "Back to the start screen", "uiButtonBackToStart", -200);
    addButton(engine, *root, "Quit", "Quit", "uiButtonQuit", 200);
    return root;
}

}  // namespace

// Starts from the current serial, so failures from before the watch existed raise no panel.
ContentErrorWatch::ContentErrorWatch(Engine& engine) : engine_(engine) { seen_ = engine.scenes().lastFailure().serial; }

void ContentErrorWatch::EndFrame() {
    const SceneLoadFailure& f = engine_.scenes().lastFailure();
    if (f.serial == seen_) return;
    // Recorded before the early return below, so each failure is handled once even when the panel
    // stays as it is.
    seen_ = f.serial;
    const std::string message = "This part of the game could not be loaded.\n\nScene: " + f.scene +
                                "\nFile: " + f.file + "\nFault: " + f.error +
                                "\n\nThe content files need repair; your save game is untouched.";
    if (GameObject* shown = engine_.Find(kPanelName)) {
        auto* panel = shown->GetComponent<ContentErrorPanel>();
        if (panel && panel->message == message) return;  // the same fault again (a retry)
        // Removed at once, not later, so the old panel is gone before one with the same name is
        // built.
        engine_.DestroyImmediate(shown);
    }
    buildPanel(engine_, message);
}

// Reads the text from the live panel, so it turns empty once the panel is gone.
std::string ContentErrorWatch::shownMessage() const {
    GameObject* shown = engine_.Find(kPanelName);
    auto* panel = shown ? shown->GetComponent<ContentErrorPanel>() : nullptr;
    return panel ? panel->message : std::string();
}

void ContentErrorPanel::uiButtonBackToStart() {
    Engine& e = engine();
    GameObject& self = gameObject();
    // Points the loading scene's target at the start screen too, replacing the one left from the
    // earlier scene change.
    LoadingScene::LoadingSceneName = AllStaticMemberVariable::SCENE_NAME_START_SCREEN;
    e.Destroy(&self);
    e.scenes().LoadScene(AllStaticMemberVariable::SCENE_NAME_START_SCREEN);
}

void ContentErrorPanel::uiButtonQuit() { engine().quitRequested(true); }

// The names here are the ones the button bindings look up; renaming one means changing the
// matching addButton call.
VEX_COMPONENT(ContentErrorPanel, Component) {
    t.method("uiButtonBackToStart", &ContentErrorPanel::uiButtonBackToStart);
    t.method("uiButtonQuit", &ContentErrorPanel::uiButtonQuit);
}

}  // namespace vex
