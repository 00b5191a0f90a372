// Avatar: turns an item key into the right outfit cut and the right texture
// in the right material slot of the player's (or the cat's) mesh, and records
// the key as worn in the save document. It sits on "AvatarObjects2".
//
// PlayerSetUpColliders sits on "Player": it shows one of the four cuts
// (children 0-3 of "Player") and hangs the damage volume on "Spine1" and the
// body-dragging grip on "RightHand" when the player is created.
//
// Every texture field defaults to the texture of the same name, which the
// renderer knows, so a scene only sets the ones it wants to change. A scene
// that places neither component still gets both: EnsurePlayerAppearance (run
// by the store when a scene starts) adds them, so she wears her stored outfit
// in every scene with a player.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appearance/ItemKeys.h"
#include "platform/content/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "state/MenuTargets.h"

namespace vex {

class MeshRenderer;
class SaveGame;

// A record of texture names; `Fields()` lists its members by their names.
template <class Holder>
using TextureFieldList = std::vector<std::pair<const char*, std::string Holder::*>>;

class Avatar : public Component, public CustomizedAvatar {
public:
    struct TexturesUniforms {
        std::string schoolwear_000_m_Color_Blue_Ribbon_Red = "schoolwear_000_m_Color_Blue_Ribbon_Red";
        std::string schoolwear_000_m_Color_Blue_Ribbon_White = "schoolwear_000_m_Color_Blue_Ribbon_White";
        std::string schoolwear_000_m_Color_Red_Ribbon_Black = "schoolwear_000_m_Color_Red_Ribbon_Black";
        std::string schoolwear_000_m_Color_Red_Ribbon_White = "schoolwear_000_m_Color_Red_Ribbon_White";
        std::string schoolwear_000_m_Color_Black_Ribbon_Red = "schoolwear_000_m_Color_Black_Ribbon_Red";
        std::string schoolwear_000_m_Color_Black_Ribbon_White = "schoolwear_000_m_Color_Black_Ribbon_White";
        std::string schoolwear_000_m_Color_White_Ribbon_Red = "schoolwear_000_m_Color_White_Ribbon_Red";
        std::string schoolwear_000_m_Color_White_Ribbon_Black = "schoolwear_000_m_Color_White_Ribbon_Black";
        std::string schoolwear_000_m_Color_Camouflage = "schoolwear_000_m_Color_Camouflage";
        std::string schoolwear_000_m_Color_Transparent_Surprise_1 = "schoolwear_000_m_Color_Transparent_Surprise_1";
        static const TextureFieldList<TexturesUniforms>& Fields();
    };
    struct TexturesUniformsType2 {
        std::string schoolwear_200_m_Color_White_Ribbon_Red = "schoolwear_200_m_Color_White_Ribbon_Red";
        std::string schoolwear_200_m_Color_Green_Ribbon_Black = "schoolwear_200_m_Color_Green_Ribbon_Black";
        std::string schoolwear_200_m_Color_White_Ribbon_Black = "schoolwear_200_m_Color_White_Ribbon_Black";
        std::string schoolwear_200_m_Color_Black_Ribbon_White = "schoolwear_200_m_Color_Black_Ribbon_White";
        std::string schoolwear_200_m_Color_Midnight_Black = "schoolwear_200_m_Color_Midnight_Black";
        std::string schoolwear_200_m_Color_Camouflage = "schoolwear_200_m_Color_Camouflage";
        static const TextureFieldList<TexturesUniformsType2>& Fields();
    };
    struct TexturesUniformsType3 {
        std::string blazer_000_m_Color_flawn_red = "blazer_000_m_Color_flawn_red";
        std::string blazer_000_m_Color_teal_white = "blazer_000_m_Color_teal_white";
        std::string blazer_000_m_Color_purple_black = "blazer_000_m_Color_purple_black";
        std::string blazer_000_m_Color_red_black = "blazer_000_m_Color_red_black";
        std::string blazer_000_m_Color_green_black = "blazer_000_m_Color_green_black";
        std::string blazer_000_m_Color_blue_black = "blazer_000_m_Color_blue_black";
        std::string blazer_000_m_Color_blue_white = "blazer_000_m_Color_blue_white";
        std::string blazer_000_m_Color_black_red = "blazer_000_m_Color_black_red";
        std::string blazer_000_m_Color_midnight_black = "blazer_000_m_Color_midnight_black";
        std::string blazer_000_m_Color_camouflage = "blazer_000_m_Color_camouflage";
        static const TextureFieldList<TexturesUniformsType3>& Fields();
    };
    struct TexturesUniformsType4 {
        std::string blazer_200_m_Color_yellow_red = "blazer_200_m_Color_yellow_red";
        std::string blazer_200_m_Color_camouflage = "blazer_200_m_Color_camouflage";
        static const TextureFieldList<TexturesUniformsType4>& Fields();
    };
    // The three underwear sets share their field names; each cut family has its own textures.
    struct TexturesPanties {
        std::string pantyWhite = "pantyWhite";
        std::string pantyKirelsSpecial = "pantyKirelsSpecial";
        std::string pantyStripeTealWhite = "pantyStripeTealWhite";
        std::string pantyBlack = "pantyBlack";
        std::string pantyPink = "pantyPink";
        std::string pantyGreen = "pantyGreen";
        std::string pantyDarkRed = "pantyDarkRed";
        std::string pantyCrimson = "pantyCrimson";
        std::string pantyYellow = "pantyYellow";
        std::string pantyDarkBlue = "pantyDarkBlue";
        std::string pantyGrey = "pantyGrey";
        std::string pantyBlue = "pantyBlue";
        static const TextureFieldList<TexturesPanties>& Fields();
    };
    struct TexturesPantiesType2 : TexturesPanties {};
    struct TexturesPantiesType4 : TexturesPanties {};
    struct TexturesFurs {
        std::string cu_cat_d_col_low_tiger_bright = "cu_cat_d_col_low_tiger_bright";
        std::string cu_cat_e_col_low_tiger_dark = "cu_cat_e_col_low_tiger_dark";
        std::string cu_cat_c_col_low_white = "cu_cat_c_col_low_white";
        std::string cu_cat_b_col_low_black = "cu_cat_b_col_low_black";
        std::string cu_cat_f_col_low_black_white = "cu_cat_f_col_low_black_white";
        std::string cu_cat_col_low_brown_white = "cu_cat_col_low_brown_white";
        std::string cu_cat_i_col_low_white_grey = "cu_cat_i_col_low_white_grey";
        std::string cu_cat_h_col_low_white_brown = "cu_cat_h_col_low_white_brown";
        static const TextureFieldList<TexturesFurs>& Fields();
    };
    struct TexturesTransparent {
        std::string transparent = "transparent";
        std::string skin = "skin";
        static const TextureFieldList<TexturesTransparent>& Fields();
    };

