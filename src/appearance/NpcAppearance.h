// How computer-controlled characters differ: AIPlaceObjects puts hair pieces
// on an NPC's head when it is created (by the flags set on the NPC, drawn at
// random for the Mercenaries soldiers); HeadPreset dresses a cut-off head
// with the dead NPC's eyes and a blood effect; GenerateRandomUniforms keeps
// re-dressing the avatar with random items (a show for menus and tests).
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace vex {

class Avatar;

class AIPlaceObjects : public Component {
public:
    /* FIELDS: templates (when unset, the piece of that name in the prefab "NpcHairPieces") */
    Ref<GameObject> aiHairStyle_1, aiHairStyle_2, aiHairStyle_3, aiHairStyle_4, aiHairStyle_5, aiHairStyle_6,
        aiHairStyle_7, aiHairStyle_8, aiHairStyle_9;
    Ref<GameObject> aiHairHairWingLeft, aiHairHairWingRight;
    Ref<GameObject> aiHairPonyTail, aiHairPonyTailLeft, aiHairPonyTailRight;

    /* FIELDS: flags */
    Color colorCustom{1, 1, 1, 1};
    bool hairStyle1 = false, hairStyle2 = false, hairStyle3 = false, hairStyle4 = false, hairStyle5 = false,
         hairStyle6 = false, hairStyle7 = false, hairStyle8 = false, hairStyle9 = false;
    bool customColor = false;
    bool hairStyle2_NoTwinTail = false, hairStyle2_OnlyRightTail = false, hairStyle2_OnlyLeftTail = false;
    bool hairStyle_PonyTailBackBig = false, hairStyle_PonyTailLeft = false, hairStyle_PonyTailRight = false,
         hairStyle_PonyTailLeftSmall = false, hairStyle_PonyTailRightSmall = false,
         hairStyle_PonyTailFrontSmall = false, hairStyle_PlaceHairWingLeft = false,
         hairStyle_PlaceHairWingRight = false;
    bool outfitSchoolgirl = false, outfitSchoolTeacher = false;

    /* STATE */
    Ref<GameObject> superParent;  // created at run time under the head: the holder of the pieces

    void Awake() override;

    // The soldiers' random hair: two draws, each after reseeding with the clock's millisecond.
    void generateRandomHair();
    // Places the hair when `t` is the "face".
    void doHair(Transform& t);
    // Hides the handcuffs and the tape unless the NPC starts tied up.
    void hideRestraints();
    // Copies `piece` (given `scale` first) under `holder` at the local pose; a
    // rotation is Euler radians about x, y, z, or none to keep the world rotation.
    GameObject* doRoutineForHair(GameObject* piece, GameObject* holder, const Vector3& scale, const Vector3& position,
                                 const Vector3& rotation);
    // The pieces placed under `superParent`, in placing order (for tests and tools).
    std::vector<GameObject*> placedPieces() const;

private:
    GameObject* templateOf(Ref<GameObject>& field, const char* name);
    void placeExtraPieces(GameObject* holder);
    GameObject* placePiece(GameObject* piece, GameObject* holder, const Vector3* scale, const Vector3& position,
                           const Vector3* rotation);
    void tint(GameObject& piece, bool childrenOnly);
    GameObject* pieces_ = nullptr;  // the scene's holder of the default templates
};

class HeadPreset : public Component {
public:
    Avatar* at = nullptr;  // the Avatar of "AvatarObjects2", found at start

    void Start() override;

private:
    Routine dressAfter(float seconds);
};

class GenerateRandomUniforms : public Component {
public:
    bool myStart = false;
    float mySpeed = 1.0f;
    std::vector<std::string> eyes, hair, panties, outfits;

    GenerateRandomUniforms();
    void Update() override;
    // One draw from each list, passed to the avatar (eyes, hair, underwear, outfit).
    void dressOnce();
    // The index a uniform draw in [0, L - 1] gives for a list of length L.
    static int DrawIndex(int length);

private:
    Routine show();
};

}  // namespace vex
