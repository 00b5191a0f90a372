// Weapon carrying: picking up onto the back, taking into the hands, the switch
// cycle, putting away, and reading the in-hand state back from the skeleton.
#include "player/WeaponCarryManager.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"
#include "player/WeaponPickUp.h"
#include "presentation/AudioManagerArchive.h"

namespace vex {

using S = AllStaticMemberVariable;

// Moves weapons between the world, the player's back and her hands, and keeps flags and buttons in
// step. The S::equipped references record what is carried, on the back or in the hands;
// updateCorrectAnimation rebuilds the other weapon flags from what hangs on the arm bones. A
// pick-up runs from grapWeapon to putWeaponOnBack and back through grapWeapon into
// updateCorrectAnimation. switchWeapon_2_0 first clears the hands, then calls putWeaponOnHand for
// the next carried kind. In the registration below, "grapWeapon" means grapWeaponNamed, which
// takes an object name.
VEX_COMPONENT(WeaponCarryManager, Component) {
    t.field("buttonKill", &WeaponCarryManager::buttonKill);
    t.field("buttonCrossbowAim", &WeaponCarryManager::buttonCrossbowAim);
    t.field("buttonRifle", &WeaponCarryManager::buttonRifle);
    t.field("dummyCounter", &WeaponCarryManager::dummyCounter);
    t.field("refresh", &WeaponCarryManager::refresh);
    t.method("grapWeapon", &WeaponCarryManager::grapWeaponNamed);
    t.method("unarmed", &WeaponCarryManager::unarmed);
    t.method("switchWeapon_2_0", &WeaponCarryManager::switchWeapon_2_0);
    t.method("putAllEquippedWeaponsOnBack", &WeaponCarryManager::putAllEquippedWeaponsOnBack);
    t.method("updateCorrectAnimation", &WeaponCarryManager::updateCorrectAnimation);
    t.method("showButtonKill", &WeaponCarryManager::showButtonKill);
    t.method("showButtonAimCrossbow", &WeaponCarryManager::showButtonAimCrossbow);
    t.method("showButtonRifle", &WeaponCarryManager::showButtonRifle);
    t.method("hideAllActionButtons", &WeaponCarryManager::hideAllActionButtons);
    t.method("showHideAllCarriedWeaponsForAiming", &WeaponCarryManager::showHideAllCarriedWeaponsForAiming);
}

namespace {
// The first descendant of `root` with this name (depth-first, inactive included).
GameObject* Descendant(GameObject* root, const std::string& name) {
    // Accepting null lets callers pass player() straight in; a missing player then looks the same
    // as a missing bone.
    if (!root) return nullptr;
    Transform* t = root->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

void StripBody(GameObject& weapon, Engine& engine) {
    WeaponPickUp::SetArmed(weapon, false);
    if (auto* body = weapon.GetComponent<Rigidbody>()) {
        body->setEnabled(false);  // out of the world at once, gone at the end of the frame
        engine.Destroy(body);
    }
    if (auto* box = weapon.GetComponent<BoxCollider>()) {
        box->setEnabled(false);
        engine.Destroy(box);
    }
}

void Attach(GameObject& weapon, Transform& parent, const WeaponCarryManager::Pose& pose) {
    weapon.transform().SetParent(&parent, false);
    weapon.transform().setLocalPosition(pose.position);
    weapon.transform().setLocalRotation(math::Euler(pose.euler));
}

void PlayPickUpSound(Engine& engine) {
    if (auto* audio = FindComponent<AudioManagerArchive>(engine, "AudioManager")) audio->playPickUpObjectSound();
}
}  // namespace

// Offsets are relative to the parent of Spine1, where putWeaponOnBack attaches the weapon. An
// unknown tag returns false and leaves the pose untouched, so the caller must test the result
// before using it.
bool WeaponCarryManager::BackPose(const std::string& tag, Pose& out) {
    if (tag == "Weapon")
        out = {{-0.012f, -0.001f, -0.125f}, {72.7317f, 288.3027f, 269.2f}};
    else if (tag == "WeaponCrossbow")
        out = {{-0.067f, 0.565f, -0.278f}, {72.7317f, 288.3027f, 269.2f}};
    else if (tag == "WeaponRifle")
        out = {{-0.0517f, 0.19f, -0.1808f}, {80.9f, 280.0f, 201.0f}};
    else
        return false;
    return true;
}

// The katana's numbers are relative to the parent of RightHand, the other two to RightHand itself,
// so a pose and the bone chosen in putWeaponOnHand have to change together.
bool WeaponCarryManager::HandPose(const std::string& tag, Pose& out) {
    if (tag == "Weapon")
        out = {{0.24f, -0.005f, 0.331f}, {0.0f, 20.72f, 0.0f}};
    else if (tag == "WeaponCrossbow")
        out = {{-0.1553f, -0.0235f, -0.0409f}, {0.0f, 90.0f, 90.0f}};
    else if (tag == "WeaponRifle")
        out = {{0.1361f, -0.0215f, -0.101f}, {0.0f, 90.0f, 90.0f}};
    else
        return false;
    return true;
}

void WeaponCarryManager::Start() {
    if (GameObject* b = buttonCrossbowAim.get()) b->SetActive(false);
}

GameObject* WeaponCarryManager::player() const { return engine().Find("Player"); }

ThirdPersonCharacter* WeaponCarryManager::motor() const {
    GameObject* p = player();
    return p ? p->GetComponent<ThirdPersonCharacter>() : nullptr;
}

void WeaponCarryManager::log(const std::string& line) const {
    if (S::doGlobaloutput) Log::Line(line);
}

void WeaponCarryManager::hideAllActionButtons() {
    for (Ref<GameObject>* b : {&buttonKill, &buttonCrossbowAim, &buttonRifle})
        if (GameObject* o = b->get()) o->SetActive(false);
}

void WeaponCarryManager::showButtonKill() {
    hideAllActionButtons();
    if (GameObject* o = buttonKill.get()) o->SetActive(true);
}

void WeaponCarryManager::showButtonAimCrossbow() {
    hideAllActionButtons();
    if (GameObject* o = buttonCrossbowAim.get()) o->SetActive(true);
}

void WeaponCarryManager::showButtonRifle() {
    hideAllActionButtons();
    if (GameObject* o = buttonRifle.get()) o->SetActive(true);
}

void WeaponCarryManager::grapWeapon(GameObject* hit) {
    if (!hit) return;
    const std::string& tag = hit->tag();
    // Each kind is taken only while its S::equipped reference is empty, so a second katana stays
    // where it lies. The flags and button are refreshed in any case, also for an unknown tag.
    if (tag == "Weapon" && !S::equippedKatana) {
        log("putWeaponOnBack");
        putWeaponOnBack(hit);
    } else if ((tag == "WeaponCrossbow" && !S::equippedCrossbow) || (tag == "WeaponRifle" && !S::equippedRifle)) {
        putWeaponOnBack(hit);
    }
    updateCorrectAnimation();
}

void WeaponCarryManager::grapWeaponNamed(const std::string& objectName) { grapWeapon(engine().Find(objectName)); }

void WeaponCarryManager::putWeaponOnBack(GameObject* hit) {
    if (!hit) return;
    log(hit->tag());
    GameObject* spine = Descendant(player(), "Spine1");
    if (!spine) return;  // no skeleton: the operation ends here
    // Done after the skeleton check, so a weapon that cannot be attached keeps its physics and
    // stays in the world.
    StripBody(*hit, engine());
    Transform* back = spine->transform().parent();
    ThirdPersonCharacter* character = motor();
    const std::string tag = hit->tag();
    Pose pose;
    if (back && BackPose(tag, pose)) {
        Attach(*hit, *back, pose);
        if (tag == "Weapon") {
            log("Katana");
            // This flag and the boolKirelHas one last just until grapWeapon below reaches
            // updateCorrectAnimation, which clears them and sets them again for a weapon in the
            // hands alone. For a weapon on the back, the S::equipped reference is what remains.
            if (character) character->m_EquippedWithKatana = true;
            S::boolKirelHasKatanaEquipped = true;
            S::equippedKatana = hit;
        } else if (tag == "WeaponCrossbow") {
            if (character) character->m_Crossbow = true;
            S::boolKirelHasCrossbowEquipped = true;
            S::equippedCrossbow = hit;
        } else {
            if (character) character->m_Crossbow = true;
            S::boolKirelHasRifleEquipped = true;
            S::equippedRifle = hit;
        }
    }
    // The reference for this kind must be set by now. grapWeapon then skips its pick-up branch and
    // goes on to updateCorrectAnimation; with an empty reference the two methods would call each
    // other again and again.
    grapWeapon(hit);
    PlayPickUpSound(engine());
}

bool WeaponCarryManager::putWeaponOnHand(GameObject* hit) {
    // Expects free hands: nothing here removes a weapon already held, and switchWeapon_2_0 puts
    // that one on the back first.
    if (!hit) return false;
    GameObject* hand = Descendant(player(), "RightHand");
    if (!hand) return false;
    StripBody(*hit, engine());
    ThirdPersonCharacter* character = motor();
    const std::string tag = hit->tag();
    Pose pose;
    if (!HandPose(tag, pose)) {
        PlayPickUpSound(engine());
        return false;
    }
    if (tag == "Weapon") {
        // The katana hangs on the forearm, not the hand. updateCorrectAnimation and weaponInHands
        // look for it under RightForeArmRoll, so the parent of RightHand has to be that bone for
        // them to find it.
        Transform* forearm = hand->transform().parent();
        if (!forearm) return false;
        Attach(*hit, *forearm, pose);
        if (character) character->m_EquippedWithKatana = true;
        S::boolKirelHasKatanaEquipped = true;
        S::equippedKatana = hit;
    } else {
        Attach(*hit, hand->transform(), pose);
        // Crossbow and rifle share this flag on the character; the S flags tell them apart. The
        // action button is not changed here, that is left to updateCorrectAnimation.
        if (character) character->m_Crossbow = true;
        if (tag == "WeaponCrossbow") {
            S::boolKirelHasCrossbowEquipped = true;
            S::equippedCrossbow = hit;
        } else {
            S::boolKirelHasRifleEquipped = true;
            S::equippedRifle = hit;
        }
    }
    return true;
}

std::string WeaponCarryManager::updateCorrectAnimation() {
    ThirdPersonCharacter* character = motor();
    // Everything is cleared before the search, so a weapon that has left the hands cannot leave a
    // flag behind. This also ends aiming on the character. With a katana on the back and a
    // crossbow under RightHand, the outcome is m_Crossbow true, m_EquippedWithKatana false and
    // "CROSSBOW".
    if (character) character->m_CrossbowAim = character->m_Crossbow = character->m_EquippedWithKatana = false;
    S::boolKirelHasKatanaEquipped = S::boolKirelHasCrossbowEquipped = S::boolKirelHasRifleEquipped = false;
    std::string result;
    if (GameObject* p = player()) {
        p->ForEachDescendant([&](GameObject& bone) {
            // A return leaves just the current visit, so this test makes the first weapon found
            // win and turns the remaining visits into no-ops.
            if (!result.empty()) return;
            if (bone.name() == "RightForeArmRoll") {
                for (Transform* c : bone.transform().children())
                    if (c->gameObject().tag() == "Weapon") {
                        if (character) character->m_EquippedWithKatana = true;
                        S::boolKirelHasKatanaEquipped = true;
                        showButtonKill();
                        result = "KATANA";
                        return;
                    }
            } else if (bone.name() == "RightHand") {
                for (Transform* c : bone.transform().children()) {
                    const std::string& tag = c->gameObject().tag();
                    if (tag == "WeaponCrossbow") {
                        if (character) character->m_Crossbow = true;
                        S::boolKirelHasCrossbowEquipped = true;
                        showButtonAimCrossbow();
                        result = "CROSSBOW";
                        return;
                    }
                    if (tag == "WeaponRifle") {
                        if (character) character->m_Crossbow = true;
                        S::boolKirelHasRifleEquipped = true;
                        showButtonRifle();
                        result = "RIFLE";
                        return;
                    }
                }
            }
        });
    }
    if (!result.empty()) return result;
    showButtonKill();
    return "NO_WEAPON";
}

GameObject* WeaponCarryManager::weaponInHands() const {
    GameObject* found = nullptr;
    if (GameObject* p = player())
        p->ForEachDescendant([&](GameObject& bone) {
            if (bone.name() == "RightForeArmRoll") {
                for (Transform* c : bone.transform().children())
                    if (c->gameObject().tag() == "Weapon") {
                        log("grapWeapon(t); Weapon");
                        found = &c->gameObject();
                    }
            } else if (bone.name() == "RightHand") {
                for (Transform* c : bone.transform().children()) {
                    const std::string& tag = c->gameObject().tag();
                    if (tag == "WeaponCrossbow" || tag == "WeaponRifle" || tag == "Mop") found = &c->gameObject();
                }
            }
        });
    return found;
}

void WeaponCarryManager::putAllEquippedWeaponsOnBack() {
    if (GameObject* weapon = weaponInHands()) putWeaponOnBack(weapon);
}

void WeaponCarryManager::unarmed() {
    // Needed for empty hands, where the next call does nothing; with a weapon in them the button
    // is set again through updateCorrectAnimation.
    showButtonKill();
    putAllEquippedWeaponsOnBack();
}

void WeaponCarryManager::switchWeapon_2_0() {
    // Tries one kind per pass, starting at dummyCounter, until a carried one is found. With just a
    // rifle and a counter of 0, the passes for 0 and 1 find nothing, the pass for 2 takes the
    // rifle, and the counter wraps to 0. With nothing carried the loop is not entered, which also
    // keeps it from spinning.
    while (S::equippedKatana || S::equippedCrossbow || S::equippedRifle) {
        refresh = true;
        putAllEquippedWeaponsOnBack();
        S::boolKirelHasKatanaEquipped = S::boolKirelHasCrossbowEquipped = S::boolKirelHasRifleEquipped = false;
        if (dummyCounter == 0 && S::equippedKatana) {
            log("EQUIP KATANA");
            // Cleared before the attempt, so the loop ends even when putWeaponOnHand fails for
            // want of a hand bone.
            refresh = false;
            putWeaponOnHand(S::equippedKatana.get());
        } else if (dummyCounter == 1 && S::equippedCrossbow) {
            log("EQUIP CROSSBOW");
            refresh = false;
            putWeaponOnHand(S::equippedCrossbow.get());
        } else if (dummyCounter == 2 && S::equippedRifle) {
            log("EQUIP RIFLE");
            refresh = false;
            putWeaponOnHand(S::equippedRifle.get());
        }
        dummyCounter = dummyCounter >= 2 ? 0 : dummyCounter + 1;
        if (!refresh) break;
    }
}

void WeaponCarryManager::showHideAllCarriedWeaponsForAiming(bool curCondition) {
    // Works on the carried references, so it covers weapons on the back and in the hands alike,
    // and nothing is re-parented.
    for (Ref<GameObject>* w : {&S::equippedKatana, &S::equippedCrossbow, &S::equippedRifle})
        if (GameObject* o = w->get()) o->SetActive(curCondition);
}

}  // namespace vex
