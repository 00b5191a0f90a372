// GLSL programs; see ShaderProgram.h.
#include "app/desktop/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"

namespace vex {

namespace {

// Builds one GLSL program from two source strings and owns its GL handle until it is released or
// moved away. build() compiles the vertex shader, then the fragment shader, then links; the first
// step that fails fills the message, and failed_ then blocks later builds. release() drops the
// handle and the cached uniform locations together, because locations belong to one linked
// program. The set() calls write to whichever program is in use in GL, so use() has to come first.
GLuint compile(GLenum kind, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader does not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() { release(); }

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept { *this = std::move(other); }

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        release();
        // Leaves 0 in the source, so its destructor does not delete the program that this object
        // now owns.
        id_ = std::exchange(other.id_, 0);
        failed_ = other.failed_;
        name_ = std::move(other.name_);
        uniforms_ = std::move(other.uniforms_);
    }
    return *this;
}

void ShaderProgram::release() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    uniforms_.clear();
}

bool ShaderProgram::build(const std::string& name, const std::string& vertex, const std::string& fragment,
                          std::string* error) {
    if (failed_) {
        if (error) *error = "shader program " + name_ + " failed before";
        return false;
    }
    // Clears id_ before compiling, so that the test of id_ further down reports this build and not
    // an earlier one.
    release();
    name_ = name;
    std::string message;
    GLuint v = compile(GL_VERTEX_SHADER, vertex, &message);
    GLuint f = v ? compile(GL_FRAGMENT_SHADER, fragment, &message) : 0;
    if (v && f) {
        GLuint p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok) {
            id_ = p;
        } else {
            char log[2048] = {};
            glGetProgramInfoLog(p, sizeof log, nullptr, log);
            message = std::string("does not link: ") + log;
            glDeleteProgram(p);
        }
    }
    // A linked program keeps its attached shaders alive: here they are only flagged for deletion,
    // and they go when the program does.
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    if (id_) return true;
    failed_ = true;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    const std::string line = "renderer: shader program " + name + " " + message;
    Log::Line(line);
    if (error) *error = line;
    return false;
}

GLint ShaderProgram::uniform(const char* name) {
    for (const auto& [n, location] : uniforms_)
        if (n == name) return location;
    const GLint location = id_ ? glGetUniformLocation(id_, name) : -1;
    // A miss is cached as -1 too; GL ignores writes to location -1, so setting a uniform that the
    // program lacks does nothing.
    uniforms_.emplace_back(name, location);
    return location;
}

void ShaderProgram::set(const char* name, const Matrix4& m) {
    glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

void ShaderProgram::set(const char* name, const std::vector<Vector3>& values) {
    if (!values.empty()) glUniform3fv(uniform(name), static_cast<GLsizei>(values.size()), glm::value_ptr(values[0]));
}

}  // namespace vex
