// The game window's frame loop pieces; see DesktopSession.h.
#include "app/desktop/DesktopSession.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <sched.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/desktop/ControlsOverlay.h"
#include "app/desktop/GlHeaders.h"
#include "app/desktop/InputBridge.h"
#include "app/desktop/KeyBindings.h"
#include "app/desktop/PadGlyphs.h"
#include "app/desktop/PlayerSettings.h"
#include "app/desktop/PngWriter.h"
#include "app/desktop/QuitQuestion.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/SettingsScreen.h"
#include "app/desktop/Subtitles.h"
#include "app/desktop/WidgetPainter.h"
#include "app/desktop/WorldText.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/input/UiInput.h"
#include "platform/render/Display.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "platform/web/Web.h"

VEX_SETTING(DESKTOP_VSYNC, "true",
            "wait for the display's refresh in the window (false: as fast as the frame cap allows)");
VEX_SETTING(DESKTOP_GAME_FULLSCREEN, "false",
            "let the game's own full-screen requests take the whole screen (the requested size is always followed)");
VEX_SETTING(DESKTOP_FRAME_CAP, "true",
            "hold frames to the game's target frame rate (false: measure the raw frame time)");
VEX_SETTING(DESKTOP_STATS, "false", "print the window's average frame, game and drawing times when it closes");
VEX_SETTING(DESKTOP_OVERLAY, "false", "start with the debug overlay (F3) shown");
VEX_SETTING(DESKTOP_PAD_GLYPHS, "false",
            "always show the gamepad's button glyphs on the on-screen buttons (otherwise while a pad is in use)");
VEX_SETTING(DESKTOP_FONT, VEX_DESKTOP_FONT, "TrueType font for the widgets' texts", vex::Local);
VEX_SETTING(DESKTOP_RENDER_THREADS, "8",
            "threads of Mesa's software renderer (at most one per core the game may use; 0: one per core); "
            "LP_NUM_THREADS in the environment wins");

