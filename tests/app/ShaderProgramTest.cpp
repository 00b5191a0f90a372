// Shader programs in a real OpenGL context (under Xvfb in CI): a program that
// does not compile or link names itself in one log line, however often it is
// asked for again, and uniform locations come from the linked program.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/Desktop.h"
#include "app/desktop/ShaderProgram.h"
#include "app/desktop/ShaderSources.h"
#include "platform/core/Log.h"

namespace vex {
namespace {

// Builds shader programs in a real OpenGL context and checks what they report and log. The fixture
// opens a small hidden window with a 3.3 core context for each test, and skips the test where
// there is no display. One test builds broken programs repeatedly and counts the captured log
// lines, the other compares uniform lookups with what OpenGL itself answers. A ShaderProgram is
// built first and asked for its uniforms afterwards, while the context is still current.
class GlContext : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL reads these attributes when it creates the window and context, so they must be set
        // first. Version 3.3 core is what "#version 330 core" shaders need.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("shader test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
    }
    // Also runs after a skipped or failed SetUp, hence the null checks. The context goes before
    // the window it was made for.
    void TearDown() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// Counts lines, not matches: a line that holds the text twice counts once.
int linesContaining(const std::string& text) {
    int n = 0;
    for (const std::string& line : Log::Captured()) n += line.find(text) != std::string::npos;
    return n;
}

TEST_F(GlContext, BrokenProgramLogsOnceAndIsNotRebuilt) {
    struct Case {
        const char* name;
        const char* fragment;
        const char* says;
    };
    // The first shader calls an undeclared function, so it fails at compiling. The second compiles
    // but has no main(), which only linking finds out.
    const Case cases[] = {
        {"broken compile", "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedThing(); }\n",
         "fragment shader does not compile"},
        {"broken link", "#version 330 core\nout vec4 c;\nvoid notMain() { c = vec4(1.0); }\n", "does not link"},
    };
    for (const Case& c : cases) {
        // Drops the lines of the previous case, so the counts below belong to this program alone.
        Log::ClearCapture();
        ShaderProgram program;
        // Asks three times, as drawing code would once per frame. Every call must return false,
        // yet only one line may be logged.
        for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(program.build(c.name, kFlatVertex, c.fragment)) << c.name;
        EXPECT_TRUE(program.failed()) << c.name;
        EXPECT_FALSE(program.ok()) << c.name;
        // OpenGL ignores uniform writes to location -1, so callers can set uniforms on a failed
        // program without a check.
        EXPECT_EQ(program.uniform("uViewProj"), -1) << c.name;
        EXPECT_EQ(linesContaining(std::string("shader program ") + c.name), 1) << c.name;
        EXPECT_EQ(linesContaining(c.says), 1) << c.name;
    }
}

TEST_F(GlContext, UniformLocationsComeFromTheLinkedProgram) {
    ShaderProgram program;
    ASSERT_TRUE(program.build("lighting", LitVertex(2, 3, true), LitFragment(2, 3, true)));
    const GLint viewProj = program.uniform("uViewProj");
    EXPECT_GE(viewProj, 0);
    // A second lookup of the same name must give the same location as the first.
    EXPECT_EQ(program.uniform("uViewProj"), viewProj);
    EXPECT_EQ(viewProj, glGetUniformLocation(program.id(), "uViewProj"));
    EXPECT_GE(program.uniform("uPointPos"), 0);  // only in the variant with point lights
    EXPECT_EQ(program.uniform("uNoSuchThing"), -1);
    // Built without point lights and patterns, so the names found above must be missing here.
    ShaderProgram plain;
    ASSERT_TRUE(plain.build("lighting plain", LitVertex(0, 0, false), LitFragment(0, 0, false)));
    EXPECT_EQ(plain.uniform("uPointPos"), -1);
    EXPECT_EQ(glGetAttribLocation(plain.id(), "aPattern"), -1);  // the plain variant leaves the patterns out
}

}  // namespace
}  // namespace vex