    /* FIELDS (set in the scene; each defaults to the texture of its own name) */
    std::string eyeGreen = "eyeGreen", eyeBlue = "eyeBlue", eyeRed = "eyeRed", eyePink = "eyePink",
                eyeOrange = "eyeOrange", eyePurple = "eyePurple", eyeYellow = "eyeYellow", eyeTeal = "eyeTeal",
                eyeWhite = "eyeWhite", eyeBlack = "eyeBlack", eyeDarkblue = "eyeDarkblue";
    std::string hairGreen = "hairGreen", hairBlue = "hairBlue", hairTeal = "hairTeal", hairCrimson = "hairCrimson",
                hairOrange = "hairOrange", hairBlack = "hairBlack", hairWhite = "hairWhite", hairPink = "hairPink",
                hairPurple = "hairPurple";
    TexturesUniforms texturesUniforms;
    TexturesUniformsType2 texturesUniformsType2;
    TexturesUniformsType3 texturesUniformsType3;
    TexturesUniformsType4 texturesUniformsType4;
    TexturesPanties texturesPanties;
    TexturesPantiesType2 texturesPantiesType2;
    TexturesPantiesType4 texturesPantiesType4;
    TexturesFurs texturesFurs;
    TexturesTransparent texturesTransparent;

    /* STATE */
    std::string tmpCurrentAnimator;  // the cut found by the last getThisMeshChar()

