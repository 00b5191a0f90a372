// The desktop front end's entry points (app/Desktop.h): the window, the
// 60-frames-per-second loop around Engine::Frame, drawing, input and
// screenshots.
#include "app/Desktop.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/desktop/DebugOverlay.h"
#include "app/desktop/GlHeaders.h"
#include "app/desktop/InputBridge.h"
#include "app/desktop/PngWriter.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/WidgetPainter.h"
#include "platform/core/Settings.h"
#include "platform/render/Display.h"
#include "platform/scene/Engine.h"
#ifdef VEX_DESKTOP_HAVE_INPUT
#include "platform/input/UiInput.h"
#endif

VEX_SETTING(DESKTOP_VSYNC, "true", "wait for the display's refresh in the window (false: as fast as the frame cap allows)");
VEX_SETTING(DESKTOP_GAME_FULLSCREEN, "false",
            "let the game's own full-screen requests take the whole screen (the requested size is always followed)");
VEX_SETTING(DESKTOP_STATS, "false", "print the window's average frame, game and drawing times when it closes");
VEX_SETTING(DESKTOP_OVERLAY, "false", "start with the debug overlay (F3) shown");
VEX_SETTING(DESKTOP_FONT, VEX_DESKTOP_FONT, "TrueType font for the widgets' texts");

namespace vex {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

bool captureFrame(int width, int height, const std::string& path) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    std::vector<uint8_t> flipped(image.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(&flipped[(height - 1 - y) * stride], stride, &image.pixels[y * stride]);
    std::string error;
    if (!WritePng(path, image, &error)) {
        std::fprintf(stderr, "vexmoor: screenshot failed: %s\n", error.c_str());
        return false;
    }
    std::fprintf(stderr, "vexmoor: screenshot %dx%d written to %s\n", width, height, path.c_str());
    return true;
}

// Averages over the frames after the first few (shader compiles, first loads).
struct Averages {
    static constexpr long kWarmUp = 30;
    long frames = 0;
    FrameTimes sum;
    void add(const FrameTimes& t, long frameIndex) {
        if (frameIndex < kWarmUp) return;
        ++frames;
        sum.updateMs += t.updateMs;
        sum.drawMs += t.drawMs;
        sum.frameMs += t.frameMs;
    }
};

}  // namespace

bool DesktopAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

