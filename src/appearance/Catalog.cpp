// The shop overlay; see Catalog.h.
#include "appearance/Catalog.h"

#include <algorithm>
#include <optional>

#include "appearance/Avatar.h"
#include "appearance/ItemKeys.h"
#include "appearance/NpcAppearance.h"
#include "appearance/SpinTheWheel.h"
#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/LogOnce.h"
#include "platform/input/Input.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/WidgetRefs.h"
#include "platform/ui/Widgets.h"
#include "presentation/AudioManagerArchive.h"
#include "state/SaveGame.h"

namespace vex {

// Runs the shop overlay: it lists the items by tab, puts a chosen item on the character at once,
// offers it for sale if it has a price and is not owned, and paints a flat preview of what is
// worn. Opening goes through showCatalog to the tabs, uiButtonsSummary opens one group of rows,
// uiButtonsLense handles a row, and uiReturnButton or uiQuitCatalog lead back out. The save
// document is the shared state: the avatar records worn keys in it, and the preview, the owned
// labels and the budget are read back from it. Scrolling keeps one offset, scroll_, from which
// clipRows decides which rows are active, while Update turns finger drags into scrolling. A
// fashion show temporarily replaces the worn outfit, so the keys worn before it are held until the
// show ends or the shop is destroyed.
VEX_COMPONENT(Catalog, Component) {
    t.field("myCamera", &Catalog::myCamera);
    t.field("newCatalog", &Catalog::newCatalog);
    t.field("anythingElseUI", &Catalog::anythingElseUI);
    t.field("scrollContent", &Catalog::scrollContent);
    t.field("catalogParentItemLenses", &Catalog::catalogParentItemLenses);
    t.field("catalogParentItemPanties", &Catalog::catalogParentItemPanties);
    t.field("catalogParentItemClothes", &Catalog::catalogParentItemClothes);
    t.field("catalogParentItemClothes2", &Catalog::catalogParentItemClothes2);
    t.field("catalogParentItemClothes3", &Catalog::catalogParentItemClothes3);
    t.field("catalogParentItemClothes4", &Catalog::catalogParentItemClothes4);
    t.field("catalogParentItemHair", &Catalog::catalogParentItemHair);
    t.field("catalogParentItemFur", &Catalog::catalogParentItemFur);
    t.field("contentcatalogParentItemLenses", &Catalog::contentcatalogParentItemLenses);
    t.field("contentcatalogParentItemPanties", &Catalog::contentcatalogParentItemPanties);
    t.field("contentcatalogParentItemClothes", &Catalog::contentcatalogParentItemClothes);
    t.field("contentcatalogParentItemClothes2", &Catalog::contentcatalogParentItemClothes2);
    t.field("contentcatalogParentItemClothes3", &Catalog::contentcatalogParentItemClothes3);
    t.field("contentcatalogParentItemClothes4", &Catalog::contentcatalogParentItemClothes4);
    t.field("contentcatalogParentItemHair", &Catalog::contentcatalogParentItemHair);
    t.field("contentcatalogParentItemFur", &Catalog::contentcatalogParentItemFur);
    t.field("contentcatalogOwnItemAdReward", &Catalog::contentcatalogOwnItemAdReward);
    t.field("buttonQuitCatalog", &Catalog::buttonQuitCatalog);
    t.field("buttonCheckout", &Catalog::buttonCheckout);
    t.field("buttonCancel", &Catalog::buttonCancel);
    t.field("itemToCheckout", &Catalog::itemToCheckout);
    t.field("itemConsumeableToCheckout", &Catalog::itemConsumeableToCheckout);
    t.field("budgetDiamond", &Catalog::budgetDiamond);
    t.field("budgeUSD", &Catalog::budgeUSD);
    t.field("scrollViewport", &Catalog::scrollViewport);
    t.field("unknownItemsText", &Catalog::unknownItemsText);
    t.field("purchaseMessage", &Catalog::purchaseMessage);
    t.field("preview", &Catalog::preview);
    t.field("fashionShowButton", &Catalog::fashionShowButton);
    t.field("rowHeight", &Catalog::rowHeight);
    t.field("currentSelectedItemToPurchase", &Catalog::currentSelectedItemToPurchase);
    t.field("currentSelectedConsumeableItemToPurchase", &Catalog::currentSelectedConsumeableItemToPurchase);
    t.method("showCatalog", &Catalog::showCatalog);
    t.method("hideCatalog", &Catalog::hideCatalog);
    t.method("showSummary", &Catalog::showSummary);
    t.method("hideSummary", &Catalog::hideSummary);
    t.method("hideContent", &Catalog::hideContent);
    t.method("onlyEnableForStartScene", &Catalog::onlyEnableForStartScene);
    t.method("updateBudget", &Catalog::updateBudget);
    t.method("reLocateCamera", &Catalog::reLocateCamera);
    t.method("jumpScrollToTop", &Catalog::jumpScrollToTop);
    t.method("uiReturnButton", &Catalog::uiReturnButton);
    t.method("uiQuitCatalog", &Catalog::uiQuitCatalog);
    t.method("uiButtonsSummary", &Catalog::uiButtonsSummary);
    // This registered name is also spelled out as a string in buildItemRows, which binds the row
    // buttons to it, and in markUnknownContentButtons, which looks for it. Renaming the method
    // means changing all three.
    t.method("uiButtonsLense", &Catalog::uiButtonsLense);
    t.method("updatePreview", &Catalog::updatePreview);
    t.method("updateLenses", &Catalog::updateLenses);
    t.method("uiButtonConsumeableItems", &Catalog::uiButtonConsumeableItems);
    t.method("uiButtonConsumeableCheckout", &Catalog::uiButtonConsumeableCheckout);
    t.method("uiButtonCheckout", &Catalog::uiButtonCheckout);
    t.method("uiButtonCancel", &Catalog::uiButtonCancel);
    t.method("uiScrollUp", &Catalog::uiScrollUp);
    t.method("uiScrollDown", &Catalog::uiScrollDown);
    t.method("uiPlayRewardedAdd", &Catalog::uiPlayRewardedAdd);
    t.method("uiButtonRewardAd", &Catalog::uiButtonRewardAd);
    t.method("doConsoleOutput", &Catalog::doConsoleOutput);
    t.method("uiOpenRunes", &Catalog::uiOpenRunes);
    t.method("uiCloseRunes", &Catalog::uiCloseRunes);
    t.method("uiFashionShow", &Catalog::uiFashionShow);
}

namespace {

constexpr const char* kClickToEquip = "Click to Equip";
constexpr float kDragThreshold = 12.0f;  // reference pixels before a touch counts as a scroll

// Builds the right-hand label of a row that is not yet owned. A price of 5 and 2 gives "5 $  2
// diamonds"; without a price, an item with a look reads "Free" and anything else gets an empty
// label.
std::string PriceText(const ItemInfo& item) {
    const auto price = PriceOf(item.key);
    if (!price) return item.appearance ? "Free" : "";
    return std::to_string(price->money) + " $  " + std::to_string(price->diamonds) + " diamonds";
}

// A widget of the given kind filling part of its parent: left/top in
// reference pixels from the parent's top-left corner.
template <class W>
W* MakeWidget(Engine& engine, const std::string& name, Transform* parent, float left, float top, float width,
              float height) {
    // Anchor and pivot both sit at the parent's top-left corner, (0, 1), where y grows upwards.
    // That is why top is negated: a top of 64 becomes an anchored y of -64, which is 64 below the
    // parent's upper edge.
    GameObject* o = engine.CreateGameObject(name, parent);
    o->setLayer(5);
    W* w = o->AddComponent<W>();
    w->anchorMin = w->anchorMax = Vector2{0, 1};
    w->pivot = Vector2{0, 1};
    w->anchoredPosition = Vector2{left, -top};
    w->sizeDelta = Vector2{width, height};
    return w;
}

}  // namespace

/* START */

void Catalog::Start() {
    // Looked up once and kept for the component's life. Much of the code below tests it for null,
    // so a scene without a "SaveGame" object can still open the shop, but shows no budget and
    // sells nothing.
    savegame = FindComponent<SaveGame>(engine(), "SaveGame");
    AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED = false;
    buildItemRows();
    buildPreview();
    hideContent();
    // Closed at start as hideCatalog closes it, but without opening the
    // statistics panel: the scene's HUD keeps the start state it was made with.
    SetActive(newCatalog, false);
    SetActive(anythingElseUI, true);
    SetActive(contentcatalogOwnItemAdReward, false);
    reLocateCamera("EXIT");
}

// The order is a contract: entry i belongs to ItemTabs()[i], and both buildItemRows and
// uiButtonsSummary pair the two lists by index. Pointers to the fields are returned, so callers
// work on the scene references themselves; an entry may refer to no object, which callers have to
// allow for.
std::vector<Ref<GameObject>*> Catalog::itemGroups() {
    return {&contentcatalogParentItemLenses,   &contentcatalogParentItemPanties,  &contentcatalogParentItemClothes,
            &contentcatalogParentItemClothes2, &contentcatalogParentItemClothes3, &contentcatalogParentItemClothes4,
            &contentcatalogParentItemHair,     &contentcatalogParentItemFur};
}

// Kept in the same order as itemGroups, so a tab button and the group it opens have the same
// index.
std::vector<Ref<GameObject>*> Catalog::tabButtons() {
    return {&catalogParentItemLenses,   &catalogParentItemPanties,  &catalogParentItemClothes,
            &catalogParentItemClothes2, &catalogParentItemClothes3, &catalogParentItemClothes4,
            &catalogParentItemHair,     &catalogParentItemFur};
}

// Goes through the buttons a scene supplied itself and picks those bound to uiButtonsLense with a
// string key that FindItem does not know. The binding is left alone, so a click still reaches
// uiButtonsLense, which answers with the unknown item message.
void Catalog::markUnknownContentButtons(GameObject& group) {
    group.ForEachDescendant(
        [&](GameObject& o) {
            Button* button = o.GetComponent<Button>();
            if (!button) return;
            for (const Binding& b : button->onClick) {
                if (b.method != "uiButtonsLense" || !b.arg.isString() || FindItem(b.arg.asString())) continue;
                // The button stays; its label says what it is, and the log names it once.
                LogOnce("Catalog: unknown item key \"" + b.arg.asString() + "\" on the item button \"" + o.name() +
                        "\"; kept as it is");
                // The last child is taken to be the label, the same convention that buildItemRows
                // follows and updateLenses relies on.
                const int n = o.transform().childCount();
                if (n > 0)
                    if (Text* label = o.transform().GetChild(n - 1)->gameObject().GetComponent<Text>())
                        label->text = "Unknown item";
            }
        },
        true, false);
}

// Fills each empty group with one button per item of its tab, in the order of AllItems. A group
// that already has children is left as the scene laid it out, apart from the check for unknown
// keys.
void Catalog::buildItemRows() {
    const auto& tabs = ItemTabs();
    const auto groups = itemGroups();
    for (size_t g = 0; g < groups.size(); ++g) {
        GameObject* group = groups[g]->get();
        if (!group) continue;
        if (group->transform().childCount() > 0) {  // the scene brought its own buttons
            markUnknownContentButtons(*group);
            continue;
        }
        // Counts the rows of this group only, not the position in AllItems, so the rows stack
        // without holes. Child i therefore lies at i * rowHeight, which is the layout clipRows
        // assumes.
        int row = 0;
        for (const ItemInfo& item : AllItems()) {
            if (item.tab != tabs[g]) continue;
            // The button is 8 shorter than its row, which leaves a gap between neighbours. With a
            // rowHeight of 64, buttons are 56 high and start at 0, 64, 128 and so on.
            const float width = 536.0f, height = rowHeight - 8.0f;
            Button* button =
                MakeWidget<Button>(engine(), item.buttonName, &group->transform(), 10, row * rowHeight, width, height);
            button->normalColor = Color{0.96f, 0.95f, 0.98f, 0.97f};
            // The item key travels as the binding's argument, so one handler serves every row and
            // the button itself holds no other item data.
            button->onClick.push_back(Binding{&gameObject(), "Catalog", "uiButtonsLense", Data(item.key), ""});
            Transform* b = &button->transform();
            const Swatch swatch = SwatchOf(item.key);
            Image* main = MakeWidget<Image>(engine(), "Swatch", b, 8, 6, height - 12, height - 12);
            main->color = swatch.main;
            // The swatch, accent and texts lie on top of the button; with raycastTarget off they
            // do not take the touch meant for it.
            main->raycastTarget = false;
            // Covers the right 45 percent of the swatch. For a height of 56 the swatch runs from 8
            // to 52; the accent starts at 8 + 44 * 0.55 = 32.2 and is 19.8 wide, so it ends at 52
            // as well.
            Image* accent = MakeWidget<Image>(engine(), "Accent", b, 8 + (height - 12) * 0.55f, 6,
                                              (height - 12) * 0.45f, height - 12);
            accent->color = swatch.accent;
            accent->raycastTarget = false;
            Text* name = MakeWidget<Text>(engine(), "Name", b, height + 6, 0, 280, height);
            name->text = CaptionOf(item);
            name->fontSize = 18;
            name->alignment = TextAnchor::MiddleLeft;
            name->raycastTarget = false;
            // The last child is the label that owned items turn into "Click to Equip".
            Text* label = MakeWidget<Text>(engine(), "Label", b, width - 220, 0, 210, height);
            label->text = PriceText(item);
            label->fontSize = 16;
            label->color = Color{0.25f, 0.25f, 0.35f, 1};
            label->alignment = TextAnchor::MiddleRight;
            label->raycastTarget = false;
            ++row;
        }
    }
}

/* OPENING AND CLOSING */

void Catalog::showCatalog() {
    // Update clears the drag state only while the panel is active. If the shop was closed with a
    // finger still down, a leftover dragging_ would make uiButtonsLense ignore the first choice
    // after reopening.
    dragging_ = false;
    dragTravel_ = 0.0f;
    SetActive(anythingElseUI, false);
    SetActive(newCatalog, true);
    // Shows the tabs but hides no item group. The groups are already off because Start and
    // uiReturnButton, which uiQuitCatalog passes through, call hideContent.
    showSummary();
    onlyEnableForStartScene();
    SetActive(buttonQuitCatalog, true);
    updateBudget();
    updatePreview();
    reLocateCamera("START");
    showShopView(true);
}

// The show is ended first, so the outfit worn before it is back in the document and saved by the
// time the panel goes away.
void Catalog::hideCatalog() {
    endFashionShow();
    SetActive(newCatalog, false);
    SetActive(anythingElseUI, true);
    SetActive(contentcatalogOwnItemAdReward, false);
    if (savegame) savegame->uiButtonShowStats();
    reLocateCamera("EXIT");
    showShopView(false);
}

// Swaps the showing camera for the shop's own and back again. shopView_ is set only when this
// method made the swap, so repeated calls change nothing and a camera that was already on at
// opening is not switched off at closing.
void Catalog::showShopView(bool on) {
    // A `myCamera` whose camera is off while the shop is closed is the shop's own
    // view of the character: it shows while the shop is open, in place of the
    // camera that was showing, which comes back when the shop closes. A camera
    // that is always on (a fixed view of the character) is only moved.
    GameObject* holder = myCamera.get();
    Camera* shop = holder ? holder->GetComponent<Camera>() : nullptr;
    if (!shop) return;
    if (on && !shopView_ && !shop->enabled()) {
        // Asked before the shop camera is enabled, since afterwards the main camera could be the
        // shop's own and the one to return to would be lost.
        Camera* before = Camera::Main(engine());
        viewBefore_ = before;
        if (before && before != shop) before->setEnabled(false);
        shop->setEnabled(true);
        shopView_ = true;
    } else if (!on && shopView_) {
        shop->setEnabled(false);
        // The earlier camera may be gone by now or may not have existed; then there is nothing to
        // switch back on.
        if (Camera* before = viewBefore_.get()) before->setEnabled(true);
        viewBefore_ = nullptr;
        shopView_ = false;
    }
}

// Shows the tabs and writes one line naming the keys the item table does not know, owned ones
// first, then worn ones not already listed. Unknown keys "a" and "b" read "Unknown items (kept):
// a, b"; with none the text is cleared, so an older list does not linger.
void Catalog::showSummary() {
    for (auto* tab : tabButtons()) SetActive(*tab, true);
    updateBudget();
    // Unknown owned keys are named on the summary, so nothing the player owns goes unseen.
    auto unknown = unknownOwnedKeys();
    // A worn key the shop does not know is kept too (the avatar leaves that part as it is).
    if (savegame && savegame->newJSON) {
        const auto& worn = savegame->newJSON->jsonKirelOrvoCustomization;
        for (const std::string* key : {&worn.kirelsEyeColor, &worn.kirelsHairColor, &worn.kirelsPantyColor,
                                       &worn.kirelsUniform, &worn.tibusFur}) {
            if (FindItem(*key) || std::find(unknown.begin(), unknown.end(), *key) != unknown.end()) continue;
            unknown.push_back(*key);
            LogOnce("Catalog: unknown worn item key \"" + *key + "\" in the save document; kept as it is");
        }
    }
    std::string line;
    for (const auto& k : unknown) line += (line.empty() ? "" : ", ") + k;
    SetText(unknownItemsText, line.empty() ? "" : "Unknown items (kept): " + line);
}

void Catalog::hideSummary() {
    for (auto* tab : tabButtons()) SetActive(*tab, false);
}

// Closes every item group, the reward page and the checkout row, but does not bring the tabs back;
// uiReturnButton calls showSummary for that.
void Catalog::hideContent() {
    for (auto* group : itemGroups()) SetActive(*group, false);
    SetActive(contentcatalogOwnItemAdReward, false);
    showCheckoutControls(false);
}

void Catalog::showCheckoutControls(bool on) {
    SetActive(buttonCheckout, on);
    SetActive(buttonCancel, on);
    SetActive(itemToCheckout, on);
}

// Finds the outfit cut in order of reliability: the model actually shown on "Player", then the cut
// of the uniform recorded in the save document, then "schoolwear_000". The later sources let the
// tabs and the preview work in a scene without a player.
std::string Catalog::currentCut() {
    if (auto* setup = FindComponent<PlayerSetUpColliders>(engine(), "Player")) return setup->getCurrentAnimator();
    if (savegame && savegame->newJSON)
        if (const ItemInfo* worn = FindItem(savegame->newJSON->jsonKirelOrvoCustomization.kirelsUniform))
            if (!worn->cut.empty()) return worn->cut;
    return "schoolwear_000";
}

// On the start screen all four outfit tabs can be clicked. Elsewhere just the tab of the current
// cut can, so the shop does not change the cut there. It has to run again whenever the cut may
// have changed, as wearItem does.
void Catalog::onlyEnableForStartScene() {
    const bool startScreen = LoadingScene::LoadingSceneName == AllStaticMemberVariable::SCENE_NAME_START_SCREEN;
    Ref<GameObject>* outfitTabs[] = {&catalogParentItemClothes, &catalogParentItemClothes2, &catalogParentItemClothes3,
                                     &catalogParentItemClothes4};
    const std::string cut = currentCut();
    // Pairs tab i with row i of OutfitCuts, so the order of outfitTabs above has to follow that
    // table.
    for (int i = 0; i < 4; ++i) SetClickable(*outfitTabs[i], startScreen || cut == OutfitCuts()[i].cut);
}

// Refreshes both balances from the save document. It also plays the click sound, even without a
// save, so every caller that refreshes the budget is heard.
void Catalog::updateBudget() {
    if (savegame) {
        SetText(budgetDiamond, std::to_string(savegame->getKirelsDiamonds()));
        SetText(budgeUSD, std::to_string(savegame->getKirelsMoney()));
    }
    clickSound();
}

// Moves the shop camera between two fixed places that differ only in z: 23.925 while open and
// 23.412 while closed, a step of 0.513. Any other text leaves the camera where it is.
void Catalog::reLocateCamera(const std::string& v) {
    GameObject* camera = myCamera.get();
    if (!camera) return;
    if (v == "START")
        camera->transform().setPosition(Vector3{-1.294f, 1.591f, 23.925f});
    else if (v == "EXIT")
        camera->transform().setPosition(Vector3{-1.294f, 1.591f, 23.412f});
}

// scroll_ and the content's anchored y describe the same offset and have to change together,
// because clipRows calculates from scroll_ while the screen shows the anchored position.
void Catalog::jumpScrollToTop() {
    scroll_ = 0.0f;
    if (GameObject* content = scrollContent.get())
        if (Widget* w = content->GetComponent<Widget>()) w->anchoredPosition.y = 0.0f;
    clipRows();
}

void Catalog::uiReturnButton() {
    if (auto* wheel = FindComponent<SpinTheWheel>(engine(), "SpinTheWheel")) wheel->resetWheel();
    hideContent();
    showSummary();
    clickSound();
}

void Catalog::uiQuitCatalog() {
    clickSound();
    uiReturnButton();
    if (auto* wheel = FindComponent<SpinTheWheel>(engine(), "SpinTheWheel")) wheel->resetWheel();
    uiCloseRunes();
    hideCatalog();
}

/* TABS AND ITEMS */

void Catalog::uiButtonsSummary(const std::string& currentTab) {
    showCheckoutControls(false);
    hideSummary();
    clickSound();
    jumpScrollToTop();
    const auto& tabs = ItemTabs();
    const auto groups = itemGroups();
    for (size_t i = 0; i < groups.size(); ++i)
        if (currentTab == tabs[i]) {
            doConsoleOutput(currentTab);
            SetActive(*groups[i], true);
            updateLenses();
            // Needed although jumpScrollToTop has already clipped: clipRows skips inactive groups,
            // and this one was still off then. Without it, rows below the viewport would show
            // until the first scroll.
            clipRows();
            return;
        }
    if (currentTab == "uiAdReward") {
        doConsoleOutput(currentTab);
        hideContent();
        SetActive(contentcatalogOwnItemAdReward, true);
    } else if (currentTab == "uiRecovery" || currentTab == "uiWeapons" || currentTab == "uiWeaponry" ||
               currentTab == "uiAccessory") {
        doConsoleOutput(currentTab);
        updateLenses();
    }
}

void Catalog::uiButtonsLense(const std::string& currentItemHairOrEye) {
    if (dragging_) return;  // the finger scrolled the list; its release is not a choice
    // Drops the previous offer before anything else. Otherwise the checkout row could stay up for
    // the item chosen before, for instance when the new one is owned or has no price and
    // offerCheckout returns early.
    uiButtonCancel();
    doConsoleOutput("Current Color " + currentItemHairOrEye);
    doConsoleOutput("item In possession: " + currentItemHairOrEye);
    clickSound();
    const ItemInfo* item = FindItem(currentItemHairOrEye);
    if (!item) {
        // A key from a content file the game does not know: nothing is worn or bought.
        LogOnce("Catalog.uiButtonsLense: unknown item key \"" + currentItemHairOrEye + "\"; nothing is put on");
        showPurchaseMessage("Unknown item: " + currentItemHairOrEye);
        return;
    }
    // Wearing depends on the item having a look, not on its price or on owning it. offerCheckout
    // then decides separately whether there is something to buy.
    wearItem(*item);
    offerCheckout(*item);
}

// Puts the item on through the avatar, which also records it in the save document. The steps after
// it depend on that: the save stores the new key, the tabs follow a changed cut, and the preview
// reads the worn keys back.
void Catalog::wearItem(const ItemInfo& item) {
    if (!item.appearance) return;
    // The avatar shows the item and records it as worn; the document is saved
    // at once, so leaving the scene keeps it.
    if (auto* avatar = FindComponent<Avatar>(engine(), "AvatarObjects2")) {
        avatar->updateCustomizationDetail(item.key);
    } else {
        LogOnce("Catalog: no Avatar on \"AvatarObjects2\"; the item is not put on");
        return;
    }
    if (savegame) savegame->doAutoSave();
    onlyEnableForStartScene();
    updatePreview();
}

// Sets up the checkout row for a priced item that is not owned yet. The early returns leave the
// row untouched, which works because uiButtonsLense has just hidden it through uiButtonCancel.
void Catalog::offerCheckout(const ItemInfo& item) {
    const auto price = PriceOf(item.key);
    if (!price || !savegame) return;
    const auto& owned = savegame->getAllPossesions();
    // Owned entries are brought to their canonical form before the comparison, as the stored text
    // need not equal the key in the item table.
    for (const auto& entry : owned)
        if (CanonicalOwnedKey(entry) == item.key) return;
    // This is what uiButtonCheckout buys later. It is stored before the row appears, so the
    // caption and the purchase name the same item.
    currentSelectedItemToPurchase = item.key;
    SetText(itemToCheckout, "Buy " + CaptionOf(item) + ": " + std::to_string(price->money) + " $, " +
                                std::to_string(price->diamonds) + " diamonds");
    showCheckoutControls(true);
}

// Walks the owned list and turns the label of each matching button into "Click to Equip". It
// changes labels in that direction only; a price is not written back. Run it after the owned list
// grows, as doSelectAndBuyIfPossible does.
void Catalog::updateLenses() {
    if (!savegame) return;
    for (const std::string& entry : savegame->getAllPossesions()) {
        if (entry == "HAIR_RESET") {
            doConsoleOutput("RESET");
            continue;
        }
        if (IsOwnedListMarker(entry)) continue;
        const ItemInfo* item = FindItem(CanonicalOwnedKey(entry));
        if (!item) {
            // insert reports true just the first time an entry is added. The set is shared with
            // unknownOwnedKeys, so whichever of the two meets an entry first reports it.
            if (reportedUnknown_.insert(entry).second)
                LogOnce("Catalog: unknown item key \"" + entry + "\" in the owned list; kept as it is");
            continue;
        }
        if (item->buttonName.empty()) continue;
        GameObject* button = itemButton(item->buttonName);
        // itemButton may have found the name outside the item groups, so the object is checked to
        // be a button before its last child is treated as a label.
        if (!button || !button->GetComponent<Button>()) continue;
        const int n = button->transform().childCount();
        if (n == 0) continue;
        if (Text* label = button->transform().GetChild(n - 1)->gameObject().GetComponent<Text>())
            label->text = kClickToEquip;
    }
}

// Looks in the item groups first and falls back to the whole scene, so an object elsewhere with
// the same name does not win over the real row.
GameObject* Catalog::itemButton(const std::string& buttonName) {
    for (auto* group : itemGroups())
        if (GameObject* g = group->get())
            if (Transform* t = g->transform().Find(buttonName)) return &t->gameObject();
    return engine().Find(buttonName);
}

// Collects the owned entries that are neither list markers nor known items, each once and in list
// order. The stored text is returned rather than its canonical form, so the summary names exactly
// what the document holds.
std::vector<std::string> Catalog::unknownOwnedKeys() {
    std::vector<std::string> out;
    if (!savegame) return out;
    for (const std::string& entry : savegame->getAllPossesions()) {
        if (IsOwnedListMarker(entry) || FindItem(CanonicalOwnedKey(entry))) continue;
        if (std::find(out.begin(), out.end(), entry) != out.end()) continue;
        out.push_back(entry);
        if (reportedUnknown_.insert(entry).second)
            LogOnce("Catalog: unknown item key \"" + entry + "\" in the owned list; kept as it is");
    }
    return out;
}

/* PURCHASES */

void Catalog::uiButtonConsumeableItems(const std::string& amount) {
    clickSound();
    currentSelectedConsumeableItemToPurchase = amount;
    const auto pack = ArrowPackOf(amount);
    SetText(itemConsumeableToCheckout, pack ? std::to_string(pack->arrows) + " arrows for " +
                                                  std::to_string(pack->price.diamonds) +
                                                  (pack->price.diamonds == 1 ? " diamond" : " diamonds")
                                            : amount);
}

void Catalog::uiButtonConsumeableCheckout() { doSelectIfPossible(); }
void Catalog::uiButtonCheckout() { doSelectAndBuyIfPossible(); }

void Catalog::uiButtonCancel() {
    showCheckoutControls(false);
    currentSelectedItemToPurchase.clear();
}

// Buys the arrow pack chosen last. The arrows are added only after the transaction has succeeded,
// and the choice is kept, so pressing checkout again buys the same pack again.
void Catalog::doSelectIfPossible() {
    if (!savegame) return;
    if (const auto pack = ArrowPackOf(currentSelectedConsumeableItemToPurchase)) {
        if (savegame->doPurchaseTransaction(pack->price.money, pack->price.diamonds)) {
            savegame->addXArrow(pack->arrows);
            showPurchaseMessage("Bought " + std::to_string(pack->arrows) + " arrows");
        } else {
            showPurchaseMessage("Not enough diamonds: " + std::to_string(pack->arrows) + " arrows cost " +
                                std::to_string(pack->price.diamonds));
        }
    }
    updateBudget();
}

// Pays first and adds the item to the owned list only if the payment succeeded. On both outcomes
// the checkout row closes, and updateLenses then relabels the row of an item just bought.
void Catalog::doSelectAndBuyIfPossible() {
    if (savegame)
        if (const auto price = PriceOf(currentSelectedItemToPurchase)) {
            if (savegame->doPurchaseTransaction(price->money, price->diamonds)) {
                SetText(itemToCheckout, "");
                savegame->addLenseToKirelsPossesion(currentSelectedItemToPurchase);
                updateBudget();
                showPurchaseMessage("Bought " + CaptionOf(*FindItem(currentSelectedItemToPurchase)));
                currentSelectedItemToPurchase.clear();
            } else {
                showPurchaseMessage("Not enough money or diamonds: it costs " + std::to_string(price->money) +
                                    " $ and " + std::to_string(price->diamonds) + " diamonds");
            }
        }
    showCheckoutControls(false);
    updateLenses();
}

void Catalog::showPurchaseMessage(const std::string& text) {
    SetText(purchaseMessage, text);
    Log::Line("Catalog: " + text);
}

/* SCROLLING */

float Catalog::contentHeight() {
    float rows = 0;
    for (auto* group : itemGroups())
        if (GameObject* g = group->get(); g && g->activeSelf())
            rows = std::max(rows, static_cast<float>(g->transform().childCount()));
    return rows * rowHeight;
}

void Catalog::scrollBy(float amount) {
    float view = 0;
    if (GameObject* v = scrollViewport.get())
        if (Widget* w = v->GetComponent<Widget>()) view = w->screenRect().height;
    // The upper limit is the part of the list that does not fit. Twenty rows of 64 in a view of
    // 400 allow 1280 - 400 = 880, so scrolling by 192 from 800 stops at 880. The inner max keeps a
    // short list at 0 and keeps the limits in the order std::clamp requires.
    scroll_ = std::clamp(scroll_ + amount, 0.0f, std::max(0.0f, contentHeight() - view));
    if (GameObject* content = scrollContent.get())
        if (Widget* w = content->GetComponent<Widget>()) w->anchoredPosition.y = scroll_;
    clipRows();
}

// Three rows per press. A smaller offset shows earlier rows, hence the minus sign for up.
void Catalog::uiScrollUp() { scrollBy(-rowHeight * 3); }
void Catalog::uiScrollDown() { scrollBy(rowHeight * 3); }

// Hides rows by switching them off instead of cutting them at the edge, so a row is shown whole or
// not at all. It needs the children of a group to be stacked in order, one rowHeight apart.
void Catalog::clipRows() {
    GameObject* v = scrollViewport.get();
    Widget* view = v ? v->GetComponent<Widget>() : nullptr;
    if (!view) return;
    const ScreenRect box = view->screenRect();
    for (auto* group : itemGroups()) {
        GameObject* g = group->get();
        if (!g || !g->activeSelf()) continue;
        for (int i = 0; i < g->transform().childCount(); ++i) {
            GameObject& row = g->transform().GetChild(i)->gameObject();
            // Row i's top is i rows below the content's top, which starts at the viewport's top.
            const float top = i * rowHeight - scroll_;
            // The half pixel allows for rounding in the offset. With rows of 64, a view of 400 and
            // an offset of 100, row 1 starts at -36 and is hidden, rows 2 to 6 fit, and row 7
            // would end at 412 and is hidden.
            const bool inside = top >= -0.5f && top + rowHeight <= box.height + 0.5f;
            if (row.activeSelf() != inside) row.SetActive(inside);
        }
    }
}

// Does nothing while the panel is closed. While it is open, it lets the preview follow a running
// fashion show and turns finger movement over the viewport into scrolling.
void Catalog::Update() {
    GameObject* panel = newCatalog.get();
    if (!panel || !panel->activeInHierarchy()) return;
    if (fashionShowRunning() && savegame && savegame->newJSON) {
        // The show dresses her behind the panel; the preview follows each new outfit.
        const auto& worn = savegame->newJSON->jsonKirelOrvoCustomization;
        // The four worn keys joined together serve as a change mark, so the preview is repainted
        // when one of them differs and not on every frame.
        const std::string shows =
            worn.kirelsUniform + worn.kirelsEyeColor + worn.kirelsHairColor + worn.kirelsPantyColor;
        if (shows != previewShows_) {
            previewShows_ = shows;
            updatePreview();
        }
    }
    GameObject* v = scrollViewport.get();
    Widget* view = v ? v->GetComponent<Widget>() : nullptr;
    if (!view) return;
    Input& input = engine().system<Input>();
    const ScreenRect box = view->screenRect();
    bool anyDown = false;
    for (const Touch& touch : input.allTouches()) {
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
        // Set before the filters below, so a finger that rests still or has left the list
        // continues to hold the drag. The drag ends only when no finger is down.
        anyDown = true;
        const Vector2 at = input.ScreenToReference(touch.position);
        if (touch.phase != TouchPhase::Moved || !box.contains(at.x, at.y)) continue;
        // Screen pixels to reference pixels; a finger moving up moves the list up.
        const float dy = touch.deltaPosition.y * kReferenceHeight / static_cast<float>(input.screenHeight());
        // Adds up distance regardless of direction, so moves of 5, -4 and 4 make 13 and pass the
        // threshold of 12 although the finger ended only 5 away. Smaller jitter during a tap stays
        // a tap.
        dragTravel_ += std::abs(dy);
        if (dragTravel_ > kDragThreshold) dragging_ = true;
        if (dragging_) scrollBy(dy);
    }
    if (!anyDown) {
        // The release that ended a drag was delivered before this frame's Update; now clear.
        dragging_ = false;
        dragTravel_ = 0.0f;
    }
}

/* OTHER */

void Catalog::uiPlayRewardedAdd(const std::string& /*ad_type*/) { Log::Line("uiPlayRewardedAdd"); }
void Catalog::uiButtonRewardAd() { Log::Line("ReWard"); }

// Diagnostic lines appear only while the global output switch is on; showPurchaseMessage logs
// regardless of it.
void Catalog::doConsoleOutput(const std::string& myOutput) {
    if (AllStaticMemberVariable::doGlobaloutput) Log::Line(myOutput);
}

void Catalog::uiOpenRunes() {
    clickSound();
    if (GameObject* panel = newCatalog.get())
        if (Transform* runes = panel->transform().Find("RunePanel")) runes->gameObject().SetActive(true);
}

void Catalog::uiCloseRunes() {
    if (GameObject* panel = newCatalog.get())
        if (Transform* runes = panel->transform().Find("RunePanel")) runes->gameObject().SetActive(false);
}

/* PREVIEW */

namespace {
// The preview's parts: name, place (left, top, width, height in the preview) and what colours it.
enum class Paint { Skin, Hair, Eyes, OutfitMain, OutfitAccent, Underwear, FurMain, FurAccent };
// One rectangle of the preview figure. buildPreview creates a child with this name and
// updatePreview finds it again by the same name, so a part that needs special treatment, such as
// "Lapels" or "SleeveLeft", has to keep its name in both places.
struct PreviewPart {
    const char* name;
    float left, top, width, height;
    Paint paint;
};
const PreviewPart kPreviewParts[] = {
    {"HairBack", 58, 14, 104, 130, Paint::Hair},
    {"Face", 75, 34, 70, 78, Paint::Skin},
    {"EyeLeft", 88, 64, 14, 10, Paint::Eyes},
    {"EyeRight", 118, 64, 14, 10, Paint::Eyes},
    {"Fringe", 70, 24, 80, 20, Paint::Hair},
    {"SleeveLeft", 40, 116, 26, 96, Paint::OutfitMain},
    {"SleeveRight", 154, 116, 26, 96, Paint::OutfitMain},
    {"Torso", 64, 112, 92, 110, Paint::OutfitMain},
    {"Lapels", 96, 112, 28, 64, Paint::OutfitAccent},
    {"Ribbon", 98, 112, 24, 22, Paint::OutfitAccent},
    {"Skirt", 54, 222, 112, 70, Paint::OutfitAccent},
    {"Underwear", 80, 292, 60, 14, Paint::Underwear},
    {"LegLeft", 76, 306, 24, 96, Paint::Skin},
    {"LegRight", 120, 306, 24, 96, Paint::Skin},
    {"CatBody", 160, 368, 58, 32, Paint::FurMain},
    {"CatMark", 168, 372, 30, 10, Paint::FurAccent},
    {"CatHead", 200, 346, 30, 28, Paint::FurMain},
};
}  // namespace

// Creates the figure once from the table. Skin gets its fixed colour here because updatePreview
// leaves it alone; the other parts are coloured there from the worn items.
void Catalog::buildPreview() {
    GameObject* holder = preview.get();
    if (!holder || holder->transform().childCount() > 0) return;  // a scene may bring its own
    for (const PreviewPart& p : kPreviewParts) {
        Image* image = MakeWidget<Image>(engine(), p.name, &holder->transform(), p.left, p.top, p.width, p.height);
        image->sprite = "button";  // rounded corners
        image->raycastTarget = false;
        if (p.paint == Paint::Skin) image->color = Color{0.95f, 0.80f, 0.71f, 1};
    }
    // Placed just below the figure: the legs are the lowest parts and end at 306 + 96 = 402, and
    // the caption starts at 404.
    Text* caption = MakeWidget<Text>(engine(), "CutCaption", &holder->transform(), 0, 404, 240, 26);
    caption->fontSize = 16;
    caption->color = Color{1, 1, 1, 1};
    caption->alignment = TextAnchor::MiddleCenter;
    caption->raycastTarget = false;
}

// Paints the figure from the keys recorded in the save document, while its shape follows
// currentCut, the model really shown. Missing parts are skipped, so a preview supplied by the
// scene may have just some of them.
void Catalog::updatePreview() {
    GameObject* holder = preview.get();
    if (!holder || !savegame || !savegame->newJSON) return;
    const auto& worn = savegame->newJSON->jsonKirelOrvoCustomization;
    // A worn key without a look (or unknown) leaves that part as it was.
    auto swatch = [](const std::string& key) -> std::optional<Swatch> {
        const ItemInfo* item = FindItem(key);
        if (!item || !item->appearance) return std::nullopt;
        return SwatchOf(key);
    };
    const auto hair = swatch(worn.kirelsHairColor), eyes = swatch(worn.kirelsEyeColor),
               panty = swatch(worn.kirelsPantyColor), outfit = swatch(worn.kirelsUniform), fur = swatch(worn.tibusFur);
    const std::string cut = currentCut();
    // Reads the shape from the cut's name: a "blazer" prefix gives lapels instead of the ribbon,
    // and a "200" ending gives short sleeves. "blazer_200" has both lapels and sleeves of 40;
    // "schoolwear_000" has the ribbon and sleeves of 96.
    const bool blazer = cut.rfind("blazer", 0) == 0, summer = cut.size() > 3 && cut.substr(cut.size() - 3) == "200";
    for (const PreviewPart& p : kPreviewParts) {
        Transform* t = holder->transform().FindChild(p.name);
        Image* image = t ? t->gameObject().GetComponent<Image>() : nullptr;
        if (!image) continue;
        const std::optional<Swatch>* from = nullptr;
        bool accent = false;
        switch (p.paint) {
            case Paint::Hair:
                from = &hair;
                break;
            case Paint::Eyes:
                from = &eyes;
                break;
            case Paint::OutfitMain:
                from = &outfit;
                break;
            case Paint::OutfitAccent:
                from = &outfit;
                accent = true;
                break;
            case Paint::Underwear:
                from = &panty;
                break;
            case Paint::FurMain:
                from = &fur;
                break;
            case Paint::FurAccent:
                from = &fur;
                accent = true;
                break;
            case Paint::Skin:
                break;
        }
        // Two things can be absent: from is null for skin, and the swatch it points to is empty
        // when the worn key has no look. In both cases the colour stays as it was.
        if (from && *from) image->color = accent ? (*from)->accent : (*from)->main;
    }
    // The cut shows in the shape: blazers have lapels, summer cuts short sleeves.
    if (Transform* lapels = holder->transform().FindChild("Lapels")) lapels->gameObject().SetActive(blazer);
    if (Transform* ribbon = holder->transform().FindChild("Ribbon")) ribbon->gameObject().SetActive(!blazer);
    for (const char* sleeve : {"SleeveLeft", "SleeveRight"})
        if (Transform* t = holder->transform().FindChild(sleeve))
            if (auto* w = t->gameObject().GetComponent<Image>()) w->sizeDelta.y = summer ? 40.0f : 96.0f;
    // The cut's own name is the fallback caption, used when OutfitCuts has no row for it.
    std::string caption = cut;
    for (const OutfitCut& c : OutfitCuts())
        if (cut == c.cut) caption = c.caption;
    if (Transform* t = holder->transform().FindChild("CutCaption"))
        if (auto* text = t->gameObject().GetComponent<Text>()) text->text = caption;
}

void Catalog::clickSound() {
    if (auto* audio = FindComponent<AudioManagerArchive>(engine(), "AudioManager")) audio->playAudioClick();
}

/* FASHION SHOW */

void Catalog::uiFashionShow() {
    clickSound();
    if (fashionShowRunning()) {
        endFashionShow();
        return;
    }
    if (!savegame || !savegame->newJSON) return;
    const auto& worn = savegame->newJSON->jsonKirelOrvoCustomization;
    // The order matters to both places that restore it. OnDestroy reads the entries by index, as
    // uniform, eyes, hair and panty, and endFashionShow applies them from first to last with the
    // uniform leading.
    wornBefore_ = {worn.kirelsUniform, worn.kirelsEyeColor, worn.kirelsHairColor, worn.kirelsPantyColor};
    GameObject* show = engine().CreateGameObject("FashionShow", &transform());
    show->AddComponent<GenerateRandomUniforms>()->myStart = true;
    show_ = show;
    if (GameObject* button = fashionShowButton.get())
        if (Transform* label = button->transform().FindChild("Label"))
            if (Text* t = label->gameObject().GetComponent<Text>()) t->text = "Stop the show";
}

void Catalog::OnDestroy() {
    // The shop removed while the show runs (its child goes with it): what she wore
    // before goes back into the document and is saved, so the show's last draw
    // never stays on as her outfit.
    if (wornBefore_.empty()) return;
    // Writes the document directly instead of going through the avatar, and looks the save object
    // up afresh rather than using the stored savegame.
    auto* save = FindComponent<SaveGame>(engine(), "SaveGame");
    if (!save || !save->newJSON) return;
    save->updateKirelsUniform(wornBefore_[0]);
    save->updateKirelsLense(wornBefore_[1]);
    save->updateKirelsHair(wornBefore_[2]);
    save->updateKirelsPanty(wornBefore_[3]);
    wornBefore_.clear();
    save->doAutoSave();
}

// Stops the show and puts the earlier outfit back on. Without a running show it returns at once,
// so hideCatalog can call it on every closing.
void Catalog::endFashionShow() {
    GameObject* show = show_.get();
    if (!show) return;
    engine().Destroy(show);
    show_ = nullptr;
    // The show records every outfit as worn; what she wore before comes back (the
    // outfit first: it picks the cut the others go on) and is saved.
    if (auto* avatar = FindComponent<Avatar>(engine(), "AvatarObjects2"))
        for (const std::string& key : wornBefore_) avatar->updateCustomizationDetail(key);
    // An empty list means there is nothing to restore. Clearing it keeps OnDestroy from writing
    // this outfit over whatever is chosen after the show.
    wornBefore_.clear();
    if (savegame) savegame->doAutoSave();
    updatePreview();
    if (GameObject* button = fashionShowButton.get())
        if (Transform* label = button->transform().FindChild("Label"))
            if (Text* t = label->gameObject().GetComponent<Text>()) t->text = "Fashion show";
}

}  // namespace vex
