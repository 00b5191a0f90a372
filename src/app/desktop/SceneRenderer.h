// Draws the scene with OpenGL 3.3: every active, enabled mesh renderer as a
// shaded primitive (characters assembled from several), lit by the scene's
// directional light with its shadow mode (none, hard or soft shadow map),
// seen through the main camera with its field of view.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/desktop/BodyDrawing.h"
#include "app/desktop/GlHeaders.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Math.h"

namespace vex {

class Engine;

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and uploads the meshes; needs a current GL context.
    bool init(std::string* error);
    // Draws one frame into the current framebuffer of `width` x `height` pixels.
    void render(Engine& engine, int width, int height);

    struct Stats {
        int drawn = 0;    // mesh renderers drawn
        int skipped = 0;  // disabled, inactive or transparent renderers
        LightShadows shadows = LightShadows::None;
        bool hasCamera = false;
        Vector3 cameraPosition{0.0f};
        Vector3 cameraForward{0, 0, 1};
        float fieldOfView = 60;
    };
    const Stats& stats() const { return stats_; }
    // World to clip space of the last frame (debug drawing projects with it).
    const Matrix4& viewProjection() const { return viewProj_; }

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    struct Item {
        MeshShape shape;
        Matrix4 model;
        Color color;
        bool castShadows;
    };
    struct Sprite {
        Matrix4 model;  // unit quad in the object's X-Y plane
        Color color;
        int order;
    };
    void gather(Engine& engine);
    void addCharacter(const MeshRenderer& r, const Matrix4& model);
    void drawItems(GLuint program, bool shadowPass, bool transparent);
    // The lighting program for a shadow mode (0 none, 1 hard, 2 soft) and point-light count, built on first use.
    GLuint lightingProgram(int shadowMode, int points, std::string* error);

    std::map<int, GLuint> programs_;
    GLuint program_ = 0, depthProgram_ = 0, skyProgram_ = 0, skyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    Mesh meshes_[7];
    std::vector<Item> items_;
    std::vector<CharacterPiece> pieces_;
    std::vector<Sprite> sprites_;
    GLuint flatProgram_ = 0;
    Mesh quad_;
    Stats stats_;
    Matrix4 viewProj_{1};
    bool ready_ = false;
};

}  // namespace vex