namespace vex {

namespace {

using Clock = std::chrono::steady_clock;
// Frames 0 to 29 are left out of the averages.
constexpr long kWarmUpFrames = 30;  // shader compiles and first loads are not averaged

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Reads the back buffer, so it has to run after drawing and before the swap, which leaves that
// buffer's contents undefined. The size is in drawable pixels, and errorOut is written only on
// failure.
bool captureFrame(int width, int height, const std::string& path, std::string* errorOut = nullptr) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    std::vector<uint8_t> flipped(image.pixels.size());
    // Rows are packed without padding. With OpenGL's default alignment of 4, a width of 1366 would
    // take 4100 bytes a row instead of 4098 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    const size_t stride = static_cast<size_t>(width) * 3;
    // OpenGL returns the bottom row first and the image wants the top row first, so row 0 is
    // copied from row height - 1.
    for (int y = 0; y < height; ++y)
        std::copy_n(&flipped[(height - 1 - y) * stride], stride, &image.pixels[y * stride]);
    std::string error;
    if (!WritePng(path, image, &error)) {
        std::fprintf(stderr, "vexmoor: screenshot failed: %s\n", error.c_str());
        if (errorOut) *errorOut = error;
        return false;
    }
    std::fprintf(stderr, "vexmoor: screenshot %dx%d written to %s\n", width, height, path.c_str());
    return true;
}

// A screenshot a script asked for (game.screenshot), written from the frame just drawn.
void writePendingScreenshot(const DesktopOptions& options, int width, int height) {
    if (!options.pendingScreenshot) return;
    const std::string path = options.pendingScreenshot();
    if (path.empty()) return;
    glFinish();
    std::string error;
    captureFrame(width, height, path, &error);
    if (options.screenshotWritten) options.screenshotWritten(path, error);
}

// Mesa's software renderer starts one drawing thread per core; past about eight they mostly
// wait for each other (each frame ends when the slowest tile is done), and on a busy machine
// every extra thread is one more to wait for. Read when the GL context is made; other drivers
// ignore it.
void limitSoftwareRendererThreads() {
    // A value already in the environment wins; this must run before the context is created to have
    // an effect.
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the cores this process is allowed to run on, not those of the machine; if that cannot
    // be read, one is assumed.
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    const int wanted = Settings::GetInt("DESKTOP_RENDER_THREADS", 8);
    // With 8 wanted and 4 cores the result is 4; with 0 wanted it is 4 as well, and on 16 cores 0
    // gives 16.
    const int threads = wanted <= 0 ? cores : std::min(wanted, cores);
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

// The window's icon: the 64-pixel picture of the content's icons (scripts/make-icons.py).
void setWindowIcon(SDL_Window* window) {
    const std::string path = Files::Join(Files::AssetsDir(), "icons/vexmoor-64.png");
    const std::optional<std::string> bytes = Files::Read(path);
    RgbImage image;
    std::string error;
    if (!bytes || !DecodePng(std::vector<uint8_t>(bytes->begin(), bytes->end()), image, &error)) {
        Log::Line("window: no icon from " + path + (error.empty() ? "" : ": " + error));
        return;
    }
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    std::vector<uint8_t> rgba(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        std::copy_n(&image.pixels[i * 3], 3, &rgba[i * 4]);
        rgba[i * 4 + 3] = image.alpha.empty() ? 255 : image.alpha[i];
    }
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), image.width, image.height, 32,
                                                               image.width * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

// Which of the player's volumes a clip follows: the music loops, the player's voice lines, or
// every other sound (assets/sounds/README.md lists them).
float clipVolume(const PlayerSettings& p, const std::string& clip) {
    if (clip.rfind("music_", 0) == 0 || clip == "wind2") return p.musicVolume;
    if (VoiceLineText(clip.c_str())) return p.voicesVolume;
    return p.effectsVolume;
}

}  // namespace

struct DesktopSession::Parts {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool sdl = false, imgui = false;
    ImFont* font = nullptr;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<WidgetPainter> painter;
    std::unique_ptr<InputBridge> bridge;
    std::unique_ptr<ControlsOverlay> controls;
    std::unique_ptr<SettingsScreen> settings;  // with the player's settings only
    Subtitles subtitles;
    QuitQuestion question;  // asked when closing the window would lose progress
};

DesktopSession::DesktopSession(Engine& engine, const DesktopOptions& options)
    : engine_(engine), options_(options), parts_(std::make_unique<Parts>()) {}

// Zero until open has created the renderer.
long DesktopSession::lastTriangles() const { return parts_->renderer ? parts_->renderer->stats().triangles : 0; }

DesktopSession::~DesktopSession() {
    Web::SetWaitHook(nullptr);
    Parts& p = *parts_;
    rememberPlayerSettings(true);
    if (options_.playerSettings) engine_.system<AudioSystem>().clipGain = nullptr;
    p.bridge.reset();
    p.painter.reset();
    p.renderer.reset();  // needs the context
    if (p.imgui) {
        SDL_StopTextInput();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (p.gl) SDL_GL_DeleteContext(p.gl);
    if (p.window) SDL_DestroyWindow(p.window);
    if (p.sdl) SDL_Quit();
}

bool DesktopSession::open(std::string* error) {
    Parts& p = *parts_;
    limitSoftwareRendererThreads();
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return false;
    };
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) return fail("cannot open a window");
    p.sdl = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    const bool screenshot = !options_.screenshotPath.empty();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int where = SDL_WINDOWPOS_CENTERED;
    if (options_.playerSettings) {
        const int display = options_.playerSettings->values.display;
        if (display > 0 && display < SDL_GetNumVideoDisplays()) where = SDL_WINDOWPOS_CENTERED_DISPLAY(display);
    }
    p.window =
        SDL_CreateWindow("Vexmoor", where, where, std::max(options_.width, 64), std::max(options_.height, 64), flags);
    if (!p.window) return fail("cannot open a window");
    setWindowIcon(p.window);
    p.gl = SDL_GL_CreateContext(p.window);
    if (!p.gl) return fail("no OpenGL 3.3 context");
    SDL_GL_MakeCurrent(p.window, p.gl);
    const bool wantVsync = options_.vsync && Settings::GetBool("DESKTOP_VSYNC") && !screenshot;
    vsync_ = wantVsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!wantVsync) SDL_GL_SetSwapInterval(0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    p.imgui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Two sizes of one font: small for the debug overlay (ImGui's default), large for the game's texts.
    const std::string fontPath = Settings::Get("DESKTOP_FONT");
    if (FILE* f = std::fopen(fontPath.c_str(), "rb")) {
        std::fclose(f);
        ImFontConfig config;
        config.OversampleH = 2;
        io.Fonts->AddFontFromFileTTF(fontPath.c_str(), 15.0f, &config);
        p.font = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), 36.0f, &config);
    }
    if (!p.font) {
        std::fprintf(stderr, "vexmoor: font %s not found; using the built-in one\n", fontPath.c_str());
        io.Fonts->AddFontDefault();
    }
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(p.window, p.gl);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    SDL_StartTextInput();

    p.renderer = std::make_unique<SceneRenderer>();
    std::string rendererError;
    if (!p.renderer->init(&rendererError)) {
        if (error) *error = "renderer: " + rendererError;
        return false;
    }
    p.painter = std::make_unique<WidgetPainter>(p.font);
    p.bridge = std::make_unique<InputBridge>(engine_);
    p.controls = std::make_unique<ControlsOverlay>(FirstStartHintDue());
    seenRequests_ = engine_.system<Display>().resolutionRequests();
    overlay_ = Settings::GetBool("DESKTOP_OVERLAY");
    appliedWidth_ = options_.width;
    appliedHeight_ = options_.height;
    appliedFull_ = options_.fullscreen;
    lastTick_ = Clock::now();
    applyPlayerSettings();
    if (options_.playerSettings)
        p.settings = std::make_unique<SettingsScreen>(*options_.playerSettings, [this] { settingsChanged(); });
    Web::SetWaitHook([this](const std::string& caption) { drawWhileWaiting(caption); });
    return true;
}