int RunDesktop(Engine& engine, const DesktopOptions& options, const std::function<bool()>& afterFrame) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "vexmoor: cannot open a window: %s\n", SDL_GetError());
        return 3;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    const bool screenshot = !options.screenshotPath.empty();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("Vexmoor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(options.width, 64), std::max(options.height, 64), flags);
    if (!window) {
        std::fprintf(stderr, "vexmoor: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 3;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        std::fprintf(stderr, "vexmoor: no OpenGL 3.3 context: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 3;
    }
    SDL_GL_MakeCurrent(window, gl);
    const bool wantVsync = options.vsync && Settings::GetBool("DESKTOP_VSYNC") && !screenshot;
    const bool vsync = wantVsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!wantVsync) SDL_GL_SetSwapInterval(0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Two sizes of one font: small for the debug overlay (ImGui's default), large for the game's texts.
    ImFont* font = nullptr;
    const std::string fontPath = Settings::Get("DESKTOP_FONT");
    if (FILE* f = std::fopen(fontPath.c_str(), "rb")) {
        std::fclose(f);
        ImFontConfig config;
        config.OversampleH = 2;
        io.Fonts->AddFontFromFileTTF(fontPath.c_str(), 15.0f, &config);
        font = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), 36.0f, &config);
    }
    if (!font) {
        std::fprintf(stderr, "vexmoor: font %s not found; using the built-in one\n", fontPath.c_str());
        io.Fonts->AddFontDefault();
    }
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    int rc = 0;
    {
        SceneRenderer renderer;
        std::string error;
        if (!renderer.init(&error)) {
            std::fprintf(stderr, "vexmoor: renderer: %s\n", error.c_str());
            rc = 3;
        }
        WidgetPainter painter(font);
        InputBridge bridge(engine);
        Display& display = engine.system<Display>();
        unsigned seenRequests = display.resolutionRequests();
        bool overlay = Settings::GetBool("DESKTOP_OVERLAY");
        FrameTimes times;
        Averages averages;
        long frame = 0;
        auto last = Clock::now();
        SDL_StartTextInput();

        while (rc == 0) {
            const auto frameStart = Clock::now();
            SDL_Event e;
            bool quit = false;
            while (SDL_PollEvent(&e)) {
                ImGui_ImplSDL2_ProcessEvent(&e);
                if (e.type == SDL_QUIT) quit = true;
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
                    overlay = !overlay;
                    continue;
                }
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    continue;
                }
                if (!screenshot) bridge.handle(e, overlay && io.WantCaptureMouse);
            }
            if (quit) break;

            // The game's resolution requests (not while taking a screenshot: its size is fixed).
            if (display.resolutionRequests() != seenRequests && !screenshot) {
                seenRequests = display.resolutionRequests();
                const bool full = display.fullScreen() && Settings::GetBool("DESKTOP_GAME_FULLSCREEN");
                SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                if (!full) SDL_SetWindowSize(window, display.requestedWidth(), display.requestedHeight());
            }
            int winW = 0, winH = 0, drawW = 0, drawH = 0;
            SDL_GetWindowSize(window, &winW, &winH);
            SDL_GL_GetDrawableSize(window, &drawW, &drawH);
            display.setActualSize(winW, winH);
            bridge.beginFrame(winW, winH);

            // Game time: real elapsed time (capped), or exact 1/60 s steps for reproducible screenshots.
            const auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (screenshot || frame == 0) dt = 1.0f / 60.0f;
            dt = std::clamp(dt, 0.0f, 0.1f);
            const auto updateStart = Clock::now();
            engine.Frame(dt);
            times.updateMs = msSince(updateStart);
            if (!afterFrame()) break;

            const auto drawStart = Clock::now();
            renderer.render(engine, drawW, drawH);
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
#ifdef VEX_DESKTOP_HAVE_INPUT
            painter.focused = engine.system<UiInput>().focused();
#endif
            painter.draw(engine, ImGui::GetBackgroundDrawList(), io.DisplaySize.x, io.DisplaySize.y, io.MousePos.x,
                         io.MousePos.y);
            if (overlay)
                DrawDebugOverlay(engine, renderer, ImGui::GetForegroundDrawList(), io.DisplaySize.x, io.DisplaySize.y,
                                 times, bridge.lastAction());
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

            const double gameTime = engine.time().unscaledTime;
            if (screenshot && gameTime + 1e-9 >= options.screenshotAfter) {
                glFinish();
                rc = captureFrame(drawW, drawH, options.screenshotPath) ? 0 : 4;
                break;
            }
            SDL_GL_SwapWindow(window);
            times.drawMs = msSince(drawStart);

            // Frame cap: the game's target frame rate, or 60 when there is no vsync.
            int target = display.targetFrameRate();
            if (target <= 0 && !vsync && !screenshot && Settings::GetBool("DESKTOP_VSYNC")) target = 60;
            if (target > 0 && !screenshot) {
                const auto due = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
                std::this_thread::sleep_until(due);
            }
            times.frameMs = msSince(frameStart);
            averages.add(times, frame);
            ++frame;
            if (options.seconds > 0 && gameTime + 1e-9 >= options.seconds) break;
            if (engine.quitRequested()) break;
        }
        SDL_StopTextInput();
        if (Settings::GetBool("DESKTOP_STATS") && averages.frames > 0) {
            const double n = static_cast<double>(averages.frames);
            std::fprintf(stderr,
                         "vexmoor: %ld frames at %dx%d: %.2f ms a frame (game %.2f ms, drawing %.2f ms), vsync %s\n",
                         averages.frames, options.width, options.height, averages.sum.frameMs / n,
                         averages.sum.updateMs / n, averages.sum.drawMs / n, vsync ? "on" : "off");
        }
    }

    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return rc;
}

}  // namespace vex
