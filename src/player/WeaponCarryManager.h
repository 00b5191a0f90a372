// WeaponCarryManager: the player carries up to three weapons, one of each
// kind (katana "Weapon", crossbow "WeaponCrossbow", rifle "WeaponRifle"). A
// picked-up weapon hangs on her back; one at a time goes into her hands; the
// action button on screen follows the weapon in the hands. The weapon state
// is read back from the skeleton itself: what hangs under "RightForeArmRoll"
// and "RightHand" is what she holds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "state/MenuTargets.h"

namespace vex {

class ThirdPersonCharacter;

class WeaponCarryManager : public Component, public WeaponButtons {
public:
    Ref<GameObject> buttonKill;
    Ref<GameObject> buttonCrossbowAim;
    Ref<GameObject> buttonRifle;
    int32_t dummyCounter = 0;  // switch cycle: 0 katana, 1 crossbow, 2 rifle
    bool refresh = true;

    void Start() override;

    void grapWeapon(GameObject* hit);
    void putWeaponOnBack(GameObject* hit);
    bool putWeaponOnHand(GameObject* hit);
    void unarmed();
    void switchWeapon_2_0();
    void putAllEquippedWeaponsOnBack();
    // "KATANA", "CROSSBOW", "RIFLE" or "NO_WEAPON".
    std::string updateCorrectAnimation();
    void showButtonKill() override;
    void showButtonAimCrossbow() override;
    void showButtonRifle() override;
    void hideAllActionButtons();
    void showHideAllCarriedWeaponsForAiming(bool curCondition);

    // For content bindings and scripts: the weapon by object name or path.
    void grapWeaponNamed(const std::string& objectName);

    // Back and hand poses (local position, Euler degrees) by weapon tag.
    struct Pose {
        Vector3 position;
        Vector3 euler;
    };
    static bool BackPose(const std::string& tag, Pose& out);
    static bool HandPose(const std::string& tag, Pose& out);

private:
    GameObject* player() const;
    ThirdPersonCharacter* motor() const;
    GameObject* weaponInHands() const;
    void log(const std::string& line) const;
};

}  // namespace vex
