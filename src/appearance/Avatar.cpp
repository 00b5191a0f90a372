// The avatar's key-to-texture mapping and the player's cuts; see Avatar.h.
#include "appearance/Avatar.h"

#include <array>

#include "appearance/ItemKeys.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedBody.h"
#include "platform/content/SceneFile.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Assert.h"
#include "platform/core/LogOnce.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "state/SaveGame.h"

namespace vex {

// Turns an item key into a texture on the player's or the cat's mesh and reports the choice to the
// SaveGame. updateCustomizationDetail finds the meshes, has mapKey resolve the key into a part,
// cut, slot and texture, applies that and then records it. Which of the player's four models is
// active is the shared state: getCurrentAnimator reads the cut from it, so switchAvatar has to run
// before the mesh of a new outfit is looked up. Keys and textures are paired purely by position,
// so the item table and the field lists must keep the same order.
#define VEX_TEX(Holder, name) \
    { #name, &Holder::name }

// The order of the entries is data: NthTexture takes the entry at the key's position in the item
// table, so the third key of this cut gets schoolwear_000_m_Color_Red_Ribbon_Black. The quoted
// names are what the codec below reads and writes.
const TextureFieldList<Avatar::TexturesUniforms>& Avatar::TexturesUniforms::Fields() {
    using H = TexturesUniforms;
    static const TextureFieldList<H> f = {
        VEX_TEX(H, schoolwear_000_m_Color_Blue_Ribbon_Red),  VEX_TEX(H, schoolwear_000_m_Color_Blue_Ribbon_White),
        VEX_TEX(H, schoolwear_000_m_Color_Red_Ribbon_Black), VEX_TEX(H, schoolwear_000_m_Color_Red_Ribbon_White),
        VEX_TEX(H, schoolwear_000_m_Color_Black_Ribbon_Red), VEX_TEX(H, schoolwear_000_m_Color_Black_Ribbon_White),
        VEX_TEX(H, schoolwear_000_m_Color_White_Ribbon_Red), VEX_TEX(H, schoolwear_000_m_Color_White_Ribbon_Black),
        VEX_TEX(H, schoolwear_000_m_Color_Camouflage),       VEX_TEX(H, schoolwear_000_m_Color_Transparent_Surprise_1)};
    return f;
}
const TextureFieldList<Avatar::TexturesUniformsType2>& Avatar::TexturesUniformsType2::Fields() {
    using H = TexturesUniformsType2;
    static const TextureFieldList<H> f = {
        VEX_TEX(H, schoolwear_200_m_Color_White_Ribbon_Red),   VEX_TEX(H, schoolwear_200_m_Color_Green_Ribbon_Black),
        VEX_TEX(H, schoolwear_200_m_Color_White_Ribbon_Black), VEX_TEX(H, schoolwear_200_m_Color_Black_Ribbon_White),
        VEX_TEX(H, schoolwear_200_m_Color_Midnight_Black),     VEX_TEX(H, schoolwear_200_m_Color_Camouflage)};
    return f;
}
const TextureFieldList<Avatar::TexturesUniformsType3>& Avatar::TexturesUniformsType3::Fields() {
    using H = TexturesUniformsType3;
    static const TextureFieldList<H> f = {
        VEX_TEX(H, blazer_000_m_Color_flawn_red),      VEX_TEX(H, blazer_000_m_Color_teal_white),
        VEX_TEX(H, blazer_000_m_Color_purple_black),   VEX_TEX(H, blazer_000_m_Color_red_black),
        VEX_TEX(H, blazer_000_m_Color_green_black),    VEX_TEX(H, blazer_000_m_Color_blue_black),
        VEX_TEX(H, blazer_000_m_Color_blue_white),     VEX_TEX(H, blazer_000_m_Color_black_red),
        VEX_TEX(H, blazer_000_m_Color_midnight_black), VEX_TEX(H, blazer_000_m_Color_camouflage)};
    return f;
}
const TextureFieldList<Avatar::TexturesUniformsType4>& Avatar::TexturesUniformsType4::Fields() {
    using H = TexturesUniformsType4;
    // Two entries, so the item table may list at most two keys for blazer_200; a third would trip
    // the assertion in NthTexture.
    static const TextureFieldList<H> f = {VEX_TEX(H, blazer_200_m_Color_yellow_red),
                                          VEX_TEX(H, blazer_200_m_Color_camouflage)};
    return f;
}
const TextureFieldList<Avatar::TexturesPanties>& Avatar::TexturesPanties::Fields() {
    using H = TexturesPanties;
    // mapKey chooses between three holders that all go through this one list, so an index means
    // the same entry whatever the cut.
    static const TextureFieldList<H> f = {
        VEX_TEX(H, pantyWhite),    VEX_TEX(H, pantyKirelsSpecial), VEX_TEX(H, pantyStripeTealWhite),
        VEX_TEX(H, pantyBlack),    VEX_TEX(H, pantyPink),          VEX_TEX(H, pantyGreen),
        VEX_TEX(H, pantyDarkRed),  VEX_TEX(H, pantyCrimson),       VEX_TEX(H, pantyYellow),
        VEX_TEX(H, pantyDarkBlue), VEX_TEX(H, pantyGrey),          VEX_TEX(H, pantyBlue)};
    return f;
}
const TextureFieldList<Avatar::TexturesFurs>& Avatar::TexturesFurs::Fields() {
    using H = TexturesFurs;
    static const TextureFieldList<H> f = {
        VEX_TEX(H, cu_cat_d_col_low_tiger_bright), VEX_TEX(H, cu_cat_e_col_low_tiger_dark),
        VEX_TEX(H, cu_cat_c_col_low_white),        VEX_TEX(H, cu_cat_b_col_low_black),
        VEX_TEX(H, cu_cat_f_col_low_black_white),  VEX_TEX(H, cu_cat_col_low_brown_white),
        VEX_TEX(H, cu_cat_i_col_low_white_grey),   VEX_TEX(H, cu_cat_h_col_low_white_brown)};
    return f;
}
const TextureFieldList<Avatar::TexturesTransparent>& Avatar::TexturesTransparent::Fields() {
    using H = TexturesTransparent;
    static const TextureFieldList<H> f = {VEX_TEX(H, transparent), VEX_TEX(H, skin)};
    return f;
}
#undef VEX_TEX

// Fills the holder by field name. Fields the data doesn't mention keep their value, a name given
// twice ends with the later one, and a failure halfway leaves the fields already read in place.
template <class Holder>
bool TextureHolderCodec<Holder>::load(Holder& h, const Data& d, LoadContext& ctx) {
    if (!d.isObject()) return ctx.fail(std::string("expected an object of texture names, got ") + d.kindName());
    for (const auto& [name, value] : d.asObject()) {
        bool found = false;
        for (const auto& [field, member] : Holder::Fields()) {
            if (name != field) continue;
            // Checked only once the name has matched, so an unknown name is reported as unknown
            // whatever kind of value it carries.
            if (!value.isString()) return ctx.fail("texture \"" + name + "\": expected text");
            h.*member = value.asString();
            found = true;
        }
        // An unknown name is an error rather than skipped, so a misspelled texture field shows up
        // at loading and not as a missing look later.
        if (!found) return ctx.fail("unknown texture field \"" + name + "\"");
    }
    return true;
}

// Writes every field, blank ones too, in list order, which keeps the output stable and lets load()
// take it back by name.
template <class Holder>
Data TextureHolderCodec<Holder>::save(const Holder& h) {
    Data::Object o;
    for (const auto& [field, member] : Holder::Fields()) o.emplace_back(field, Data(h.*member));
    return Data(std::move(o));
}

// The codec's bodies live in this source file, so other files can link only against the
// instantiations made here. A new holder type needs its own line.
template struct TextureHolderCodec<Avatar::TexturesUniforms>;
template struct TextureHolderCodec<Avatar::TexturesUniformsType2>;
template struct TextureHolderCodec<Avatar::TexturesUniformsType3>;
template struct TextureHolderCodec<Avatar::TexturesUniformsType4>;
template struct TextureHolderCodec<Avatar::TexturesPanties>;
template struct TextureHolderCodec<Avatar::TexturesFurs>;
template struct TextureHolderCodec<Avatar::TexturesTransparent>;

// The quoted names are registered separately from the C++ identifiers: renaming a member leaves
// its registered name alone, and changing the text changes what data has to use.
VEX_COMPONENT(Avatar, Component) {
    t.field("eyeGreen", &Avatar::eyeGreen);
    t.field("eyeBlue", &Avatar::eyeBlue);
    t.field("eyeRed", &Avatar::eyeRed);
    t.field("eyePink", &Avatar::eyePink);
    t.field("eyeOrange", &Avatar::eyeOrange);
    t.field("eyePurple", &Avatar::eyePurple);
    t.field("eyeYellow", &Avatar::eyeYellow);
    t.field("eyeTeal", &Avatar::eyeTeal);
    t.field("eyeWhite", &Avatar::eyeWhite);
    t.field("eyeBlack", &Avatar::eyeBlack);
    t.field("eyeDarkblue", &Avatar::eyeDarkblue);
    t.field("hairGreen", &Avatar::hairGreen);
    t.field("hairBlue", &Avatar::hairBlue);
    t.field("hairTeal", &Avatar::hairTeal);
    t.field("hairCrimson", &Avatar::hairCrimson);
    t.field("hairOrange", &Avatar::hairOrange);
    t.field("hairBlack", &Avatar::hairBlack);
    t.field("hairWhite", &Avatar::hairWhite);
    t.field("hairPink", &Avatar::hairPink);
    t.field("hairPurple", &Avatar::hairPurple);
    t.field("texturesUniforms", &Avatar::texturesUniforms);
    t.field("texturesUniformsType2", &Avatar::texturesUniformsType2);
    t.field("texturesUniformsType3", &Avatar::texturesUniformsType3);
    t.field("texturesUniformsType4", &Avatar::texturesUniformsType4);
    t.field("texturesPanties", &Avatar::texturesPanties);
    t.field("texturesPantiesType2", &Avatar::texturesPantiesType2);
    t.field("texturesPantiesType4", &Avatar::texturesPantiesType4);
    t.field("texturesFurs", &Avatar::texturesFurs);
    t.field("texturesTransparent", &Avatar::texturesTransparent);
    // Registered like the rest, but getThisMeshChar overwrites it whenever it finds the player's
    // set-up.
    t.field("tmpCurrentAnimator", &Avatar::tmpCurrentAnimator);
    t.method("updateCustomizationDetail", &Avatar::updateCustomizationDetail);
    t.method("updateCustomization", &Avatar::updateCustomization);
    t.method("switchUniform", &Avatar::switchUniform);
}

// The references may stay unset: model() then falls back to the player's children by position, and
// equip() to the prefabs by name.
VEX_COMPONENT(PlayerSetUpColliders, Component) {
    t.field("avatar_schoolwear_000", &PlayerSetUpColliders::avatar_schoolwear_000);
    t.field("avatar_schoolwear_200", &PlayerSetUpColliders::avatar_schoolwear_200);
    t.field("avatar_blazer_000", &PlayerSetUpColliders::avatar_blazer_000);
    t.field("avatar_blazer_200", &PlayerSetUpColliders::avatar_blazer_200);
    t.field("canKirelReceiveDamage", &PlayerSetUpColliders::canKirelReceiveDamage);
    t.field("handForDeadBodyDragging", &PlayerSetUpColliders::handForDeadBodyDragging);
    t.method("getCurrentAnimator", &PlayerSetUpColliders::getCurrentAnimator);
    t.method("switchAvatar", &PlayerSetUpColliders::switchAvatar);
}

/* AVATAR: MAPPING */

namespace {

// Everything that isn't one of the two blazers counts as sailor, unknown names included, in line
// with CutIndex falling back to 0.
bool IsSailor(const std::string& cut) { return cut != "blazer_000" && cut != "blazer_200"; }

// The keys of each category in the order of their texture fields (the item table's order).
int IndexIn(ItemCategory category, const std::string& key, const std::string& cut = "") {
    // Only uniforms are looked up with a cut; the other categories use the default.
    const std::vector<std::string>& keys = KeysWithALook(category, cut);
    for (size_t i = 0; i < keys.size(); ++i)
        if (key == keys[i]) return static_cast<int>(i);
    // Callers test for i >= 0, so -1 simply sends mapKey on to the next category.
    return -1;
}

// Returns a reference into `h` or to the static `none`, so the result stays valid as long as the
// holder does.
template <class Holder>
const std::string& NthTexture(const Holder& h, int i) {
    // The item table lists a look for each texture field, in the same order.
    static const std::string none;
    const auto& fields = Holder::Fields();
    // The bound is tested again below, so if the assertion doesn't stop the program, an item table
    // longer than the field list yields the blank `none` instead of a read past the end. A
    // negative i becomes a huge size_t and fails the same test.
    VEX_ASSERT(static_cast<size_t>(i) < fields.size(), "the item table and the texture fields agree");
    return static_cast<size_t>(i) < fields.size() ? h.*(fields[static_cast<size_t>(i)].second) : none;
}

}  // namespace

// The inverse of CutName, giving the index model() takes. An unknown name gives 0, the same
// fallback getCurrentAnimator uses.
int Avatar::CutIndex(const std::string& cut) {
    for (int k = 0; k < 4; ++k)
        if (cut == PlayerSetUpColliders::CutName(k)) return k;
    return 0;
}

// The models order their materials differently. schoolwear_000 has outfit 0, panty 1, hair 2, eyes
// 3; schoolwear_200 swaps the first two; the blazers have hair 0, eyes 1, panty 2, outfit 3.
// Within a cut the four parts must keep different slots, or one would paint over another.
int Avatar::SlotOf(Part part, const std::string& cut) {
    switch (part) {
        case Part::Eyes:
            return IsSailor(cut) ? 3 : 1;
        case Part::Hair:
            return IsSailor(cut) ? 2 : 0;
        case Part::Panty:
            // schoolwear_200 is tested first because IsSailor is true for it as well; the other
            // way round it would get slot 1, which is its outfit.
            return cut == "schoolwear_200" ? 0 : IsSailor(cut) ? 1 : 2;
        case Part::Outfit:
            return cut == "schoolwear_200" ? 1 : IsSailor(cut) ? 0 : 3;
        case Part::Fur:
            return 0;
    }
    return 0;
}

// Only works out the change and touches no mesh. Categories are tried in turn and the first one
// holding the key wins; nullopt means that the key has no look.
std::optional<Avatar::Change> Avatar::mapKey(const std::string& key, const std::string& cut) const {
    // Listed in the item table's order, like the field lists: the fourth lens key, index 3, picks
    // eyePink.
    const std::string* eyes[] = {&eyeGreen,  &eyeBlue, &eyeRed,   &eyePink,  &eyeOrange,  &eyePurple,
                                 &eyeYellow, &eyeTeal, &eyeWhite, &eyeBlack, &eyeDarkblue};
    const std::string* hair[] = {&hairGreen, &hairBlue,  &hairTeal, &hairCrimson, &hairOrange,
                                 &hairBlack, &hairWhite, &hairPink, &hairPurple};
    // A lens key beyond the end of the array falls through to the later categories instead of
    // asserting as NthTexture does.
    if (int i = IndexIn(ItemCategory::Lense, key); i >= 0 && i < static_cast<int>(std::size(eyes)))
        return Change{Part::Eyes, cut, SlotOf(Part::Eyes, cut), *eyes[i]};
    if (int i = IndexIn(ItemCategory::Hair, key); i >= 0 && i < static_cast<int>(std::size(hair)))
        return Change{Part::Hair, cut, SlotOf(Part::Hair, cut), *hair[i]};
    if (int i = IndexIn(ItemCategory::Panty, key); i >= 0) {
        const TexturesPanties& set = cut == "blazer_200"                                ? texturesPantiesType4
                                     : (cut == "schoolwear_200" || cut == "blazer_000") ? texturesPantiesType2
                                                                                        : texturesPanties;
        return Change{Part::Panty, cut, SlotOf(Part::Panty, cut), NthTexture(set, i)};
    }
    // The slot comes from the outfit's own cut, not from the one being worn, because the model is
    // switched before it is painted. Going from blazer_000 to a schoolwear_200 key gives slot 1,
    // not 3.
    auto outfit = [](const char* c, const std::string& texture) {
        return Change{Part::Outfit, c, SlotOf(Part::Outfit, c), texture};
    };
    // The list that holds the key decides the new cut, so each cut name must stay paired with its
    // own texture holder.
    if (int i = IndexIn(ItemCategory::Uniform, key, "schoolwear_000"); i >= 0)
        return outfit("schoolwear_000", NthTexture(texturesUniforms, i));
    if (int i = IndexIn(ItemCategory::Uniform, key, "schoolwear_200"); i >= 0)
        return outfit("schoolwear_200", NthTexture(texturesUniformsType2, i));
    if (int i = IndexIn(ItemCategory::Uniform, key, "blazer_000"); i >= 0)
        return outfit("blazer_000", NthTexture(texturesUniformsType3, i));
    if (int i = IndexIn(ItemCategory::Uniform, key, "blazer_200"); i >= 0)
        return outfit("blazer_200", NthTexture(texturesUniformsType4, i));
    // The fur goes on the cat's mesh, so `cut` is merely carried along and the slot is 0 for every
    // cut.
    if (int i = IndexIn(ItemCategory::Fur, key); i >= 0) return Change{Part::Fur, cut, 0, NthTexture(texturesFurs, i)};
    return std::nullopt;
}

/* AVATAR: APPLYING */

namespace {
// Sets one slot's main texture; a mesh with too few slots is a scene error,
// named once rather than written past.
bool SetSlot(GameObject* mesh, int slot, const std::string& texture) {
    // A null mesh is accepted, so callers can pass on the result of a failed lookup unchecked.
    MeshRenderer* r = mesh ? mesh->GetComponent<MeshRenderer>() : nullptr;
    if (!r) return false;
    if (slot >= static_cast<int>(r->materials.size())) {
        LogOnce("Avatar: " + mesh->name() + " has no material slot " + std::to_string(slot));
        return false;
    }
    r->materials[static_cast<size_t>(slot)].mainTexture = texture;
    return true;
}

// Passes null through, so nested calls can walk down several levels and give null if one is
// missing.
GameObject* ChildAt(GameObject* o, int i) {
    Transform* t = o ? o->transform().GetChild(i) : nullptr;
    return t ? &t->gameObject() : nullptr;
}
}  // namespace

// Also refreshes tmpCurrentAnimator, which updateCustomizationDetail reads right after. Without a
// set-up on the player the old value stays.
GameObject* Avatar::getThisMeshChar() {
    auto* setup = FindComponent<PlayerSetUpColliders>(engine(), "Player");
    if (!setup) {
        LogOnce("Avatar: no PlayerSetUpColliders on \"Player\"; the outfit is not shown");
        return nullptr;
    }
    tmpCurrentAnimator = setup->getCurrentAnimator();
    // The mesh is the first child of the first child of the active model; a model built
    // differently gives null or the wrong object.
    return ChildAt(ChildAt(setup->model(CutIndex(tmpCurrentAnimator)), 0), 0);
}

GameObject* Avatar::getCatsMeshChar() {
    GameObject* cat = engine().Find("CuCat");
    // Without children the index below would be -1.
    if (!cat || cat->transform().childCount() == 0) return nullptr;
    return ChildAt(cat, cat->transform().childCount() - 1);
}

// Leaves tmpCurrentAnimator as it was; the next getThisMeshChar call picks up the new cut.
void Avatar::switchUniform(const std::string& newUniform) {
    if (auto* setup = FindComponent<PlayerSetUpColliders>(engine(), "Player")) setup->switchAvatar(newUniform);
}

void Avatar::updateCustomizationDetail(const std::string& key) {
    // Has to come before mapKey, since this call brings tmpCurrentAnimator up to date.
    GameObject* mesh = getThisMeshChar();
    GameObject* catMesh = getCatsMeshChar();
    // The name is still blank if no player was ever found, as in a scene with just the cat; the
    // default cut lets fur keys resolve there too.
    const std::optional<Change> change =
        mapKey(key, tmpCurrentAnimator.empty() ? "schoolwear_000" : tmpCurrentAnimator);
    if (!change) return;  // no look: nothing shown, nothing recorded
    SaveGame* save = FindComponent<SaveGame>(engine(), "SaveGame");
    switch (change->part) {
        case Part::Eyes:
        case Part::Hair:
        case Part::Panty:
            SetSlot(mesh, change->slot, change->texture);
            break;
        case Part::Outfit:
            switchUniform(change->cut);
            // The mesh is looked up again because `mesh` belongs to the model shown before the
            // switch. From blazer_000 to schoolwear_200, slot 1 is the new model's outfit but the
            // old one's eyes.
            SetSlot(getThisMeshChar(), change->slot, change->texture);
            break;
        case Part::Fur:
            SetSlot(catMesh, 0, change->texture);
            break;
    }
    // Without a SaveGame the look still changes but isn't recorded. With one, the key is recorded
    // whether or not a mesh took the texture, as SetSlot's result isn't used.
    if (!save) return;
    switch (change->part) {
        case Part::Eyes:
            save->updateKirelsLense(key);
            break;
        case Part::Hair:
            save->updateKirelsHair(key);
            break;
        case Part::Panty:
            save->updateKirelsPanty(key);
            break;
        case Part::Outfit:
            save->updateKirelsUniform(key);
            break;
        case Part::Fur:
            save->updateTibusFur(key);
            break;
    }
}

/* PLAYER: CUTS AND BONES */

GameObject* PlayerSetUpColliders::model(int k) {
    // The order here, CutName's order and the order of the player's first four children must
    // agree, as k indexes all three.
    Ref<GameObject>* fields[] = {&avatar_schoolwear_000, &avatar_schoolwear_200, &avatar_blazer_000,
                                 &avatar_blazer_200};
    if (k < 0 || k > 3) return nullptr;
    if (GameObject* set = fields[k]->get()) return set;
    return ChildAt(&gameObject(), k);
}

// The cut is read from the scene rather than stored, so it can't drift from what is shown. With
// several models active the lowest index wins; with none it is the first cut.
std::string PlayerSetUpColliders::getCurrentAnimator() {
    for (int k = 0; k < 4; ++k)
        if (GameObject* m = model(k); m && m->activeSelf()) return CutName(k);
    return CutName(0);
}

void PlayerSetUpColliders::switchAvatar(const std::string& newAvatar) {
    // All models are hidden first, so that at most one ends up active; a leftover with a lower
    // index would otherwise be reported by getCurrentAnimator. An unknown name leaves them all
    // hidden.
    for (int k = 0; k < 4; ++k)
        if (GameObject* m = model(k)) m->SetActive(false);
    for (int k = 0; k < 4; ++k) {
        if (newAvatar != CutName(k)) continue;
        GameObject* m = model(k);
        if (!m) return;
        // The model's skeleton description goes to the player's animator.
        SkinnedBody* body = nullptr;
        m->ForEachDescendant(
            [&](GameObject& o) {
                // The walk goes on after a hit, so the test keeps the first body found.
                if (!body) body = o.GetComponent<SkinnedBody>();
            },
            true, true);
        // Done before the model is shown, so the animator already has the matching skeleton by
        // then. A body without a skeleton description leaves the animator's present one in place.
        if (Animator* animator = GetComponent<Animator>(); animator && body && !body->skeleton.empty())
            animator->avatar = body->skeleton;
        m->SetActive(true);
    }
}

void PlayerSetUpColliders::Awake() { equip(); }

void PlayerSetUpColliders::equip() {
    // The work is done once per component. The flag is raised first, so a call arriving while the
    // copies are being made returns at once.
    if (equipped_) return;
    equipped_ = true;
    // Older scenes placed the grip straight under the player; it belongs on the hand.
    if (Transform* stale = transform().FindChild("HandForDeadBodyDragging(Clone)")) {
        stale->gameObject().SetActive(false);  // out of name lookups at once
        engine().Destroy(&stale->gameObject());
    }
    // Bones are gathered first and given their attachments afterwards, so the tree doesn't change
    // during the walk. They are lists because each model can have its own bones of these names,
    // and every one gets a copy.
    std::vector<Transform*> spines, hands;
    gameObject().ForEachDescendant(
        [&](GameObject& o) {
            if (o.name() == "Spine1") spines.push_back(&o.transform());
            if (o.name() == "RightHand") hands.push_back(&o.transform());
        },
        false, false);
    auto place = [&](Ref<GameObject>& tmpl, const char* prefab, Transform* bone, const Vector3& at) {
        // A copy of an equipped player brings its attachments along: one of each per bone.
        if (bone->FindChild(std::string(prefab) + "(Clone)")) return;
        GameObject* copy = nullptr;
        // An object set in the scene takes precedence over the prefab of that name.
        if (GameObject* t = tmpl.get()) {
            copy = engine().Instantiate(*t);
        } else {
            copy = Prefabs::Instantiate(engine(), prefab, Vector3(0), math::Identity());
        }
        if (!copy) return;
        copy->transform().SetParent(bone, false);
        // Set after parenting, because both values are relative to the bone: the collider sits
        // right on the spine, the grip slightly off the hand.
        copy->transform().setLocalPosition(at);
        copy->transform().setLocalRotation(math::Identity());
    };
    for (Transform* bone : spines) place(canKirelReceiveDamage, "CanKirelReceiveDamageCollider", bone, Vector3(0));
    for (Transform* bone : hands)
        place(handForDeadBodyDragging, "HandForDeadBodyDragging", bone, Vector3(0.105f, -0.047f, 0.01f));
}

/* SCENES WITHOUT THEIR OWN SET-UP */

// The store runs this first when a scene starts.
[[maybe_unused]] const bool kEnsuresAppearance = (SaveGame::AddSceneStartStep(&EnsurePlayerAppearance), true);

// Adds only what is missing, so scenes with their own set-up stay as they are and a second run
// changes nothing.
void EnsurePlayerAppearance(Engine& engine) {
    GameObject* player = engine.Find("Player");
    if (player && !player->GetComponent<PlayerSetUpColliders>()) player->AddComponent<PlayerSetUpColliders>();
    // Either one is enough: a scene with just the cat still gets an Avatar, so that its fur can be
    // changed.
    if (!player && !engine.Find("CuCat")) return;
    GameObject* holder = engine.Find("AvatarObjects2");
    if (!holder) holder = engine.CreateGameObject("AvatarObjects2");
    if (!holder->GetComponent<Avatar>()) holder->AddComponent<Avatar>();
}

}  // namespace vex
