// Catalog: the shop overlay on the scene object "Catalog". The player dresses
// her character and her cat (outfits of four cuts, hair, lenses, underwear,
// fur), buys items with money and diamonds, and buys crossbow arrows with
// diamonds. Choosing an item puts it on at once (ownership is not needed to
// wear it); an item not owned is then offered at the checkout, and owned items
// are labelled "Click to Equip". Everything lasting goes through SaveGame.
//
// The item buttons are built from the item-key table (ItemKeys.h) into the
// eight item groups when the scene starts, unless the scene already holds
// them; each is named as the game's lookups expect ("ChildHairTeal") and its
// last child is its label. The list scrolls with the two scroll buttons or
// by dragging inside `scrollViewport`; rows outside the viewport are hidden.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "state/MenuTargets.h"

namespace vex {

class Camera;
class SaveGame;
class Widget;
struct ItemInfo;

class Catalog : public Component, public ShopWindow {
public:
    /* FIELDS (set in the scene) */
    Ref<GameObject> myCamera;
    Ref<GameObject> newCatalog;
    Ref<GameObject> anythingElseUI;
    Ref<GameObject> scrollContent;
    Ref<GameObject> catalogParentItemLenses, catalogParentItemPanties, catalogParentItemClothes,
        catalogParentItemClothes2, catalogParentItemClothes3, catalogParentItemClothes4, catalogParentItemHair,
        catalogParentItemFur;
    Ref<GameObject> contentcatalogParentItemLenses, contentcatalogParentItemPanties, contentcatalogParentItemClothes,
        contentcatalogParentItemClothes2, contentcatalogParentItemClothes3, contentcatalogParentItemClothes4,
        contentcatalogParentItemHair, contentcatalogParentItemFur, contentcatalogOwnItemAdReward;
    Ref<GameObject> buttonQuitCatalog;
    Ref<GameObject> buttonCheckout, buttonCancel, itemToCheckout;
    Ref<GameObject> itemConsumeableToCheckout;
    Ref<GameObject> budgetDiamond, budgeUSD;
    // Our additions: the visible window of the item list, the line naming
    // unknown owned keys, and the line that says why a purchase failed.
    Ref<GameObject> scrollViewport;
    Ref<GameObject> unknownItemsText;
    Ref<GameObject> purchaseMessage;
    // A picture of the character and the cat in what they wear, built inside
    // this object when the scene starts (its parts are named "Hair", "Torso" ...).
    Ref<GameObject> preview;
    Ref<GameObject> fashionShowButton;  // its "Label" child reads "Fashion show" / "Stop the show"
    float rowHeight = 64.0f;

    /* STATE */
    SaveGame* savegame = nullptr;  // found on "SaveGame" at start
    std::string currentSelectedItemToPurchase;
    std::string currentSelectedConsumeableItemToPurchase;

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    /* OPENING AND CLOSING */
    void showCatalog() override;
    void hideCatalog();
    void showSummary();
    void hideSummary();
    void hideContent();
    void onlyEnableForStartScene();
    void updateBudget();
    void reLocateCamera(const std::string& v);
    void jumpScrollToTop();
    void uiReturnButton();
    void uiQuitCatalog();

    /* TABS AND ITEMS */
    void uiButtonsSummary(const std::string& currentTab);
    // Puts an item on (and offers it at the checkout when it is for sale and not owned).
    void uiButtonsLense(const std::string& currentItemHairOrEye);
    void updateLenses();

    /* PURCHASES */
    void uiButtonConsumeableItems(const std::string& amount);
    void uiButtonConsumeableCheckout();
    void uiButtonCheckout();
    void uiButtonCancel();
    void doSelectIfPossible();
    void doSelectAndBuyIfPossible();

    /* SCROLLING */
    void uiScrollUp();
    void uiScrollDown();
    float scrollOffset() const { return scroll_; }

    /* OTHER */
    void uiPlayRewardedAdd(const std::string& ad_type);
    void uiButtonRewardAd();
    void doConsoleOutput(const std::string& myOutput);
    void uiOpenRunes();   // shows the rune screen (child "RunePanel" of the shop panel)
    void uiCloseRunes();  //
    // The fashion show (a GenerateRandomUniforms on the child "FashionShow"): starts it,
    // or ends it and puts back what she wore before it began. Closing the shop ends it.
    void uiFashionShow();
    bool fashionShowRunning() const { return show_.get() != nullptr; }
    // Colours the preview's parts from the worn items.
    void updatePreview();

    // The cut the player wears: from the worn outfit key, "schoolwear_000" when unknown.
    std::string currentCut();
    // Owned keys this shop does not know, in list order (each once).
    std::vector<std::string> unknownOwnedKeys();
    // The item button of a key in the item groups (inactive ones included), or null.
    GameObject* itemButton(const std::string& buttonName);

private:
    void buildItemRows();
    void markUnknownContentButtons(GameObject& group);
    void buildPreview();
    void wearItem(const ItemInfo& item);
    void offerCheckout(const ItemInfo& item);
    void showCheckoutControls(bool on);
    void showShopView(bool on);
    void endFashionShow();
    void showPurchaseMessage(const std::string& text);
    void clickSound();
    void clipRows();
    void scrollBy(float amount);
    float contentHeight();
    std::vector<Ref<GameObject>*> itemGroups();
    std::vector<Ref<GameObject>*> tabButtons();

    float scroll_ = 0.0f;
    bool dragging_ = false;
    float dragTravel_ = 0.0f;
    std::set<std::string> reportedUnknown_;
    Ref<Camera> viewBefore_;  // the camera the shop's own view replaced while open
    bool shopView_ = false;
    Ref<GameObject> show_;                 // the running fashion show
    std::vector<std::string> wornBefore_;  // outfit, eyes, hair, underwear when it began
    std::string previewShows_;             // the worn keys the preview was last drawn with
};

}  // namespace vex
