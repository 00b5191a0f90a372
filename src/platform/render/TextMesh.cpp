// Registration of the 3D text component.
#include "platform/render/TextMesh.h"

#include "platform/content/TypeRegistry.h"

namespace vex {

VEX_COMPONENT(TextMesh, Component) {
    t.field("text", &TextMesh::text);
    t.field("color", &TextMesh::color);
    t.field("characterSize", &TextMesh::characterSize);
    t.field("fontSize", &TextMesh::fontSize);
    t.field("anchor", &TextMesh::anchor);
}

}  // namespace vex
