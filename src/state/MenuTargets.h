// What the store's HUD and menu ask of components in the layers above it
// (player, appearance, flow). Each is an interface the component there
// implements; the store finds the component by name or type as before and
// calls it through the interface, so this library needs nothing above it.
#pragma once

#include <string>

namespace vex {

// The shop ("Catalog", appearance).
class ShopWindow {
public:
    virtual void showCatalog() = 0;

protected:
    ~ShopWindow() = default;
};

// The avatar ("AvatarObjects2", appearance): shows one customization key.
class CustomizedAvatar {
public:
    virtual void updateCustomizationDetail(const std::string& key) = 0;

protected:
    ~CustomizedAvatar() = default;
};

// The Mercenaries map's set-up (flow): puts the player back on the start point.
class ChallengeStartPoint {
public:
    virtual void setPlayerToSTART() = 0;

protected:
    ~ChallengeStartPoint() = default;
};

// The story mode's camera flight ("CameraManagerStoryMode", flow).
class StoryRestart {
public:
    virtual void uiRestart() = 0;

protected:
    ~StoryRestart() = default;
};

// The weapon buttons ("WeaponCarryManager", player).
class WeaponButtons {
public:
    virtual void showButtonKill() = 0;
    virtual void showButtonAimCrossbow() = 0;
    virtual void showButtonRifle() = 0;

protected:
    ~WeaponButtons() = default;
};

// The player's actions ("OptionsWithScript", player), as the exit menu ends them.
class PlayerActions {
public:
    virtual void stopCrawl() = 0;
    virtual void stopDrag() = 0;
    virtual void uiButtonDynamicOptions(const std::string& curAction) = 0;
    virtual void uiButtonDynamicOptionsCat(const std::string& curAction) = 0;

protected:
    ~PlayerActions() = default;
};

// The player's motor ("Player", player), as the exit menu leaves it.
class PlayerBody {
public:
    virtual void dropHead() = 0;
    // Clears the death flag for the next scene.
    virtual void clearDeath() = 0;

protected:
    ~PlayerBody() = default;
};

}  // namespace vex
