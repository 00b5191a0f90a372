// Colours for the game's texture names. The renderer has no pictures: every
// texture the content names (outfits, hair, eyes, underwear, cat fur, skin)
// maps to a colour and a role, so a character shows what she wears.
#pragma once

#include <string>

#include "platform/render/MaterialPatterns.h"
#include "platform/scene/Math.h"

namespace vex {

enum class TextureRole { Other, Outfit, Hair, Eyes, Underwear, Fur, Skin, Transparent };

struct TextureLook {
    TextureRole role = TextureRole::Other;
    Color color{1, 1, 1, 1};
    Color accent{1, 1, 1, 1};  // a second colour (ribbon, stripes, tiger marks); same as color when plain
    bool known = false;        // listed in the table (not guessed from colour words)
    MaterialPattern pattern = MaterialPattern::Plain;  // how the two colours mix over a part
};

// The look of a texture name: the table first, then colour words and prefixes
// in the name ("hairTeal", "HAIR_TEAL", "wall_grey"), else a muted colour
// derived from the name so unknown textures still differ. Empty: plain white.
TextureLook LookUpTexture(const std::string& name);

}  // namespace vex