// A change on the settings screen: applied at once (the window's size and full screen too) and written.
void DesktopSession::settingsChanged() {
    Parts& p = *parts_;
    PlayerSettings& v = options_.playerSettings->values;
    applyPlayerSettings();
    // Another screen: the window moves there (a screen that is not connected stays unchosen).
    const int display = SDL_GetWindowDisplayIndex(p.window);
    if (v.display != display) {
        if (v.display < SDL_GetNumVideoDisplays())
            SDL_SetWindowPosition(p.window, SDL_WINDOWPOS_CENTERED_DISPLAY(v.display),
                                  SDL_WINDOWPOS_CENTERED_DISPLAY(v.display));
        else
            v.display = std::max(display, 0);
    }
    const bool full = (SDL_GetWindowFlags(p.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full != v.fullscreen) SDL_SetWindowFullscreen(p.window, v.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!v.fullscreen) {
        int w = 0, h = 0;
        SDL_GetWindowSize(p.window, &w, &h);
        if (w != v.windowWidth || h != v.windowHeight) SDL_SetWindowSize(p.window, v.windowWidth, v.windowHeight);
    }
    std::string error;
    if (!options_.playerSettings->SaveIfChanged(&error)) {
        Log::Line("settings: cannot write " + options_.playerSettings->path() + ": " + error);
        std::fprintf(stderr, "vexmoor: settings: cannot write %s: %s\n", options_.playerSettings->path().c_str(),
                     error.c_str());
    }
}

bool DesktopSession::closeRequested() {
    Parts& p = *parts_;
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (p.question.shown()) return p.question.closedAgain(now);
    // The game saves what it can; what is still at risk is asked about first.
    const std::string question = engine_.quitQuestion();
    if (question.empty()) return true;
    p.question.ask(question, now);
    p.bridge->releaseLook();  // the pointer is needed for the answer
    return false;
}

bool DesktopSession::quitQuestionShown() const { return parts_->question.shown(); }
QuitQuestion& DesktopSession::quitQuestion() { return parts_->question; }

bool DesktopSession::settingsShown() const { return parts_->settings && parts_->settings->shown(); }
SettingsScreen* DesktopSession::settingsScreen() { return parts_->settings.get(); }

bool DesktopSession::menuOpen() const {
    const GameObject* menu = engine_.Find("MenuSet2MenuParent");
    return menu && menu->activeInHierarchy();
}

void DesktopSession::applyPlayerSettings() {
    PlayerSettingsFile* file = options_.playerSettings;
    if (!file) return;
    const PlayerSettings& v = file->values;
    AudioSystem& audio = engine_.system<AudioSystem>();
    audio.masterVolume = v.masterVolume;
    audio.clipGain = [file](const std::string& clip) { return clipVolume(file->values, clip); };
    // A developer's SHADOW_QUALITY (command line or environment) wins for the run.
    if (!Settings::IsOverridden("SHADOW_QUALITY"))
        if (auto q = ParseShadowQuality(v.shadowQuality)) engine_.system<Display>().SetShadowQuality(*q);
    SetKeyBindings(v.bindingTable());
    parts_->bridge->setLook({v.mouseSensitivity, v.stickSensitivity, v.invertX, v.invertY, v.captureMouse});
    ImGui::GetIO().FontGlobalScale = v.uiScale;
    SetUiLayoutScale(v.uiScale);  // the game's widgets too, drawn and hit-tested alike
    // The game's cues read the palette from the platform setting; a developer's UI_PALETTE wins.
    static const bool developerPalette = Settings::IsOverridden("UI_PALETTE");
    if (!developerPalette) Settings::Set("UI_PALETTE", v.palette == "colour-blind" ? "colourblind" : "standard");
}

// Follows what the player changed in the window (size, full screen, the game's shadow button)
// and writes the file once things settle (half a second), or at once when `now`.
void DesktopSession::rememberPlayerSettings(bool now) {
    PlayerSettingsFile* file = options_.playerSettings;
    if (!file || !parts_->window) return;
    PlayerSettings& v = file->values;
    const bool full = (SDL_GetWindowFlags(parts_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    const PlayerSettings before = v;
    v.fullscreen = full;
    if (!full) SDL_GetWindowSize(parts_->window, &v.windowWidth, &v.windowHeight);
    if (const int display = SDL_GetWindowDisplayIndex(parts_->window); display >= 0 && display <= 15)
        v.display = display;
    v.windowWidth = std::clamp(v.windowWidth, 320, 16384);
    v.windowHeight = std::clamp(v.windowHeight, 200, 16384);
    if (!Settings::IsOverridden("SHADOW_QUALITY"))
        v.shadowQuality = ShadowQualityName(engine_.system<Display>().shadowQuality());
    if (!(before == v)) {
        settingsDirty_ = true;
        settingsChangedAt_ = Clock::now();
    }
    if (!settingsDirty_ || (!now && Clock::now() - settingsChangedAt_ < std::chrono::milliseconds(500))) return;
    settingsDirty_ = false;
    std::string error;
    if (!file->SaveIfChanged(&error)) {
        Log::Line("settings: cannot write " + file->path() + ": " + error);
        std::fprintf(stderr, "vexmoor: settings: cannot write %s: %s\n", file->path().c_str(), error.c_str());
    }
}

FrameTimes DesktopSession::average() const {
    FrameTimes a;
    // A run that ends within the warm-up has no averaged frames; zeros are returned rather than
    // dividing by zero.
    if (averaged_ == 0) return a;
    const double n = static_cast<double>(averaged_);
    a.updateMs = sum_.updateMs / n;
    a.drawMs = sum_.drawMs / n;
    a.frameMs = sum_.frameMs / n;
    return a;
}

void DesktopSession::drawWhileWaiting(const std::string& caption) {
    Parts& p = *parts_;
    if (!p.window || !p.imgui) return;
    // The events wait for the next frame; pumping them keeps the window from
    // being reported as not responding.
    SDL_PumpEvents();
    int drawW = 0, drawH = 0;
    SDL_GL_GetDrawableSize(p.window, &drawW, &drawH);
    ImGuiIO& io = ImGui::GetIO();
    p.renderer->render(engine_, drawW, drawH);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    p.painter->draw(engine_, ImGui::GetBackgroundDrawList(), io.DisplaySize.x, io.DisplaySize.y, -1.0f, -1.0f);
    ImDrawList* top = ImGui::GetForegroundDrawList();
    ImFont* font = p.font ? p.font : ImGui::GetFont();
    const float size = font->FontSize;
    // The font atlas holds Latin letters only: an ellipsis is drawn as three dots.
    std::string shown = caption;
    for (size_t at; (at = shown.find("\u2026")) != std::string::npos && !font->FindGlyphNoFallback(0x2026);)
        shown.replace(at, std::string("\u2026").size(), "...");
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, 0.0f, shown.c_str());
    const ImVec2 at((io.DisplaySize.x - text.x) * 0.5f, (io.DisplaySize.y - text.y) * 0.5f);
    top->AddRectFilled(ImVec2(at.x - 24, at.y - 14), ImVec2(at.x + text.x + 24, at.y + text.y + 14),
                       IM_COL32(0, 0, 0, 190), 8.0f);
    top->AddText(font, size, at, IM_COL32(255, 255, 255, 255), shown.c_str());
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // A screenshot asked for meanwhile shows the wait.
    writePendingScreenshot(options_, drawW, drawH);
    SDL_GL_SwapWindow(p.window);
}

DesktopSession::Step DesktopSession::frame(const std::function<bool()>& afterFrame) {
    Parts& p = *parts_;
    ImGuiIO& io = ImGui::GetIO();
    Display& display = engine_.system<Display>();
    const bool screenshot = !options_.screenshotPath.empty();
    const auto frameStart = Clock::now();

    SDL_Event e;
    bool closeSeen = false;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
            // The window's close and the quit that follows it in the same batch are one request.
            if (!std::exchange(closeSeen, true) && closeRequested()) return Step::Closed;
            continue;
        }
        if (p.question.handle(e)) continue;  // every key and click while the question is up
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusLost_ = false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
            overlay_ = !overlay_;
            continue;
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
            const bool full = (SDL_GetWindowFlags(p.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(p.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            continue;
        }
        if (p.settings && !screenshot && p.settings->handle(e)) continue;  // F10, its button, and all while open
        if (p.controls->handle(e)) continue;                               // F1 and the "?" button
        if (!screenshot) p.bridge->handle(e, overlay_ && io.WantCaptureMouse);
    }
    if (p.question.takeQuit()) return Step::Closed;

    // The game's resolution requests (not while taking a screenshot: its size is fixed). The game
    // repeats the same request at every scene start; only a different one changes the window, so a
    // size or full screen the player chose stays.
    if (display.resolutionRequests() != seenRequests_ && !screenshot) {
        seenRequests_ = display.resolutionRequests();
        const bool full = display.fullScreen() && Settings::GetBool("DESKTOP_GAME_FULLSCREEN");
        const bool changed = display.requestedWidth() != appliedWidth_ || display.requestedHeight() != appliedHeight_ ||
                             full != appliedFull_;
        appliedWidth_ = display.requestedWidth();
        appliedHeight_ = display.requestedHeight();
        appliedFull_ = full;
        const bool isFull = (SDL_GetWindowFlags(p.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (changed && full) {
            SDL_SetWindowFullscreen(p.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (changed && !isFull) {
            SDL_SetWindowSize(p.window, appliedWidth_, appliedHeight_);
        }
    }
    int winW = 0, winH = 0, drawW = 0, drawH = 0;
    SDL_GetWindowSize(p.window, &winW, &winH);
    SDL_GL_GetDrawableSize(p.window, &drawW, &drawH);
    display.setActualSize(winW, winH);
    p.bridge->beginFrame(winW, winH);

    // Game time: real elapsed time (capped), or exact 1/60 s steps for reproducible screenshots.
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - lastTick_).count();
    lastTick_ = now;
    if (screenshot || frame_ == 0) dt = 1.0f / 60.0f;
    dt = std::clamp(dt, 0.0f, 0.1f);
    // Paused: the game still runs its frame (the menu's buttons answer) but no time passes, so
    // soldiers, routines and timers stand still. The game's own time scale is left alone.
    const bool menu = options_.pauseWithMenu && menuOpen();
    const bool wasPaused = paused_;
    const bool settings = settingsShown();
    const bool asked = p.question.shown();
    paused_ = options_.pauseWithMenu && (menu || settings || asked || focusLost_);
    pauseReason_ = !paused_ ? "" : menu ? "menu" : settings ? "settings" : asked ? "closing" : "focus";
    if (paused_) {
        dt = 0.0f;
        if (!wasPaused) p.bridge->releaseLook();
    }
    const auto updateStart = Clock::now();
    engine_.Frame(dt);
    last_.updateMs = msSince(updateStart);
    if (!afterFrame()) return Step::Closed;

    const auto drawStart = Clock::now();
    p.renderer->render(engine_, drawW, drawH);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    p.painter->focused = engine_.system<UiInput>().focused();
    DrawWorldTexts(engine_, p.renderer->viewProjection(), ImGui::GetBackgroundDrawList(), p.font, io.DisplaySize.x,
                   io.DisplaySize.y);
    p.painter->draw(engine_, ImGui::GetBackgroundDrawList(), io.DisplaySize.x, io.DisplaySize.y, io.MousePos.x,
                    io.MousePos.y);
    p.controls->draw(engine_, ImGui::GetForegroundDrawList(), p.font, io.DisplaySize.x, io.DisplaySize.y);
    if ((p.bridge->padInUse() || Settings::GetBool("DESKTOP_PAD_GLYPHS")) && !settingsShown()) {
        if (p.bridge->padMenuMode()) {
            // The pad's focus in a menu: a ring around the button A would press.
            if (Button* b = p.bridge->padFocus()) {
                const ScreenRect r = b->screenRect();
                const float sx = io.DisplaySize.x / kReferenceWidth, sy = io.DisplaySize.y / kReferenceHeight;
                ImGui::GetForegroundDrawList()->AddRect(ImVec2(r.x * sx - 3, r.y * sy - 3),
                                                        ImVec2((r.x + r.width) * sx + 3, (r.y + r.height) * sy + 3),
                                                        IM_COL32(255, 210, 60, 255), 6, 0, 3);
            }
        } else {
            DrawPadGlyphs(engine_, ImGui::GetBackgroundDrawList(), p.font, io.DisplaySize.x, io.DisplaySize.y);
        }
    }
    p.subtitles.draw(engine_, ImGui::GetBackgroundDrawList(), p.font, io.DisplaySize.x, io.DisplaySize.y,
                     options_.playerSettings ? options_.playerSettings->values.subtitles : false);
    if (p.settings)
        p.settings->draw(engine_, ImGui::GetForegroundDrawList(), p.font, io.DisplaySize.x, io.DisplaySize.y,
                         options_.playerSettings->values.uiScale);
    if (paused_ && !menuOpen() && !settingsShown() && !asked) {
        // Paused by the focus: say so over the dimmed game.
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        fg->AddRectFilled(ImVec2(0, 0), io.DisplaySize, IM_COL32(0, 0, 0, 110));
        const char* text = "Paused";
        ImFont* font = p.font ? p.font : ImGui::GetFont();
        const float size = (p.font ? 36.0f : 13.0f) * io.FontGlobalScale;
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
        fg->AddText(font, size, ImVec2((io.DisplaySize.x - extent.x) * 0.5f, (io.DisplaySize.y - extent.y) * 0.5f),
                    IM_COL32(255, 255, 255, 255), text);
    }
    p.question.draw(ImGui::GetForegroundDrawList(), p.font, io.DisplaySize.x, io.DisplaySize.y, io.MousePos.x,
                    io.MousePos.y);
    if (overlay_)
        DrawDebugOverlay(engine_, *p.renderer, ImGui::GetForegroundDrawList(), io.DisplaySize.x, io.DisplaySize.y,
                         last_, p.bridge->lastAction());
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    writePendingScreenshot(options_, drawW, drawH);
    const double gameTime = engine_.time().unscaledTime;
    if (screenshot && gameTime + 1e-9 >= options_.screenshotAfter) {
        glFinish();
        return captureFrame(drawW, drawH, options_.screenshotPath) ? Step::ScreenshotTaken : Step::ScreenshotFailed;
    }
    SDL_GL_SwapWindow(p.window);
    last_.drawMs = msSince(drawStart);

    // Frame cap: the game's target frame rate, or 60 when vsync is wanted but missing.
    int target = display.targetFrameRate();
    if (target <= 0 && !vsync_ && Settings::GetBool("DESKTOP_VSYNC")) target = 60;
    // With vsync at a refresh rate the target does not undercut, the swap already paces the loop
    // (sleeping as well would miss every other refresh).
    if (target > 0 && vsync_) {
        SDL_DisplayMode mode;
        if (SDL_GetWindowDisplayMode(p.window, &mode) == 0 && mode.refresh_rate > 0 && target >= mode.refresh_rate - 1)
            target = 0;
    }
    if (target > 0 && !screenshot && Settings::GetBool("DESKTOP_FRAME_CAP"))
        std::this_thread::sleep_until(
            frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target)));
    last_.frameMs = msSince(frameStart);
    if (frame_++ >= kWarmUpFrames) {
        ++averaged_;
        sum_.updateMs += last_.updateMs;
        sum_.drawMs += last_.drawMs;
        sum_.frameMs += last_.frameMs;
    }
    rememberPlayerSettings(false);
    if (options_.seconds > 0 && gameTime + 1e-9 >= options_.seconds) return Step::Closed;
    if (engine_.quitRequested()) return Step::Closed;
    return Step::Continue;
}

}  // namespace vex
