// The glTF binary reader on outside bytes: a model either reads whole or is
// refused with its file named; what reads is consistent (indices inside their
// vertices, joints inside their skin, every level of every part present).
#include <string>

#include "FuzzTarget.h"
#include "platform/model/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vex::Model model;
    std::string error;
    if (!vex::Models::FromGlb(bytes, "fuzz.glb", model, error)) {
        if (error.rfind("fuzz.glb: ", 0) != 0) __builtin_trap();
        return 0;
    }
    for (const vex::ModelNode& node : model.nodes) {
        const size_t width = node.skinned ? vex::kModelSkinnedFloats : vex::kModelStaticFloats;
        if (node.skinned && node.inverseBind.size() != node.joints.size()) __builtin_trap();
        for (const vex::ModelPart& part : node.parts)
            for (const vex::ModelGeometry& g : part.levels) {
                if (g.vertices.size() % width != 0 || g.indices.size() % 3 != 0) __builtin_trap();
                const size_t vertices = g.vertices.size() / width;
                for (uint32_t i : g.indices)
                    if (i >= vertices) __builtin_trap();
                if (node.skinned)
                    for (size_t v = 0; v < vertices; ++v)
                        for (int k = 0; k < 4; ++k)
                            if (g.vertices[v * width + 13 + static_cast<size_t>(k)] > 0 &&
                                g.vertices[v * width + 9 + static_cast<size_t>(k)] >=
                                    static_cast<float>(node.joints.size()))
                                __builtin_trap();
            }
    }
    return 0;
}
