// NPC hair, cut-off heads and the random outfit show; see NpcAppearance.h.
#include "appearance/NpcAppearance.h"

#include <cmath>
#include <functional>

#include "appearance/Avatar.h"
#include "common/AllStaticMemberVariable.h"
#include "common/DontDestroyOnLoad.h"
#include "common/LoadingScene.h"
#include "npc/AI.h"
#include "platform/content/SceneFile.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/LogOnce.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"

namespace vex {

using S = AllStaticMemberVariable;

// The strings are the names the registry knows the fields by and are separate from the C++
// members, so renaming a member leaves its registered name as it was. The holder pointer pieces_
// is not registered; templateOf fills it at run time.
VEX_COMPONENT(AIPlaceObjects, Component) {
    t.field("aiHairStyle_1", &AIPlaceObjects::aiHairStyle_1);
    t.field("aiHairStyle_2", &AIPlaceObjects::aiHairStyle_2);
    t.field("aiHairStyle_3", &AIPlaceObjects::aiHairStyle_3);
    t.field("aiHairStyle_4", &AIPlaceObjects::aiHairStyle_4);
    t.field("aiHairStyle_5", &AIPlaceObjects::aiHairStyle_5);
    t.field("aiHairStyle_6", &AIPlaceObjects::aiHairStyle_6);
    t.field("aiHairStyle_7", &AIPlaceObjects::aiHairStyle_7);
    t.field("aiHairStyle_8", &AIPlaceObjects::aiHairStyle_8);
    t.field("aiHairStyle_9", &AIPlaceObjects::aiHairStyle_9);
    t.field("aiHairHairWingLeft", &AIPlaceObjects::aiHairHairWingLeft);
    t.field("aiHairHairWingRight", &AIPlaceObjects::aiHairHairWingRight);
    t.field("aiHairPonyTail", &AIPlaceObjects::aiHairPonyTail);
    t.field("aiHairPonyTailLeft", &AIPlaceObjects::aiHairPonyTailLeft);
    t.field("aiHairPonyTailRight", &AIPlaceObjects::aiHairPonyTailRight);
    t.field("colorCustom", &AIPlaceObjects::colorCustom);
    t.field("hairStyle1", &AIPlaceObjects::hairStyle1);
    t.field("hairStyle2", &AIPlaceObjects::hairStyle2);
    t.field("hairStyle3", &AIPlaceObjects::hairStyle3);
    t.field("hairStyle4", &AIPlaceObjects::hairStyle4);
    t.field("hairStyle5", &AIPlaceObjects::hairStyle5);
    t.field("hairStyle6", &AIPlaceObjects::hairStyle6);
    t.field("hairStyle7", &AIPlaceObjects::hairStyle7);
    t.field("hairStyle8", &AIPlaceObjects::hairStyle8);
    t.field("hairStyle9", &AIPlaceObjects::hairStyle9);
    t.field("customColor", &AIPlaceObjects::customColor);
    t.field("hairStyle2_NoTwinTail", &AIPlaceObjects::hairStyle2_NoTwinTail);
    t.field("hairStyle2_OnlyRightTail", &AIPlaceObjects::hairStyle2_OnlyRightTail);
    t.field("hairStyle2_OnlyLeftTail", &AIPlaceObjects::hairStyle2_OnlyLeftTail);
    t.field("hairStyle_PonyTailBackBig", &AIPlaceObjects::hairStyle_PonyTailBackBig);
    t.field("hairStyle_PonyTailLeft", &AIPlaceObjects::hairStyle_PonyTailLeft);
    t.field("hairStyle_PonyTailRight", &AIPlaceObjects::hairStyle_PonyTailRight);
    t.field("hairStyle_PonyTailLeftSmall", &AIPlaceObjects::hairStyle_PonyTailLeftSmall);
    t.field("hairStyle_PonyTailRightSmall", &AIPlaceObjects::hairStyle_PonyTailRightSmall);
    t.field("hairStyle_PonyTailFrontSmall", &AIPlaceObjects::hairStyle_PonyTailFrontSmall);
    t.field("hairStyle_PlaceHairWingLeft", &AIPlaceObjects::hairStyle_PlaceHairWingLeft);
    t.field("hairStyle_PlaceHairWingRight", &AIPlaceObjects::hairStyle_PlaceHairWingRight);
    t.field("outfitSchoolgirl", &AIPlaceObjects::outfitSchoolgirl);
    t.field("outfitSchoolTeacher", &AIPlaceObjects::outfitSchoolTeacher);
    t.field("superParent", &AIPlaceObjects::superParent);
}

VEX_COMPONENT(HeadPreset, Component) {}

// The key lists are registered fields, so dressOnce takes their size on each round instead of
// relying on the counts the constructor gives. dressOnce is registered as well, so one change of
// look can be asked for by name without starting the endless show.
VEX_COMPONENT(GenerateRandomUniforms, Component) {
    t.field("myStart", &GenerateRandomUniforms::myStart);
    t.field("mySpeed", &GenerateRandomUniforms::mySpeed);
    t.field("eyes", &GenerateRandomUniforms::eyes);
    t.field("hair", &GenerateRandomUniforms::hair);
    t.field("panties", &GenerateRandomUniforms::panties);
    t.field("outfits", &GenerateRandomUniforms::outfits);
    t.method("dressOnce", &GenerateRandomUniforms::dressOnce);
}

/* HAIR PIECES */

namespace {
// Rotation "A" and "B" of the placement table, radians about x, y, z.
const Vector3 kRotA(0.02776152f, 6.2491465f, 0.0004004862f);
// Components just below a full turn are small negative angles: 6.2445316 is about 357.8 degrees,
// the same as -2.2.
const Vector3 kRotB(0.062433377f, 6.2445316f, 6.266882f);

// The placement tables are in radians while setLocalEulerAngles takes degrees, so placePiece
// converts here. For example, 1.5707965 becomes 90.
Vector3 Degrees(const Vector3& radians) { return radians * (180.0f / 3.14159265358979f); }

// A null object or a child that is not there gives null, so callers can pass a lookup straight in
// and test only the result.
GameObject* ChildAt(GameObject* o, int i) {
    Transform* t = o ? o->transform().GetChild(i) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

bool IsMercenariesMap(const std::string& scene) {
    return scene == S::SCENE_NAME_MERCENARIES || scene == S::SCENE_NAME_MERCENARIES_MAP_2 ||
           scene == S::SCENE_NAME_MERCENARIES_MAP_3;
}
}  // namespace

// Returns the piece to copy for one field. A field that is already set wins over the default;
// otherwise the child with that name is taken from the shared holder and stored in the field,
// where doHair and placeExtraPieces later read it directly.
GameObject* AIPlaceObjects::templateOf(Ref<GameObject>& field, const char* name) {
    if (GameObject* set = field.get()) return set;
    // The default pieces live once per scene in an inactive holder.
    if (!pieces_) pieces_ = engine().FindAny("NpcHairPieces(Clone)");
    // The search above asks for the name with "(Clone)", the prefab is named without it. The two
    // must stay in step, or an existing holder is not found and another one is built.
    if (!pieces_) {
        pieces_ = Prefabs::Instantiate(engine(), "NpcHairPieces", Vector3(0), math::Identity());
        if (!pieces_) {
            LogOnce("AIPlaceObjects: the prefab \"NpcHairPieces\" is missing; NPCs get no hair pieces");
            return nullptr;
        }
        // Only the holder is switched off. The pieces keep their own active flags, so a copy
        // placed under an active head can show.
        pieces_->SetActive(false);
    }
    Transform* t = pieces_->transform().FindChild(name);
    // The field is filled only when the child exists. A missing piece leaves it empty, and
    // placePiece then skips it, so the NPC merely goes without that piece.
    if (t) field = &t->gameObject();
    return t ? &t->gameObject() : nullptr;
}

// The order matters. The templates are resolved first because doHair reads the fields without
// calling templateOf, and the random style is drawn before doHair because that is where the style
// flags are read.
void AIPlaceObjects::Awake() {
    struct Template {
        Ref<GameObject>* field;
        const char* name;
    } templates[] = {{&aiHairStyle_1, "aiHairStyle_1"},
                     {&aiHairStyle_2, "aiHairStyle_2"},
                     {&aiHairStyle_3, "aiHairStyle_3"},
                     {&aiHairStyle_4, "aiHairStyle_4"},
                     {&aiHairStyle_5, "aiHairStyle_5"},
                     {&aiHairStyle_6, "aiHairStyle_6"},
                     {&aiHairStyle_7, "aiHairStyle_7"},
                     {&aiHairStyle_8, "aiHairStyle_8"},
                     {&aiHairStyle_9, "aiHairStyle_9"},
                     {&aiHairHairWingLeft, "aiHairHairWingLeft"},
                     {&aiHairHairWingRight, "aiHairHairWingRight"},
                     {&aiHairPonyTail, "aiHairPonyTail"},
                     {&aiHairPonyTailLeft, "aiHairPonyTailLeft"},
                     {&aiHairPonyTailRight, "aiHairPonyTailRight"}};
    for (const Template& t : templates)
        if (GameObject* piece = templateOf(*t.field, t.name)) piece->setTag("Hair");  // copies inherit it
    if (IsMercenariesMap(LoadingScene::LoadingSceneName)) generateRandomHair();
    // The active transforms in hierarchy order, taken before any piece is added. Each
    // object's own flag is read: while a scene is being built the tree is not yet active.
    std::vector<Transform*> order;
    // Parents come before their children. An inactive object cuts off its whole branch, so a
    // "face" below it gets no hair even when its own flag is on.
    std::function<void(Transform&)> collect = [&](Transform& t) {
        if (!t.gameObject().activeSelf()) return;
        order.push_back(&t);
        for (Transform* c : t.children()) collect(*c);
    };
    collect(transform());
    // Hair goes on at the "face"; the restraints are hidden once for the whole body
    // afterwards (hiding is the same at every object, and each would walk the body).
    for (Transform* t : order) doHair(*t);
    // The list is empty only when the NPC's own object is inactive; its restraints are then left
    // as they are.
    if (!order.empty()) hideRestraints();
}

// Draws a main style (a) and an extra (b) by switching on flags that doHair and placeExtraPieces
// read later. With a=0, b=3 the NPC gets style 1 plus the left and right tails; with a=0, b=0 it
// gets style 1 plus the big back tail; with b=1 it gets the main style alone.
void AIPlaceObjects::generateRandomHair() {
    Random::InitState(Clock::Millisecond());
    const int a = Random::Range(0, 9);
    // Only this style flag is cleared before the draw. Other flags that are already set stay on
    // and add their pieces to the drawn ones. The draw a=8 switches this one on again.
    hairStyle9 = false;
    customColor = true;
    Random::InitState(Clock::Millisecond());
    const int b = Random::Range(0, 6);
    // This pair of draws gives style 2 without the two separate tails, so it must return before
    // they are switched on.
    if (b == 3 && a == 1) {
        hairStyle2 = true;
        return;
    }
    if (b == 3) {
        hairStyle_PonyTailLeft = true;
        hairStyle_PonyTailRight = true;
    } else if (b == 0) {
        hairStyle_PonyTailBackBig = true;
    }
    // The table is indexed by the draw, so its length has to match the range of a, 0 to 8. Draws 1
    // and 3 both lead to hairStyle2, and hairStyle4 is not reachable from here.
    bool* const byDraw[] = {&hairStyle1, &hairStyle2, &hairStyle3, &hairStyle2, &hairStyle5,
                            &hairStyle6, &hairStyle7, &hairStyle8, &hairStyle9};
    *byDraw[a] = true;
}

// Called for each collected transform, but acts only on one named "face". The hair holder becomes
// a sibling of the face under the head, so the hair follows the head and can be taken along with
// it as one object.
void AIPlaceObjects::doHair(Transform& t) {
    if (t.gameObject().name() == "face") {
        Transform* head = t.parent();
        // A body that already brings its hair root keeps it: two would make two heads when it is cut off.
        Transform* existing = head ? head->FindChild("SuperParent") : nullptr;
        // A reused holder keeps its own pose and children. A new one is zeroed below, so that the
        // table's positions count from the head's origin.
        GameObject* holder = existing ? &existing->gameObject() : engine().CreateGameObject("SuperParent", head);
        if (!existing) {
            holder->transform().setLocalPosition(Vector3(0));
            holder->transform().setLocalRotation(math::Identity());
        }
        // placedPieces reads this reference. Should a body have several active "face" objects, the
        // last one visited decides which holder it reports.
        superParent = holder;
        // A row applies when both its outfit flag and its style flag are set. The teacher outfit
        // has rows for styles 1 and 2 only: with outfitSchoolTeacher and hairStyle5 alone, no row
        // matches, and the extra pieces are left out too, since they are placed from
        // doRoutineForHair.
        struct Row {
            bool outfit, style;
            Ref<GameObject>* piece;
            Vector3 scale, position, rotation;
        } rows[] = {
            {outfitSchoolgirl, hairStyle1, &aiHairStyle_1, {4.65f, 4.2f, 4.1f}, {0, 0, 0}, kRotA},
            {outfitSchoolgirl, hairStyle2, &aiHairStyle_2, {4.4f, 4.2f, 4.2f}, {0, 0, 0}, kRotA},
            {outfitSchoolgirl, hairStyle3, &aiHairStyle_3, {4.5f, 4.3f, 4.1f}, {0, 0, 0}, kRotB},
            {outfitSchoolgirl, hairStyle4, &aiHairStyle_4, {4.5f, 4.3f, 4.1f}, {0, 0, 0}, kRotB},
            {outfitSchoolgirl, hairStyle5, &aiHairStyle_5, {4.5f, 4.3f, 4.1f}, {0, -0.0215f, 0}, kRotB},
            {outfitSchoolgirl, hairStyle6, &aiHairStyle_6, {4.5f, 4.3f, 4.1f}, {0, -0.0215f, 0}, kRotB},
            {outfitSchoolgirl, hairStyle7, &aiHairStyle_7, {4.5f, 4.3f, 4.1f}, {0, 0, -0.01f}, kRotB},
            {outfitSchoolgirl, hairStyle8, &aiHairStyle_8, {4.2f, 4.3f, 4.1f}, {0, 0, -0.01f}, kRotB},
            {outfitSchoolgirl, hairStyle9, &aiHairStyle_9, {0.4f, 0.4f, 0.4f}, {-0.0212f, -1.4608f, -0.0814f}, kRotB},
            {outfitSchoolTeacher, hairStyle1, &aiHairStyle_1, {4.88f, 4.200015f, 4.100015f}, {0, 0, 0}, kRotA},
            {outfitSchoolTeacher, hairStyle2, &aiHairStyle_1, {4.260015f, 4.62f, 4.200015f}, {0, 0, 0}, kRotA},
        };
        // The search does not stop at the first match. Two matching rows place two main pieces and
        // run the extra pieces twice, so one outfit flag with one style flag is what gives a
        // single set of hair.
        for (Row& r : rows)
            if (r.outfit && r.style) doRoutineForHair(r.piece->get(), holder, r.scale, r.position, r.rotation);
    }
}

void AIPlaceObjects::hideRestraints() {
    // Restraints stay only on NPCs that start tied up.
    if (AI* ai = GetComponent<AI>()) {
        const ThirdPersonCharacter* m = GetComponent<ThirdPersonCharacter>();
        // An NPC without a ThirdPersonCharacter counts as not tied up, so its cuffs are hidden.
        // Any one of the three tied states is enough to keep them.
        if (!(m && (m->m_TiedUpStanding || m->m_TiedUp || m->m_TiedSitPoseLegSpread))) {
            ai->hideHandcuffsInit();
            ai->hideLegCuffsInit();
        }
    }
}

// Copies a template under the holder and returns the copy, or null when the template, the holder
// or the copy is missing. A null scale keeps the template's current scale; a null rotation keeps
// the unrotated world pose the copy was made with.
GameObject* AIPlaceObjects::placePiece(GameObject* piece, GameObject* holder, const Vector3* scale,
                                       const Vector3& position, const Vector3* rotation) {
    if (!piece || !holder) return nullptr;
    // The scale is written to the shared template and the copy takes it from there. It stays on
    // the template afterwards, so a piece used at several sizes, like the left pony tail at 1 and
    // 0.3, needs its scale passed each time.
    if (scale) piece->transform().setLocalScale(*scale);
    // Made with no rotation, then parented keeping its world rotation.
    GameObject* copy = engine().Instantiate(*piece, holder->transform().position(), math::Identity());
    if (!copy) return nullptr;
    copy->transform().SetParent(&holder->transform(), true);
    // Position and rotation are relative to the holder, so they must be set after SetParent, which
    // recalculates the local pose to keep the world one.
    copy->transform().setLocalPosition(position);
    if (rotation) copy->transform().setLocalEulerAngles(Degrees(*rotation));
    return copy;
}

// Places the main piece, trims its tails, colours it and then adds the extra pieces. If the main
// piece cannot be placed it returns early, and no extras follow.
GameObject* AIPlaceObjects::doRoutineForHair(GameObject* piece, GameObject* holder, const Vector3& scale,
                                             const Vector3& position, const Vector3& rotation) {
    GameObject* copy = placePiece(piece, holder, &scale, position, &rotation);
    if (!copy) return nullptr;
    auto tintChild = [&](int i) {
        if (GameObject* c = ChildAt(copy, i))
            if (auto* r = c->GetComponent<MeshRenderer>())
                for (Material& m : r->materials) m.color = colorCustom;
    };
    // The tails are picked before any goes: outside a frame removal is immediate and shifts the indices.
    GameObject* tail3 = ChildAt(copy, 3);
    GameObject* tail4 = ChildAt(copy, 4);
    // The three remaining children get colorCustom here even when customColor is off. The tail
    // pointers are cleared afterwards so that the two checks below cannot destroy the same object
    // again.
    if (hairStyle2_NoTwinTail) {
        for (int i = 0; i < 3; ++i) tintChild(i);
        if (tail3) engine().Destroy(tail3);
        if (tail4) engine().Destroy(tail4);
        tail3 = tail4 = nullptr;
    }
    // Child 3 goes for the left-only flag and child 4 for the right-only flag, so setting both
    // removes both. The flags act on whichever main piece was placed, and a piece with fewer
    // children is left alone.
    if (hairStyle2_OnlyLeftTail && tail3) {
        engine().Destroy(tail3);
        tail3 = nullptr;
    }
    if (hairStyle2_OnlyRightTail && tail4) engine().Destroy(tail4);
    // Only the children are coloured; a renderer on the root of the main piece keeps its own
    // colour.
    if (customColor) tint(*copy, true);
    placeExtraPieces(holder);
    return copy;
}

// The extras are hung on the holder beside the main piece, not below it. The tails take
// colorCustom whether or not customColor is set, while the wings keep their own materials.
void AIPlaceObjects::placeExtraPieces(GameObject* holder) {
    const Vector3 one(1), small(0.3f), front(0.2f), wing(4.0f);
    // These are radians too: wingRot turns by about 270 degrees about x, leftRot by 7.5 about x
    // and 90 about y.
    const Vector3 wingRot(4.7127347f, 0, 0), leftRot(0.13089973f, 1.5707965f, 0.063355505f),
        rightRot(6.172706f, 1.5707965f, 0.06335547f), side(0, 1.5707965f, 0), frontRot(0, 0.23265238f, 0), none(0);
    // The left wing keeps its template's scale and gets no rotation of its own; the right wing is
    // given both.
    if (hairStyle_PlaceHairWingLeft) placePiece(aiHairHairWingLeft.get(), holder, nullptr, Vector3(0), nullptr);
    if (hairStyle_PlaceHairWingRight) placePiece(aiHairHairWingRight.get(), holder, &wing, Vector3(0), &wingRot);
    struct Extra {
        bool on;
        Ref<GameObject>* piece;
        Vector3 scale, position, rotation;
    } extras[] = {
        {hairStyle_PonyTailBackBig, &aiHairPonyTail, one, {0.005f, -3.963f, 0.139f}, none},
        {hairStyle_PonyTailLeft, &aiHairPonyTailLeft, one, {-0.3628f, -3.9042f, -0.2446f}, leftRot},
        {hairStyle_PonyTailRight, &aiHairPonyTailRight, one, {0.283f, -3.915f, -0.227f}, rightRot},
        {hairStyle_PonyTailLeftSmall, &aiHairPonyTailLeft, small, {0.0096f, -1.1f, 0.0728f}, side},
        {hairStyle_PonyTailRightSmall, &aiHairPonyTailRight, small, {-0.0104f, -1.1f, 0.0728f}, side},
        {hairStyle_PonyTailFrontSmall, &aiHairPonyTailRight, front, {0.0196f, -0.6589f, 0.0514f}, frontRot},
    };
    // The entries do not exclude each other: a normal and a small tail on the same side are both
    // placed, from the same template at different scales.
    for (Extra& e : extras)
        if (e.on)
            if (GameObject* copy = placePiece(e.piece->get(), holder, &e.scale, e.position, &e.rotation))
                tint(*copy, false);
}

// Goes one level deep: grandchildren keep their colour, and objects without a MeshRenderer are
// passed over. Every material slot of a painted object gets the colour.
void AIPlaceObjects::tint(GameObject& piece, bool childrenOnly) {
    auto paint = [&](GameObject& o) {
        if (auto* r = o.GetComponent<MeshRenderer>())
            for (Material& m : r->materials) m.color = colorCustom;
    };
    if (!childrenOnly) paint(piece);
    for (Transform* c : piece.transform().children()) paint(c->gameObject());
}

// Empty until doHair has found a face, or once the holder is gone. Children that a reused holder
// already had are listed as well. The pointers are only good while those pieces exist.
std::vector<GameObject*> AIPlaceObjects::placedPieces() const {
    std::vector<GameObject*> out;
    if (GameObject* holder = superParent.get())
        for (Transform* c : holder->transform().children()) out.push_back(&c->gameObject());
    return out;
}

/* CUT-OFF HEAD */

void HeadPreset::Start() {
    // Without the avatar the later dressing is not started either, so the hair is not straightened
    // and no splatter is added.
    at = FindComponent<Avatar>(engine(), "AvatarObjects2");
    if (!at) {
        LogOnce("HeadPreset: no Avatar on \"AvatarObjects2\"; the cut-off head keeps its look");
        return;
    }
    // The head's own renderer is preferred; the search through its children also takes inactive
    // ones.
    MeshRenderer* r = GetComponent<MeshRenderer>();
    if (!r) r = GetComponentInChildren<MeshRenderer>(true);
    if (r && !r->materials.empty()) r->materials[0].mainTexture = at->texturesTransparent.transparent;
    StartCoroutine(dressAfter(0.05f));
}

// Finishes the head after a short wait: face and hair pose, eye texture, then the splatter at the
// neck. Child 0 is used as the neck and child 1 as the eyes, so the child order of the head object
// must be kept.
Routine HeadPreset::dressAfter(float seconds) {
    co_await WaitSeconds(seconds);
    if (GameObject* eyes = ChildAt(&gameObject(), 1)) {
        eyes->transform().setLocalRotation(math::Identity());
        eyes->transform().setLocalPosition(Vector3(0, 3.618f, 0));
        // The dead NPC's hair came along with the world pose her head had; it goes on
        // the straightened face, so it sits on the head the way it sat on her.
        if (Transform* hair = transform().FindChild("SuperParent")) {
            // Copying the local position works because the eyes and the hair holder share the same
            // parent; both end at (0, 3.618, 0).
            hair->setLocalPosition(eyes->transform().localPosition());
            hair->setLocalRotation(math::Identity());
        }
    }
    MeshRenderer* r = GetComponent<MeshRenderer>();
    if (!r) r = GetComponentInChildren<MeshRenderer>(true);
    // The eye texture goes in the second material slot, so a renderer with fewer than two is
    // skipped. The static is read after the wait, so a value set in the meantime is the one used.
    if (r && r->materials.size() > 1) r->materials[1].mainTexture = S::curEyeTextureForHead;
    GameObject* splatter = engine().Find("MySplatterNoDrops");
    GameObject* neck = ChildAt(&gameObject(), 0);
    // The splatter is optional: if its source or the neck is absent, the head keeps the look it
    // has by now.
    if (!splatter || !neck) co_return;
    GameObject* copy = engine().Instantiate(*splatter, neck->transform().position(), math::Identity());
    if (!copy) co_return;
    if (auto* ps = copy->GetComponent<ParticleSystem>()) ps->setEmission(true);
    // Emission and this removal touch only the copy; the source object stays as it was for the
    // next head.
    if (auto* keep = copy->GetComponent<DontDestroyOnLoad>()) engine().Destroy(keep);
    // The pose is set after parenting because its values are local to the head; they replace the
    // neck position the copy was made at. The angles are already in degrees and need no
    // conversion.
    copy->transform().SetParent(&transform(), false);
    copy->transform().setLocalPosition(Vector3(0, 3.12f, 0));
    copy->transform().setLocalScale(Vector3(1));
    copy->transform().setLocalEulerAngles(Vector3(90.0f, 0, 0));
}

/* RANDOM OUTFIT SHOW */

GenerateRandomUniforms::GenerateRandomUniforms()
    : eyes{"LENSE_BLUE", "LENSE_RED",   "LENSE_PINK",  "LENSE_ORANGE",   "LENSE_PURPLE", "LENSE_YELLOW",
           "LENSE_TEAL", "LENSE_WHITE", "LENSE_BLACK", "LENSE_DARKBLUE", "LENSE_GREEN"},
      hair{"HAIR_TEAL",   "HAIR_BLUE",  "HAIR_CRIMSON", "HAIR_ORANGE", "HAIR_PINK",
           "HAIR_VIOLET", "HAIR_BLACK", "HAIR_WHITE",   "HAIR_GREEN"},
      panties{"PANTY_WHITE",    "PANTY_STRIPE_TEAL_WHITE", "PANTY_BLACK",  "PANTY_PINK",      "PANTY_GREEN",
              "PANTY_DARK_RED", "PANTY_CRIMSON",           "PANTY_YELLOW", "PANTY_DARK_BLUE", "PANTY_GREY",
              "PANTY_BLUE"},
      outfits{"UNIFORM_BLUE_RIBBON_RED",
              "UNIFORM_BLUE_RIBBON_WHITE",
              "UNIFORM_CRIMSON_RIBBON_BLACK",
              "UNIFORM_CRIMSON_RIBBON_WHITE",
              "UNIFORM_BLACK_RIBBON_RED",
              "UNIFORM_BLACK_RIBBON_WHITE",
              "UNIFORM_WHITE_RIBBON_RED",
              "UNIFORM_WHITE_RIBBON_BLACK",
              "UNIFORM_CAMOUFLAGE",
              "UNIFORM_SUMMER_SAILOR_WHITE_RIBBON_RED",
              "UNIFORM_SUMMER_SAILOR_GREEN_RIBBON_BLACK",
              "UNIFORM_SUMMER_SAILOR_WHITE_RIBBON_BLACK",
              "UNIFORM_SUMMER_SAILOR_BLACK_RIBBON_WHITE",
              "UNIFORM_SUMMER_SAILOR_MIDNIGHT_BLACK",
              "UNIFORM_SUMMER_SAILOR_CAMOUFLAGE",
              "UNIFORM_WINTER_BLAZER_FLAWN_RED",
              "UNIFORM_WINTER_BLAZER_TEAL_WHITE",
              "UNIFORM_WINTER_BLAZER_PURPLE_BLACK",
              "UNIFORM_WINTER_BLAZER_RED_BLACK",
              "UNIFORM_WINTER_BLAZER_GREEN_BLACK",
              "UNIFORM_WINTER_BLAZER_BLUE_BLACK",
              "UNIFORM_WINTER_BLAZER_BLUE_WHITE",
              "UNIFORM_WINTER_BLAZER_BLACK_RED",
              "UNIFORM_WINTER_BLAZER_MIDNIGHT_BLACK",
              "UNIFORM_WINTER_BLAZER_CAMOUFLAGE",
              "UNIFORM_SUMMER_BLAZER_YELLOW_RED",
              "UNIFORM_SUMMER_BLAZER_CAMOUFLAGE"} {}

// Gives an index into a list of this length, or -1 for an empty one, which dressOnce skips. For
// length 11 the draw lies between 0 and 10, and 3.7 becomes 3; for length 1 the result is 0.
int GenerateRandomUniforms::DrawIndex(int length) {
    if (length <= 0) return -1;
    return static_cast<int>(std::floor(Random::Range(0.0f, static_cast<float>(length - 1))));
}

// myStart works as a trigger: it is cleared before the show begins, so the next frames do not
// start it again. Setting it once more starts a second show beside the first, since nothing here
// stops a running one.
void GenerateRandomUniforms::Update() {
    if (!myStart) return;
    myStart = false;
    StartCoroutine(show());
}

// Passes one key from each list to the avatar. The avatar is looked up on each call, so when it is
// absent this round does nothing and the show can still carry on.
void GenerateRandomUniforms::dressOnce() {
    auto* avatar = FindComponent<Avatar>(engine(), "AvatarObjects2");
    if (!avatar) return;
    for (const std::vector<std::string>* list : {&eyes, &hair, &panties, &outfits}) {
        const int i = DrawIndex(static_cast<int>(list->size()));
        if (i >= 0) avatar->updateCustomizationDetail((*list)[static_cast<size_t>(i)]);
    }
}

Routine GenerateRandomUniforms::show() {
    // A larger mySpeed makes the show slower: 10 waits 3 seconds. The value is read anew each
    // round, so a change takes effect from the next wait.
    co_await WaitSeconds(mySpeed * 0.3f);
    dressOnce();
    // Each round starts the next one and then ends itself, so the show repeats without a stop
    // condition of its own.
    StartCoroutine(show());
}

}  // namespace vex
