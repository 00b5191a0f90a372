// Registration of the sprite renderer.
#include "platform/render/SpriteRenderer.h"

#include "platform/content/TypeRegistry.h"

namespace vex {

// Reading and writing fields by name depends on these strings: a renamed key no longer matches
// data stored under the old one.
VEX_COMPONENT(SpriteRenderer, Component) {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("color", &SpriteRenderer::color);
    t.field("size", &SpriteRenderer::size);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("flipY", &SpriteRenderer::flipY);
    t.field("sortingOrder", &SpriteRenderer::sortingOrder);
}

}  // namespace vex
