// One linked GLSL program with its uniform locations looked up once. A
// program that fails to compile or link says so once (log line with its
// name and the driver's message) and stays unusable: later builds of the
// same program return false at once instead of recompiling every frame.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/desktop/GlHeaders.h"
#include "platform/scene/Math.h"

namespace vex {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; needs a current GL context. `name` appears in the
    // log line of a failure. A program that failed once stays failed.
    bool build(const std::string& name, const std::string& vertex, const std::string& fragment,
               std::string* error = nullptr);

    bool ok() const { return id_ != 0; }
    bool failed() const { return failed_; }
    GLuint id() const { return id_; }
    const std::string& name() const { return name_; }
    void use() const { glUseProgram(id_); }

    // The location of a uniform (-1 when the program has none of that name),
    // looked up in GL the first time only.
    GLint uniform(const char* name);

    void set(const char* name, int value) { glUniform1i(uniform(name), value); }
    void set(const char* name, float value) { glUniform1f(uniform(name), value); }
    void set(const char* name, const Vector3& v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, const Color& c) { glUniform4f(uniform(name), c.r, c.g, c.b, c.a); }
    void set(const char* name, const Matrix4& m);
    void set(const char* name, const std::vector<Vector3>& values);

private:
    void release();

    GLuint id_ = 0;
    bool failed_ = false;
    std::string name_;
    std::vector<std::pair<std::string, GLint>> uniforms_;
};

}  // namespace vex