    // What one key does: the worn field it is recorded in, the cut it needs
    // (outfits), the slot on that cut's mesh (or the cat's) and the texture.
    enum class Part { Eyes, Hair, Panty, Outfit, Fur };
    struct Change {
        Part part;
        std::string cut;  // outfits: the cut they switch to; otherwise the cut they were resolved for
        int slot = 0;
        std::string texture;
    };
    // The change `key` makes while `cut` is shown; none for a key without a look.
    std::optional<Change> mapKey(const std::string& key, const std::string& cut) const;

    // Applies one item key to the shown cut or the cat and records it as worn.
    void updateCustomizationDetail(const std::string& key) override;
    void updateCustomization(const std::string& name) { updateCustomizationDetail(name); }
    // The textured mesh of the shown cut (child 0/0 of child k of "Player").
    GameObject* getThisMeshChar();
    // The cat's textured mesh: the last child of "CuCat".
    GameObject* getCatsMeshChar();
    void switchUniform(const std::string& newUniform);

    // Material slot of each part on a cut (the bodies' slot table).
    static int SlotOf(Part part, const std::string& cut);
    // Child index of a cut under "Player" (0 for an unknown text).
    static int CutIndex(const std::string& cut);
};

class PlayerSetUpColliders : public Component {
public:
    // The cut of model k (the item table's outfit cuts, in order).
    static const char* CutName(int k) { return OutfitCuts()[static_cast<size_t>(k)].cut; }

    /* FIELDS (set in the scene; the cuts default to children 0-3 of the player) */
    Ref<GameObject> avatar_schoolwear_000, avatar_schoolwear_200, avatar_blazer_000, avatar_blazer_200;
    // Templates copied onto the bones; when unset, the prefabs of the same names are used.
    Ref<GameObject> canKirelReceiveDamage;    // prefab "CanKirelReceiveDamageCollider"
    Ref<GameObject> handForDeadBodyDragging;  // prefab "HandForDeadBodyDragging"

    void Awake() override;

    // The first shown cut in the fixed order; "schoolwear_000" when none is shown.
    std::string getCurrentAnimator();
    // Shows only the cut named `newAvatar` (none for another text) and gives
    // the player's animator its skeleton.
    void switchAvatar(const std::string& newAvatar);
    // The cut's model object (child k of the player unless set in the scene).
    GameObject* model(int k);

private:
    void equip();
    bool equipped_ = false;
};

// Gives a scene with a "Player" (or the cat) the avatar on "AvatarObjects2"
// and PlayerSetUpColliders on "Player" when the scene did not place them.
void EnsurePlayerAppearance(Engine& engine);

// Scene data for the texture holders: an object of field name -> texture name.
template <class Holder>
struct TextureHolderCodec {
    static std::string kind() { return "textures"; }
    static bool load(Holder& h, const Data& d, LoadContext& ctx);
    static Data save(const Holder& h);
    static void copy(const Holder& s, Holder& d, const Remap&) { d = s; }
};
template <>
struct FieldCodec<Avatar::TexturesUniforms> : TextureHolderCodec<Avatar::TexturesUniforms> {};
template <>
struct FieldCodec<Avatar::TexturesUniformsType2> : TextureHolderCodec<Avatar::TexturesUniformsType2> {};
template <>
struct FieldCodec<Avatar::TexturesUniformsType3> : TextureHolderCodec<Avatar::TexturesUniformsType3> {};
template <>
struct FieldCodec<Avatar::TexturesUniformsType4> : TextureHolderCodec<Avatar::TexturesUniformsType4> {};
template <>
struct FieldCodec<Avatar::TexturesPanties> : TextureHolderCodec<Avatar::TexturesPanties> {};
template <>
struct FieldCodec<Avatar::TexturesPantiesType2> : TextureHolderCodec<Avatar::TexturesPanties> {};
template <>
struct FieldCodec<Avatar::TexturesPantiesType4> : TextureHolderCodec<Avatar::TexturesPanties> {};
template <>
struct FieldCodec<Avatar::TexturesFurs> : TextureHolderCodec<Avatar::TexturesFurs> {};
template <>
struct FieldCodec<Avatar::TexturesTransparent> : TextureHolderCodec<Avatar::TexturesTransparent> {};

}  // namespace vex
