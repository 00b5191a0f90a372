// Meshes and the instance stream; see GpuBuffers.h.
#include "app/desktop/GpuBuffers.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

#include "app/desktop/ShaderSources.h"
#include "platform/model/Model.h"

namespace vex {

// The vertex array with its vertex and index buffers, left bound for the attribute layout.
void GpuMesh::uploadBuffers(const std::vector<float>& vertices, const std::vector<uint32_t>& indices) {
    // Generates new names without deleting any the mesh already holds, so a mesh being filled
    // again needs release() first.
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    // The index buffer binding is recorded in the vertex array, so the array has to be bound
    // before the element buffer below. The vertex buffer is picked up differently: each
    // glVertexAttribPointer call captures whatever GL_ARRAY_BUFFER is bound then, which is why
    // both stay bound on return.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

// Primitive vertices are six floats each, position then normal, so the normal starts 12 bytes in.
void GpuMesh::upload(const MeshData& data) {
    uploadBuffers(data.vertices, data.indices);
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    // Divisor 1 makes these attributes step once per instance instead of once per vertex. Their
    // pointers are left to drawInstanced, since they depend on the stream buffer and the run.
    // kAttrPalette stays disabled for primitives, which carry no joints.
    for (unsigned a = kAttrModel; a <= kAttrPattern; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    count = static_cast<GLsizei>(data.indices.size());
}

void GpuMesh::upload(const ModelGeometry& data, bool skinned) {
    uploadBuffers(data.vertices, data.indices);
    // The stride is in bytes while the offsets passed to the lambda count floats: position 0,
    // normal 3, uv 6, occlusion 8, then joints 9 and weights 13 when skinned.
    const int stride = (skinned ? kModelSkinnedFloats : kModelStaticFloats) * static_cast<int>(sizeof(float));
    auto attribute = [&](unsigned location, int size, int offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<size_t>(offset) * sizeof(float)));
    };
    attribute(kAttrPosition, 3, 0);
    attribute(kAttrNormal, 3, 3);
    attribute(kAttrUv, 2, 6);
    attribute(kAttrOcclusion, 1, 8);
    if (skinned) {
        attribute(kAttrJoints, 4, 9);
        attribute(kAttrWeights, 4, 13);
    }
    for (unsigned a = kAttrModel; a <= kAttrPattern; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Model parts also read the palette start per instance; it is enabled apart from the loop
    // above, which ends at kAttrPattern.
    glEnableVertexAttribArray(kAttrPalette);
    glVertexAttribDivisor(kAttrPalette, 1);
    glBindVertexArray(0);
    count = static_cast<GLsizei>(data.indices.size());
}

// Zeroing the names makes a second call do nothing.
void GpuMesh::release() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    vao = vbo = ebo = 0;
}

// The stream must have been uploaded before this runs. The vertex array and the instance buffer
// stay bound afterwards.
void GpuMesh::drawInstanced(GLuint buffer, int firstInstance, int instances) const {
    if (instances <= 0) return;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // OpenGL 3.3 has no base instance: the instance attributes point at the run's first instance instead.
    const auto at = [&](int floats) {
        return reinterpret_cast<void*>(static_cast<size_t>(firstInstance) * InstanceStream::kStride +
                                       static_cast<size_t>(floats) * sizeof(float));
    };
    // A matrix attribute takes one location per column, so the world matrix fills four and the
    // normal matrix three. The float offsets here must match the order in which
    // InstanceStream::add appends.
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(kAttrModel + c, 4, GL_FLOAT, GL_FALSE, InstanceStream::kStride, at(c * 4));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(kAttrNormalMat + c, 3, GL_FLOAT, GL_FALSE, InstanceStream::kStride, at(16 + c * 3));
    glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, InstanceStream::kStride, at(25));
    glVertexAttribPointer(kAttrPattern, 4, GL_FLOAT, GL_FALSE, InstanceStream::kStride, at(29));
    glVertexAttribPointer(kAttrPalette, 1, GL_FLOAT, GL_FALSE, InstanceStream::kStride, at(33));
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, instances);
}

void InstanceStream::create() { glGenBuffers(1, &buffer_); }

void InstanceStream::release() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
}

int InstanceStream::add(const Matrix4& model, const Color& color) { return add(model, color, color, 0); }

int InstanceStream::add(const Matrix4& model, const Color& color, const Color& accent, int pattern, int palette) {
    // The index is taken before appending. size() divides by kFloats, so each add must append
    // exactly 34 floats or later indices shift.
    const int index = size();
    const float* m = &model[0][0];
    data_.insert(data_.end(), m, m + 16);
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: a scale of
    // 2 along x becomes 0.5 for the normal.
    const glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    const float* nm = &n[0][0];
    data_.insert(data_.end(), nm, nm + 9);
    data_.insert(data_.end(), {color.r, color.g, color.b, color.a});
    // The accent's alpha is dropped and the pattern number takes its slot; the palette start is
    // the 34th float.
    data_.insert(data_.end(), {accent.r, accent.g, accent.b, static_cast<float>(pattern), static_cast<float>(palette)});
    return index;
}

int InstanceStream::addFlat(const Matrix4& model, const Color& color) {
    const int index = size();
    const float* m = &model[0][0];
    data_.insert(data_.end(), m, m + 16);
    // Zeros hold the places of the normal matrix here, and of accent, pattern and palette below,
    // so flat and lit instances share one stride.
    data_.insert(data_.end(), 9, 0.0f);
    data_.insert(data_.end(), {color.r, color.g, color.b, color.a});
    data_.insert(data_.end(), 5, 0.0f);
    return index;
}

void InstanceStream::upload() {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const size_t bytes = data_.size() * sizeof(float);
    // A fresh store each frame (the driver may still read the last one), grown as needed.
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data_.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace vex
