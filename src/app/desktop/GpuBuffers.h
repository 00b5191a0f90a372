// GPU-side buffers of the scene renderer: a primitive mesh in a vertex array,
// and the per-frame instance stream (world matrix, normal matrix and colour of
// every item drawn) that the instanced draws read from.
#pragma once

#include <vector>

#include "app/desktop/GlHeaders.h"
#include "app/desktop/Primitives.h"
#include "platform/scene/Math.h"

namespace vex {

struct ModelGeometry;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;

    void upload(const MeshData& data);
    // A model part's geometry (platform/model/Model.h layout), rigid or skinned.
    void upload(const ModelGeometry& data, bool skinned);
    void release();
    // Draws `instances` copies, reading instance data from `buffer` at `firstInstance`.
    void drawInstanced(GLuint buffer, int firstInstance, int instances) const;

private:
    void uploadBuffers(const std::vector<float>& vertices, const std::vector<uint32_t>& indices);
};

// One frame's instance data, uploaded once and read by every pass.
class InstanceStream {
public:
    // model, normal matrix, colour, second colour + pattern, first skinning matrix
    static constexpr int kFloats = 16 + 9 + 4 + 4 + 1;
    static constexpr int kStride = kFloats * static_cast<int>(sizeof(float));

    void create();
    void release();
    void clear() { data_.clear(); }
    // Appends one instance; returns its index.
    int add(const Matrix4& model, const Color& color);
    // A patterned item: `accent` mixed over `color` by pattern `pattern`.
    int add(const Matrix4& model, const Color& color, const Color& accent, int pattern, int palette = 0);
    // The same for what is drawn unlit (no normal matrix worked out).
    int addFlat(const Matrix4& model, const Color& color);
    int size() const { return static_cast<int>(data_.size() / kFloats); }
    void upload();
    GLuint buffer() const { return buffer_; }

private:
    GLuint buffer_ = 0;
    std::vector<float> data_;
    size_t capacity_ = 0;  // bytes allocated in the buffer
};

}  // namespace vex
