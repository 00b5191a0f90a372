// The HUD prefab: it builds, holds every object the save store wires by
// field, keeps the bar texts where the store looks for them, stays on the
// reference screen, and its buttons reach the store by name.
#include <gtest/gtest.h>

#include "flow/CameraManagerStoryMode.h"
#include "platform/content/SceneFile.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Data.h"
#include "platform/core/Files.h"
#include "platform/input/TouchStick.h"
#include "platform/input/UiInput.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/UIOptions.h"
#include "state/SaveGame.h"

namespace vex {
namespace {

// Each test gets a fresh engine in which SetUp has placed the store, the other receivers and one
// HUD instance, and inspects that instance without running a frame. Objects are reached by path
// below the HUD root through at(), by name anywhere in the engine through FindAny, or by walking
// the descendants. The checks go from existence and component type, through the event bindings of
// the controls, to screen rectangles and hit testing with UiInput. Tables of paths drive many of
// them, so an object renamed or moved in the prefab shows up as a failing row.
class HudPrefab : public ::testing::Test {
protected:
    // The receivers are created before the HUD, so they already exist for whatever the prefab
    // looks up by name while it is built. The store pointer is kept because the binding test
    // compares targets with its object.
    void SetUp() override {
        store = engine.CreateGameObject("SaveGame")->AddComponent<SaveGame>();
        // The receivers of the action buttons and of the game-over screen.
        engine.CreateGameObject("OptionsWithScript")->AddComponent<UIOptions>();
        engine.CreateGameObject("CameraManagerStoryMode")->AddComponent<CameraManagerStoryMode>();
        std::string error;
        hud = Prefabs::Instantiate(engine, "HUD", Vector3(0, 0, 0), math::Identity(), nullptr, &error);
        // A fatal failure in SetUp keeps the test body from running, so the tests use hud without
        // checking it again.
        ASSERT_NE(hud, nullptr) << error;
    }
    // The path is relative to the HUD root and leaves out "HUD/" itself. A path that leads nowhere
    // gives nullptr, so callers assert the result before they use it, unless an earlier check has
    // proved the path.
    GameObject* at(const std::string& path) {
        Transform* t = hud->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // The engine is a member, so each test has its own. The two pointers below refer to objects
    // made through it, and the fixture never deletes them.
    Engine engine;
    SaveGame* store = nullptr;
    GameObject* hud = nullptr;
};

// The component is looked up by its registered type name, as text, so a row also fails when that
// name is not what the prefab's object carries.
TEST_F(HudPrefab, HoldsEveryObjectTheStoreWiresWithTheRightWidget) {
    struct Case {
        const char* path;
        const char* type;  // registered component the field needs
    };
    const Case cases[] = {
        {"MobileSingleStickControl", "Widget"},
        {"MobileSingleStickControl/MobileJoystick", "TouchStick"},
        {"PreviousStuff", "Widget"},
        {"PreviousStuff/ButtonKill", "Button"},
        {"PreviousStuff/ButtonKill/TextButtonKill", "Text"},
        {"PreviousStuff/CoolDownKill", "Image"},
        {"PreviousStuff/ButtonDrag/TextDragKill", "Text"},
        {"PreviousStuff/TextArrowsCrossbow", "Text"},
        {"ChallengeOnlyStuff", "Widget"},
        {"StoryModeOnlyStuff", "Widget"},
        {"CanvasCrosshair", "Widget"},
        {"PanelForEgoPerspective", "Widget"},
        {"TimeSpeed/ButtonFast", "Button"},
        {"TimeSpeed/ButtonNormal", "Button"},
        {"ShowSaveGame", "Image"},
        {"ShowSaveGame/AreaStats", "Widget"},
        {"ShowSaveGame/AreaCondition", "Widget"},
        {"ShowSaveGame/AreaChallenge", "Widget"},
        {"ShowSaveGame/AreaCustomize", "Widget"},
        {"ShowSaveGame/AreaEvent", "Widget"},
        {"ShowSaveGame/AreaPossession", "Widget"},
        {"ShowSaveGame/InfotextLabel", "Image"},
        {"ShowSaveGame/InfotextLabel/InfotextStats", "Text"},
        {"ShowSaveGame/InfotextLabel/InfotextEvent", "Text"},
        {"ShowSaveGame/ButtonCatalog", "Button"},
        {"ShowSaveGame/ButtonHide", "Button"},
        {"ShowSaveGame/AntiCheatPassedFailed", "Text"},
        {"ShowSaveGame/AreaStats/TextMoney", "Text"},
        {"ShowSaveGame/AreaStats/Life/LifeBar/LifeBarMax", "Image"},
        {"ShowSaveGame/AreaStats/Life/LifeBar/LifeBarMax/LifeBarCurrent", "Image"},
        {"ShowSaveGame/AreaEvent/EventSpecialGift/EventSpecialGiftBar/EventSpecialGiftBarMax", "Image"},
        {"ShowSaveGame/AreaPossession/TextItems", "Text"},
        {"ShowSaveGame/AreaChallenge/TextMap3Date", "Text"},
        {"ShowSaveGame/AreaCustomize/TextPantyColor", "Text"},
        {"MenuSet2MenuParent", "Image"},
        {"MenuSet2MenuParent/SliderMyCameraSensitiveSlider", "Slider"},
        {"MenuSet2MenuParent/TextMyCameraSensitiveSlider", "Text"},
        {"MenuSet2MenuParent/AudioQualityButtons", "Widget"},
        {"MenuSet2MenuParent/ResolutionButtons", "Widget"},
        {"MenuSet2MenuParent/ButtonExitSceneYes", "Button"},
        {"MenuSet2MenuParent/ButtonExitSceneNo", "Button"},
        {"LogViewer", "Image"},
    };
    for (const auto& c : cases) {
        GameObject* o = at(c.path);
        // A missing object ends the test here because the next line dereferences it. A wrong
        // component is only an EXPECT, so the remaining rows are still checked.
        ASSERT_NE(o, nullptr) << c.path;
        EXPECT_NE(o->GetComponent(c.type), nullptr) << c.path << " lacks " << c.type;
    }
    // The loop has already asserted that this path exists. The stick needs more than the right
    // type: its axes name is a plain string, and this pins it.
    EXPECT_EQ(at("MobileSingleStickControl/MobileJoystick")->GetComponent<TouchStick>()->axesName, "Movement");
}

// The walk from a row to its number goes by child index, not by name: first child, first child
// again, then second child. For Life that is Life, LifeBar, LifeBarMax and the child of LifeBarMax
// at index 1. Reordering children in the prefab therefore breaks a row even when all names stay
// the same.
TEST_F(HudPrefab, BarTextsLieWhereTheStoreLooksForThem) {
    for (const char* name : {"Hunger",
                             "Thirst",
                             "Thrill",
                             "Toilet",
                             "Tampon",
                             "HungerPussycat",
                             "ToiletPussycat",
                             "EventFood",
                             "EventMoney",
                             "EventSupplements",
                             "EventHygiene",
                             "EventSpecialDiamond",
                             "EventSpecialGift",
                             "Life",
                             "Damage",
                             "Range",
                             "Cooldown",
                             "Speed",
                             "EquippedWeaponDamage",
                             "EquippedWeaponRange",
                             "EquippedWeaponCooldown"}) {
        SCOPED_TRACE(name);
        GameObject* row = engine.FindAny(name);
        ASSERT_NE(row, nullptr);
        Transform* t = row->transform().GetChild(0);
        ASSERT_NE(t, nullptr);
        t = t->GetChild(0);
        ASSERT_NE(t, nullptr);
        // The bar is remembered before the walk goes one level deeper, since the number's place is
        // measured against it below.
        Transform* bar = t;
        // Index 1 means the bar must have at least two children, with the number second.
        t = t->GetChild(1);
        ASSERT_NE(t, nullptr);
        Text* number = t->gameObject().GetComponent<Text>();
        ASSERT_NE(number, nullptr);
        // The number stands beside its bar, not on it, and inside the panel.
        const ScreenRect b = bar->gameObject().GetComponent<Widget>()->screenRect();
        // The number may begin exactly where the bar ends: for a bar at x 100 with width 80, a
        // number at 180 passes and one at 179 fails.
        const ScreenRect n = number->screenRect();
        EXPECT_GE(n.x, b.x + b.width) << "the number overlaps its bar";
        // The vertical centres may differ by at most 1. A bar at y 40 with height 20 has its
        // centre at 50, so a number 30 high must start between y 34 and 36.
        EXPECT_NEAR(n.y + n.height / 2, b.y + b.height / 2, 1.0f);
        const ScreenRect panel = engine.FindAny("ShowSaveGame")->GetComponent<Widget>()->screenRect();
        EXPECT_LE(n.x + n.width, panel.x + panel.width);
    }
    // This label has no bar, so it is checked by name alone and not by the index walk above.
    ASSERT_NE(engine.FindAny("TextSkillTreeSpheres"), nullptr);
    EXPECT_NE(engine.FindAny("TextSkillTreeSpheres")->GetComponent<Text>(), nullptr);
}

// childCount counts direct children only, so an extra object placed straight under either parent
// fails the test, while one nested deeper does not.
TEST_F(HudPrefab, PeriodWidgetsComeInSevens) {
    for (const char* parent : {"PeriodStuff", "PeriodStuffText"}) {
        GameObject* p = engine.FindAny(parent);
        ASSERT_NE(p, nullptr) << parent;
        EXPECT_EQ(p->transform().childCount(), 7) << parent;
    }
    EXPECT_NE(engine.FindAny("TimeSpeedBloodDays"), nullptr);
}

// A binding holds its component and method as text, so a renamed store method would still compile
// and only fail when the button is pressed. The test compares each binding with the table and then
// looks the method up in the registered SaveGame type.
TEST_F(HudPrefab, ButtonsReachTheStoreByName) {
    struct Case {
        const char* path;
        const char* call;
    };
    const Case cases[] = {
        {"PreviousStuff/ButtonShowStats", "uiButtonShowStats"},
        {"ShowSaveGame/Tabs/ButtonStats", "uiButtonStats"},
        {"ShowSaveGame/Tabs/ButtonCondition", "uiButtonCondition"},
        {"ShowSaveGame/Tabs/ButtonChallenge", "uiButtonChallenge"},
        {"ShowSaveGame/Tabs/ButtonCustomize", "uiButtonCustomize"},
        {"ShowSaveGame/Tabs/ButtonEvent", "uiButtonEvent"},
        {"ShowSaveGame/Tabs/ButtonPossession", "uiButtonPossession"},
        {"ShowSaveGame/ButtonInfo", "uiButtonToggleInfo"},
        {"ShowSaveGame/ButtonHide", "uiButtonHideStats"},
        {"ShowSaveGame/ButtonCatalog", "uiButtonShop"},
        {"TimeSpeed/ButtonFast", "uiButtonTimeFaster"},
        {"TimeSpeed/ButtonNormal", "uiButtonTimeNormal"},
        {"ChallengeOnlyStuff/ButtonTPStart", "OnClick_TP_START"},
        {"StoryModeOnlyStuff/ButtonQuestLog", "showLeftSideBarIf(true)"},
        {"MenuSet2MenuParent/SliderMyCameraSensitiveSlider", "uiMenuOnChangeCamSliderRotationSpeed"},
        {"ShowSaveGame/ToggleDebugLog", "uiCheckboxToggleDebugLog"},
        {"MenuSet2MenuParent/ButtonHideShowScoreNumber", "uiMenuButtonHideShowScoreNumbers"},
        {"MenuSet2MenuParent/AudioQualityButtons/ButtonMusicOnOff", "uiMenuAudoBackGroundMusicOnOff"},
    };
    const TypeInfo* saveGame = TypeRegistry::Find("SaveGame");
    ASSERT_NE(saveGame, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* o = at(c.path);
        ASSERT_NE(o, nullptr);
        // Which event counts depends on the control: a click for a button, a value change for a
        // slider or toggle. It stays null if the object has none of the three, and the assertion
        // after the lookups stops there.
        const Event* event = nullptr;
        if (auto* b = o->GetComponent<Button>()) event = &b->onClick;
        if (auto* s = o->GetComponent<Slider>()) event = &s->onValueChanged;
        if (auto* t = o->GetComponent<Toggle>()) event = &t->onValueChanged;
        ASSERT_NE(event, nullptr);
        // Exactly one binding is required: front() needs at least one, and a second would make the
        // control do something the table does not list.
        ASSERT_EQ(event->size(), 1u);
        const Binding& b = event->front();
        // The target is compared by object identity, so another object that merely shares the name
        // would not pass.
        EXPECT_EQ(b.target.get(), &store->gameObject());
        EXPECT_EQ(b.component, "SaveGame");
        std::string call = b.method;
        // A fixed bool argument becomes part of the compared text: showLeftSideBarIf with true is
        // compared as "showLeftSideBarIf(true)". Other arguments are left out, so those rows name
        // the method alone.
        if (b.arg.isBool()) call += b.arg.asBool() ? "(true)" : "(false)";
        EXPECT_EQ(call, c.call);
        EXPECT_NE(saveGame->findMethod(b.method), nullptr) << b.method;
    }
}

// docs/hud.md gives the scene author the SaveGame fields to copy; every path
// in it must exist in the prefab with the widget the field needs.
TEST_F(HudPrefab, TheDocumentedSaveGameFieldsPointAtTheRightObjects) {
    // The document is found from the assets directory, one level up and then into docs, so it does
    // not depend on the working directory of the test run beyond what AssetsDir does.
    const auto doc = Files::Read(Files::AssetsDir() + "/../docs/hud.md");
    ASSERT_TRUE(doc.has_value());
    // The search for the JSON block starts at this marker, so JSON examples earlier in the
    // document are not picked up by mistake.
    const size_t marker = doc->find("<!-- savegame-fields -->");
    ASSERT_NE(marker, std::string::npos);
    // The opening fence with its newline is 8 characters long, so the JSON text starts at open + 8
    // and runs up to the next fence.
    const size_t open = doc->find("```json\n", marker);
    const size_t close = doc->find("```", open + 8);
    ASSERT_NE(close, std::string::npos);
    Data block;
    std::string error;
    ASSERT_TRUE(ParseJson(doc->substr(open + 8, close - open - 8), "docs/hud.md", block, error)) << error;
    const Data* fields = block.find("fields");
    ASSERT_NE(fields, nullptr);
    // Without a lower bound, a block that lost most of its fields would pass, since the loop below
    // checks only what it finds.
    ASSERT_GT(fields->asObject().size(), 90u);
    // Derives the needed component from the field's name. The exact names come first because they
    // do not follow the prefixes: menuSet2TextMyCameraSensitiveSlider is a text but does not begin
    // with "text". rfind with position 0 matches only at the start of the name, and a field that
    // fits no rule needs just a Widget.
    auto needs = [](const std::string& field) -> std::string {
        if (field == "movestick") return "TouchStick";
        if (field == "menuSet2SliderMyCameraSensitiveSlider") return "Slider";
        if (field.rfind("text", 0) == 0 || field == "menuSet2TextMyCameraSensitiveSlider" ||
            field == "antiCheatPassedFailed")
            return "Text";
        if (field.rfind("bar", 0) == 0) return "Image";
        return "Widget";
    };
    for (const auto& [field, value] : fields->asObject()) {
        SCOPED_TRACE(field);
        const std::string& path = value.asString();
        // Documented paths start at the root, while at() starts below it. The 4 characters of
        // "HUD/" are cut off, so "HUD/LogViewer" is looked up as "LogViewer".
        ASSERT_EQ(path.rfind("HUD/", 0), 0u);
        GameObject* o = at(path.substr(4));
        ASSERT_NE(o, nullptr) << path;
        EXPECT_NE(o->GetComponent(needs(field)), nullptr) << path << " lacks " << needs(field);
    }
}

// Every widget lies on the 1280 x 720 screen, and no two buttons shown
// together cover each other.
TEST_F(HudPrefab, LayoutStaysOnScreenWithoutOverlappingButtons) {
    std::vector<Widget*> widgets;
    hud->ForEachDescendant(
        [&](GameObject& o) {
            if (auto* w = o.GetComponent<Widget>()) widgets.push_back(w);
        },
        true);
    // Guards against an empty pass: if the walk found few widgets or none, the position checks
    // below would prove little.
    ASSERT_GT(widgets.size(), 150u);
    for (Widget* w : widgets) {
        const ScreenRect r = w->screenRect();
        const std::string path = ObjectPath(w->gameObject());
        // Each edge has half a unit of slack for rounding: with a width of 1280, a right edge at
        // 1280.4 passes and one at 1280.6 fails.
        EXPECT_GE(r.x, -0.5f) << path;
        EXPECT_GE(r.y, -0.5f) << path;
        EXPECT_LE(r.x + r.width, kReferenceWidth + 0.5f) << path;
        EXPECT_LE(r.y + r.height, kReferenceHeight + 0.5f) << path;
        EXPECT_GE(r.width, 0.0f) << path;
    }
    std::vector<Button*> buttons;
    for (Widget* w : widgets)
        if (auto* b = dynamic_cast<Button*>(w)) buttons.push_back(b);
    // Two rectangles overlap only if they do so on both axes, and an overlap of up to 1 unit is
    // forgiven. With one button at x 0 and width 100, a neighbour at 99 is accepted and one at 98
    // counts as overlapping, if their heights cross too.
    auto overlap = [](const ScreenRect& a, const ScreenRect& b) {
        return a.x < b.x + b.width - 1 && b.x < a.x + a.width - 1 && a.y < b.y + b.height - 1 &&
               b.y < a.y + a.height - 1;
    };
    // Starting at i + 1 compares each pair once and never a button with itself.
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            Button* a = buttons[i];
            Button* b = buttons[j];
            if (!a->gameObject().activeSelf() || !b->gameObject().activeSelf()) continue;
            // Only siblings are compared here, because buttons under different parents may belong
            // to panels that are not open together. The tap test further down compares across
            // parents, for one layout at a time.
            if (&a->transform().parent()->gameObject() != &b->transform().parent()->gameObject()) continue;
            EXPECT_FALSE(overlap(a->screenRect(), b->screenRect()))
                << ObjectPath(a->gameObject()) << " covers " << ObjectPath(b->gameObject());
        }
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// A tap at the middle of every shown button reaches that button, and no two
// shown buttons overlap, in the layouts the game shows: a Mercenaries map,
// the story school, the open statistics panel and the open options menu.
TEST_F(HudPrefab, EveryShownButtonTakesATapAtItsMiddle) {
    // The objects in on and off are switched before a layout is checked and switched the other way
    // afterwards, so all layouts can share one HUD instance.
    struct Layout {
        const char* name;
        std::vector<const char*> on, off;
        const char* only;  // check only buttons below this path ("" = all)
    };
    const Layout layouts[] = {
        {"mercenaries", {}, {"StoryModeOnlyStuff"}, ""},
        {"story", {}, {"ChallengeOnlyStuff"}, ""},
        {"stats panel", {"ShowSaveGame"}, {"StoryModeOnlyStuff"}, "ShowSaveGame"},
        {"options menu", {"MenuSet2MenuParent"}, {"PreviousStuff"}, "MenuSet2MenuParent"},
        {"audio settings",
         {"MenuSet2MenuParent", "MenuSet2MenuParent/AudioQualityButtons"},
         {"MenuSet2MenuParent/ButtonExitMenu", "MenuSet2MenuParent/ButtonExitScene",
          "MenuSet2MenuParent/ButtonAudioSettings", "MenuSet2MenuParent/ButtonVideoSettings",
          "MenuSet2MenuParent/ButtonHideShowScoreNumber"},
         "MenuSet2MenuParent"},
    };
    auto& ui = engine.system<UiInput>();
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        for (const char* p : l.on) at(p)->SetActive(true);
        for (const char* p : l.off) at(p)->SetActive(false);
        // A path that is not empty narrows the check to that panel, so buttons elsewhere that the
        // open panel may cover are not tested. Otherwise the whole HUD is walked.
        GameObject* scope = *l.only ? at(l.only) : hud;
        std::vector<Button*> shown;
        scope->ForEachDescendant(
            [&](GameObject& o) {
                auto* b = o.GetComponent<Button>();
                if (!b || !b->visible()) return;
                const ScreenRect r = b->screenRect();
                // The hit test must return this very button, so any other control found at its
                // middle fails. For a button at (100, 50) sized 200 by 40 the tap is at (200, 70).
                EXPECT_EQ(ui.ControlAt(Vector2(r.x + r.width / 2, r.y + r.height / 2)), b) << ObjectPath(o);
                shown.push_back(b);
            },
            false);
        // At least two buttons must be shown, or the pair check below would have nothing to
        // compare.
        EXPECT_GT(shown.size(), 1u);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const ScreenRect a = shown[i]->screenRect(), b = shown[j]->screenRect();
                // Unlike the sibling check above there is no slack: shared edges are accepted, but
                // any real overlap fails.
                const bool overlap =
                    a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
                EXPECT_FALSE(overlap) << ObjectPath(shown[i]->gameObject()) << " overlaps "
                                      << ObjectPath(shown[j]->gameObject());
            }
        // The opposite state is set, not a remembered one. This restores the HUD only for objects
        // that began hidden if listed in on, and shown if listed in off.
        for (const char* p : l.on) at(p)->SetActive(false);
        for (const char* p : l.off) at(p)->SetActive(true);
        // Runs after every layout, so the audio buttons are closed by the time the plain options
        // menu is checked, whatever state the earlier layouts left them in.
        at("MenuSet2MenuParent/AudioQualityButtons")->SetActive(false);
    }
}

}  // namespace
}  // namespace vex
