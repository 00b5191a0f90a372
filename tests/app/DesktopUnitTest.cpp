// Desktop front end pieces that need no window: the PNG codec, the texture
// colour table, rich-text stripping and the shortcut table's button search.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "app/desktop/KeyBindings.h"
#include "app/desktop/PngWriter.h"
#include "app/desktop/Primitives.h"
#include "app/desktop/QuitQuestion.h"
#include "app/desktop/Subtitles.h"
#include "app/desktop/TextureColors.h"
#include "app/desktop/WidgetPainter.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {
namespace {

// Checks the desktop helpers by calling them directly: images are encoded and decoded in memory,
// primitive meshes are inspected triangle by triangle, and hand-made SDL events drive the quit
// question. Tests that need widgets or sound build a small Engine of their own, and the
// KeyBindingSearch fixture gives each case a fresh engine and canvas. The images for the PNG tests
// come from pattern, whose three channels follow different formulas of x and y, so that mixed-up
// rows, columns or channels show in a comparison.
RgbImage pattern(int w, int h) {
    RgbImage img;
    img.width = w;
    img.height = h;
    // Rows are stored top to bottom with three bytes a pixel. The casts keep the low byte: at x =
    // 7, y = 0 the red value 259 becomes 3.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels.insert(img.pixels.end(), {static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 91),
                                                 static_cast<uint8_t>((x ^ y) * 13)});
    return img;
}

TEST(Png, RoundTripsImagesOfAnySize) {
    // The sizes run from a single pixel through odd widths to a row of 256 pixels, where the red
    // and blue values wrap many times.
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {17, 5}, {256, 3}}) {
        const RgbImage img = pattern(w, h);
        const std::vector<uint8_t> bytes = EncodePng(img);
        ASSERT_FALSE(bytes.empty());
        RgbImage back;
        std::string error;
        ASSERT_TRUE(DecodePng(bytes, back, &error)) << error;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.pixels, img.pixels);
    }
}

// The HUD's icons are RGBA: the colour and the alpha channel come apart, transparent
// ground round an opaque shape; an RGB file has no alpha.
TEST(Png, ReadsTheAlphaChannelOfRgbaFiles) {
    // Binary mode matters: on platforms that translate line endings, text mode would alter the
    // bytes and break the PNG.
    std::ifstream in(std::string(VEX_APP_ASSETS) + "/ui/icons/heart.png", std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RgbImage icon;
    std::string error;
    ASSERT_TRUE(DecodePng(bytes, icon, &error)) << error;
    // Even for an RGBA file pixels holds three bytes a pixel; the alpha lies in its own array with
    // one byte a pixel.
    ASSERT_EQ(icon.pixels.size(), static_cast<size_t>(icon.width) * icon.height * 3);
    ASSERT_EQ(icon.alpha.size(), static_cast<size_t>(icon.width) * icon.height);
    EXPECT_EQ(icon.alpha[0], 0) << "the corner is transparent";
    // Row times width plus column: in a 64 by 64 icon this is 32 * 64 + 32 = 2080, and the pixel's
    // red byte is at 2080 * 3 = 6240.
    const size_t middle = static_cast<size_t>(icon.height / 2) * icon.width + icon.width / 2;
    EXPECT_EQ(icon.alpha[middle], 255) << "the heart is opaque";
    EXPECT_GT(icon.pixels[middle * 3], 200) << "and white";
    RgbImage plain;
    ASSERT_TRUE(DecodePng(EncodePng(pattern(3, 2)), plain, &error)) << error;
    // An empty alpha array is how a caller recognises an image without transparency.
    EXPECT_TRUE(plain.alpha.empty());
}

TEST(Png, RejectsBrokenFilesAndEmptyImages) {
    // The encoder reports failure by returning no bytes; it has no error text to check.
    EXPECT_TRUE(EncodePng(RgbImage{}).empty());
    RgbImage wrong = pattern(4, 4);
    // A 4 by 4 image needs 48 bytes; with 47 the size no longer agrees with width and height.
    wrong.pixels.pop_back();
    EXPECT_TRUE(EncodePng(wrong).empty());

    const std::vector<uint8_t> good = EncodePng(pattern(8, 8));
    // Each copy is broken in one way only, so each check of the decoder is reached by itself.
    std::vector<uint8_t> badSignature = good, badCrc = good, truncated(good.begin(), good.begin() + good.size() / 2);
    // Byte 1 of a PNG signature is 'P'.
    badSignature[1] = 'X';
    // The 8-byte signature, the chunk's length and type and the 4-byte width come first, so byte
    // 20 is the top byte of the height. The stored checksum no longer matches the changed data.
    badCrc[20] ^= 0x40;  // inside the header chunk
    for (const auto& bytes : {badSignature, badCrc, truncated}) {
        RgbImage out;
        std::string error;
        EXPECT_FALSE(DecodePng(bytes, out, &error));
        EXPECT_FALSE(error.empty());
    }
}

// Triangles wind counter-clockwise seen from outside, so back faces can be culled, at every
// level of detail; coarser levels have fewer triangles, and the culling bounds hold every vertex.
TEST(Primitives, TrianglesFaceOutwardAndNormalsAreUnit) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder,
                            MeshShape::Plane, MeshShape::Cone})
        for (int detail = 0; detail < kDetailLevels; ++detail) {
            SCOPED_TRACE(std::to_string(static_cast<int>(shape)) + " detail " + std::to_string(detail));
            const MeshData m = BuildPrimitive(shape, detail);
            // Boxes and planes are left out because their triangle count need not fall with the
            // detail. Level 0 has no finer level to be compared with.
            if (detail > 0 && shape != MeshShape::Box && shape != MeshShape::Plane) {
                EXPECT_LT(m.indices.size(), BuildPrimitive(shape, detail - 1).indices.size());
            }
            // The bounds depend on the shape alone, so the same sphere has to hold the vertices of
            // every detail level.
            const PrimitiveBounds bounds = BoundsOf(shape);
            ASSERT_GT(m.indices.size(), 0u);
            ASSERT_EQ(m.indices.size() % 3, 0u);
            // A vertex takes six floats, its position and then its normal: vertex 2 has its
            // position at 12 to 14 and its normal at 15 to 17.
            auto pos = [&](uint32_t i) {
                return Vector3(m.vertices[i * 6], m.vertices[i * 6 + 1], m.vertices[i * 6 + 2]);
            };
            auto nor = [&](uint32_t i) {
                return Vector3(m.vertices[i * 6 + 3], m.vertices[i * 6 + 4], m.vertices[i * 6 + 5]);
            };
            int wrong = 0;
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
                // Fatal on purpose: the lines below read the vertex array with these indices.
                ASSERT_LT(std::max({a, b, c}), m.vertexCount());
                // The cross product points to the side from which the corners run
                // counter-clockwise: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
                const Vector3 face = glm::cross(pos(b) - pos(a), pos(c) - pos(a));
                // A triangle without area has no facing; its dot product would be about zero and
                // be counted as wrong.
                if (glm::length(face) < 1e-7f) continue;  // collapsed at a pole
                // On curved shapes the corner normals differ from the flat face, so their sum is
                // used as the outward direction. It needs only to lie on the same side as the
                // face.
                wrong += glm::dot(face, nor(a) + nor(b) + nor(c)) <= 0;
            }
            EXPECT_EQ(wrong, 0);
            for (size_t v = 0; v < m.vertexCount(); ++v) {
                EXPECT_NEAR(glm::length(nor(static_cast<uint32_t>(v))), 1.0f, 1e-4f);
                // The distance is taken from the bounds' own centre, which need not be the origin.
                EXPECT_LE(glm::length(pos(static_cast<uint32_t>(v)) - bounds.centre), bounds.radius);
            }
        }
}

TEST(TextureColors, TableNamesAndColourWordsGiveRoleAndColour) {
    struct Case {
        const char* name;
        TextureRole role;
        bool known;
    };
    for (const Case& c :
         {Case{"hairTeal", TextureRole::Hair, true}, Case{"eyeDarkblue", TextureRole::Eyes, true},
          Case{"schoolwear_000_m_Color_Camouflage", TextureRole::Outfit, true},
          Case{"blazer_200_m_Color_yellow_red", TextureRole::Outfit, true},
          Case{"pantyStripeTealWhite", TextureRole::Underwear, true},
          Case{"cu_cat_b_col_low_black", TextureRole::Fur, true}, Case{"skin", TextureRole::Skin, true},
          Case{"transparent", TextureRole::Transparent, true}, Case{"HAIR_TEAL", TextureRole::Hair, false},
          Case{"LENSE_RED", TextureRole::Eyes, false}, Case{"FUR_WHITE_GREY", TextureRole::Fur, false},
          Case{"wall_grey", TextureRole::Other, false}}) {
        SCOPED_TRACE(c.name);
        const TextureLook look = LookUpTexture(c.name);
        EXPECT_EQ(look.role, c.role);
        // The texture names in this list are expected to be known; the upper-case item keys and
        // wall_grey get their role although they are not.
        EXPECT_EQ(look.known, c.known);
    }
    // The item key and the texture it stands for look the same; different hair colours differ.
    EXPECT_EQ(LookUpTexture("HAIR_TEAL").color, LookUpTexture("hairTeal").color);
    // Guards the comparison above, which would also pass if all hair had one colour.
    EXPECT_NE(LookUpTexture("hairTeal").color, LookUpTexture("hairPink").color);
    // Two-colour outfits carry their ribbon as the accent.
    const TextureLook blue = LookUpTexture("schoolwear_000_m_Color_Blue_Ribbon_Red");
    EXPECT_NE(blue.color, blue.accent);
    EXPECT_EQ(LookUpTexture("UNIFORM_BLUE_RIBBON_RED").accent, blue.accent);
    EXPECT_EQ(LookUpTexture("transparent").color.a, 0.0f);
}

TEST(TextureColors, UnknownNamesAreStableAndDistinct) {
    // A name outside the table must give the same colour on each call, or a surface would change
    // its look between lookups.
    EXPECT_EQ(LookUpTexture("concrete_07").color, LookUpTexture("concrete_07").color);
    EXPECT_NE(LookUpTexture("concrete_07").color, LookUpTexture("tiles_03").color);
    EXPECT_EQ(LookUpTexture("").color, (Color{1, 1, 1, 1}));
}

// A button with its image on one object: both take the button's rectangle, which
// the painter draws as the image tinted by the button's state.
TEST(Widgets, SecondWidgetOnAnObjectSharesTheFirstOnesRectangle) {
    Engine engine;
    GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* o = engine.CreateGameObject("ButtonShop", &canvas->transform());
    auto* b = o->AddComponent<Button>();
    // Anchors and pivot at (1, 1) tie the button's top right corner to that of the canvas, so the
    // negative offset moves it inwards.
    b->anchorMin = b->anchorMax = b->pivot = Vector2(1, 1);
    b->anchoredPosition = Vector2(-40, -40);
    b->sizeDelta = Vector2(300, 70);
    auto* img = o->AddComponent<Image>();
    // Anchors from 0 to 1 with no extra size mean "fill the parent". Resolved against the canvas,
    // the image would cover all of it; the test expects the button's rectangle instead.
    img->anchorMin = Vector2(0, 0);
    img->anchorMax = Vector2(1, 1);
    img->sizeDelta = Vector2(0, 0);
    const ScreenRect r = img->screenRect();
    // The canvas is 1280 wide here: 1280 - 40 - 300 = 940. The y of 40 is counted from the top
    // edge.
    EXPECT_FLOAT_EQ(r.x, 940);
    EXPECT_FLOAT_EQ(r.y, 40);
    EXPECT_FLOAT_EQ(r.width, 300);
    EXPECT_FLOAT_EQ(r.height, 70);
}

TEST(RichText, TagsAreRemovedOtherAngleBracketsKept) {
    EXPECT_EQ(StripRichText("<b>Gold</b> <color=#ff0000>badge</color>"), "Gold badge");
    EXPECT_EQ(StripRichText("<size=30>Big</size>"), "Big");
    // Only known tags are removed; a lone "<" or an unknown word in brackets is text the player
    // should see.
    EXPECT_EQ(StripRichText("3 < 5 and <unknown>"), "3 < 5 and <unknown>");
}

class KeyBindingSearch : public ::testing::Test {
protected:
    // Without a method the button gets no click binding, so a search can find it by its name
    // alone.
    Button* button(const std::string& name, const std::string& method = "", const std::string& arg = "") {
        GameObject* o = engine.CreateGameObject(name, canvas);
        auto* b = o->AddComponent<Button>();
        if (!method.empty()) {
            Binding bind;
            bind.method = method;
            if (!arg.empty()) bind.arg = Data(arg);
            b->onClick.push_back(bind);
        }
        return b;
    }
    const KeyBinding& binding(const std::string& action) {
        for (const KeyBinding& k : KeyBindings())
            if (k.action == action) return k;
        // Throwing names the missing action in the test's failure, and lets the function return a
        // reference instead of a pointer to check.
        throw std::runtime_error("no binding " + action);
    }
    void SetUp() override {
        GameObject* c = engine.CreateGameObject("Canvas");
        c->AddComponent<Canvas>();
        // Kept because button() parents each new button to it; a button needs the canvas above it
        // to be found.
        canvas = &c->transform();
    }
    Engine engine;
    Transform* canvas = nullptr;
};

TEST_F(KeyBindingSearch, FindsButtonsByNameThenByWhatTheyCall) {
    Button* kill = button("ButtonKill");
    Button* jump = button("SomeJumpButton", "uiButtonJump");
    // Neither its name nor its method names the action; the argument RIFLE_SHOOT is what leads to
    // it.
    Button* shoot = button("Fire", "uiButtonDynamicOptions", "RIFLE_SHOOT");
    EXPECT_EQ(FindBoundButton(engine, binding("kill")), kill);
    EXPECT_EQ(FindBoundButton(engine, binding("jump")), jump);
    EXPECT_EQ(FindBoundButton(engine, binding("shoot")), shoot);
    // No button here fits crawl, and the search returns null instead of settling for another one.
    EXPECT_EQ(FindBoundButton(engine, binding("crawl")), nullptr);
}

// The opening flight's Skip / Start button takes Space, Return and the pad's A while it is shown;
// once the flight is over they jump again.
TEST_F(KeyBindingSearch, TheFlightsStartButtonTakesSpaceAndReturnWhileShown) {
    // The jump button is present from the start, so the checks show that the flight's button wins
    // over it, not merely that it is found.
    Button* jump = button("ButtonJump", "uiButtonJump");
    Button* start = button("ButtonSkipFlight", "uiButtonSkip");
    // Fatal checks, because the results are dereferenced below.
    ASSERT_NE(BindingForKey("space"), nullptr);
    ASSERT_NE(BindingForKey("return"), nullptr);
    EXPECT_EQ(FindBoundButton(engine, *BindingForKey("space")), start);
    EXPECT_EQ(FindBoundButton(engine, *BindingForKey("return")), start);
    EXPECT_EQ(FindBoundButton(engine, *BindingForGamepadButton("a")), start);
    // Hiding the button is enough to hand the keys back; the bindings themselves do not change.
    start->gameObject().SetActive(false);
    EXPECT_EQ(FindBoundButton(engine, *BindingForKey("space")), jump);
    EXPECT_EQ(FindBoundButton(engine, *BindingForKey("return")), jump);
}

TEST_F(KeyBindingSearch, SkipsButtonsThatCannotBeTapped) {
    Button* locked = button("ButtonKill");
    locked->interactable = false;
    Button* hidden = button("ButtonJump");
    hidden->gameObject().SetActive(false);
    EXPECT_EQ(FindBoundButton(engine, binding("kill")), nullptr);
    EXPECT_EQ(FindBoundButton(engine, binding("jump")), nullptr);
    // Pressing reports false when there is no button to tap.
    EXPECT_FALSE(PressBinding(engine, binding("kill")));
    canvas->gameObject().GetComponent<Canvas>()->setEnabled(false);
    // Made tappable again so that the disabled canvas is the only reason left for the search to
    // fail.
    locked->interactable = true;
    EXPECT_EQ(FindBoundButton(engine, binding("kill")), nullptr);  // under a disabled canvas
}

TEST(KeyBindingTable, EveryKeyAndPadButtonMapsToOneActionAndEveryButtonHasAPadButton) {
    std::set<std::string> keys, pads;
    // The default table is checked, so bindings changed by a player cannot fail this test.
    for (const KeyBinding& b : DefaultKeyBindings()) {
        for (const std::string& k : b.keys) {
            // The second value of insert is false when the key is already in the set, whichever
            // action had it first.
            EXPECT_TRUE(keys.insert(k).second) << "key used twice: " << k;
            EXPECT_TRUE(IsKeyName(k)) << k;
        }
        if (!b.gamepadButton.empty()) {
            EXPECT_TRUE(pads.insert(b.gamepadButton).second) << b.gamepadButton;
            EXPECT_TRUE(IsGamepadButtonName(b.gamepadButton)) << b.gamepadButton;
        }
        // WASD and the arrows steer the movement stick (the pad's left stick does, too).
        const bool move = b.action.rfind("move ", 0) == 0;
        // The steering keys may appear only in actions that begin with "move "; any other action
        // using one would fire while the player walks.
        for (const char* stick : {"w", "a", "s", "d", "up", "down", "left", "right"})
            EXPECT_TRUE(move || std::find(b.keys.begin(), b.keys.end(), stick) == b.keys.end()) << stick;
        // Move actions may lack a pad button because the left stick does their work.
        EXPECT_TRUE(move || !b.gamepadButton.empty()) << b.action << " has no gamepad button";
    }
    for (const char* action : {"kill", "jump", "crawl", "aim", "shoot", "reload", "heal", "drag", "cat", "double tap",
                               "options menu", "move forward"}) {
        // This search goes through KeyBindings(), the table in use, and not the defaults checked
        // above.
        bool found = false;
        for (const KeyBinding& b : KeyBindings()) found = found || b.action == action;
        EXPECT_TRUE(found) << action;
    }
}

// Subtitles follow the player's voice lines only; other sounds leave the caption alone.
// The window's quit question by keys and the pad: the focus starts on Stay,
// so Enter or A alone never quits; Tab, an arrow or the D-pad moves it to
// "Quit without saving". Closing the window again is an answer only after a moment.
TEST(QuitQuestion, KeysAndThePadAnswerFromTheSafeButtonAndASecondCloseQuitsOnlyAfterAMoment) {
    auto key = [](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    };
    // SDL stores the button in a Uint8, hence the cast from the enum.
    auto pad = [](SDL_GameControllerButton b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(b);
        return e;
    };
    // Each case is a full sequence of inputs whose last one answers. Two steps to the left return
    // to Stay, so the focus goes round; Escape and B stay even when the focus is on quitting.
    const struct {
        const char* what;
        std::vector<SDL_Event> input;
        bool quits;
    } cases[] = {
        {"Enter", {key(SDLK_RETURN)}, false},
        {"Escape", {key(SDLK_ESCAPE)}, false},
        {"Tab, Enter", {key(SDLK_TAB), key(SDLK_RETURN)}, true},
        {"Right, Space", {key(SDLK_RIGHT), key(SDLK_SPACE)}, true},
        {"Left, Left, Enter", {key(SDLK_LEFT), key(SDLK_LEFT), key(SDLK_RETURN)}, false},
        {"Tab, Escape", {key(SDLK_TAB), key(SDLK_ESCAPE)}, false},
        {"pad A", {pad(SDL_CONTROLLER_BUTTON_A)}, false},
        {"pad left, A", {pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), pad(SDL_CONTROLLER_BUTTON_A)}, true},
        {"pad left, B", {pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), pad(SDL_CONTROLLER_BUTTON_B)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuitQuestion q;
        q.ask("YOUR PROGRESS IS NOT SAVED\nwhy", 10.0);
        // Each input must be reported as used, or it would act in the game behind the question as
        // well.
        for (const SDL_Event& e : c.input) EXPECT_TRUE(q.handle(e));
        EXPECT_FALSE(q.shown());
        EXPECT_EQ(q.takeQuit(), c.quits);
        // Taking the answer clears it, so one answer cannot quit twice.
        EXPECT_FALSE(q.takeQuit());  // once
        EXPECT_FALSE(q.handle(key(SDLK_w))) << "answered: the keys go to the game again";
    }
    QuitQuestion q;
    // Closing the window is no second close while no question has been asked.
    EXPECT_FALSE(q.closedAgain(10.0));
    q.ask("YOUR PROGRESS IS NOT SAVED", 10.0);
    EXPECT_FALSE(q.closedAgain(10.0 + QuitQuestion::kSecondCloseSeconds / 2));
    // The limit itself counts: a close exactly kSecondCloseSeconds after the question quits, while
    // one at half that time does not.
    EXPECT_TRUE(q.closedAgain(10.0 + QuitQuestion::kSecondCloseSeconds));
}

TEST(Subtitles, TheNewestVoiceLineIsCaptionedOtherSoundsAreNot) {
    Engine engine;
    Subtitles subtitles;
    AudioSystem& audio = engine.system<AudioSystem>();
    audio.PlayClipAtPoint("click", Vector3(0, 0, 0));
    // Each sound is followed by a frame and a draw before the caption is read; draw is given null
    // pointers here because nothing has to appear.
    engine.Frame();
    subtitles.draw(engine, nullptr, nullptr, 1280, 720, false);
    EXPECT_EQ(subtitles.current(), nullptr);
    audio.PlayClipAtPoint("nice_one", Vector3(0, 0, 0));
    engine.Frame();
    subtitles.draw(engine, nullptr, nullptr, 1280, 720, false);
    ASSERT_NE(subtitles.current(), nullptr);
    // Compares the characters, since two equal captions may have different addresses.
    EXPECT_STREQ(subtitles.current(), "Nice one!");
    EXPECT_STREQ(VoiceLineText("that_was_too_easy"), "That was too easy!");
    // Null marks a clip that is not a voice line, which is how music and effects stay without a
    // caption.
    EXPECT_EQ(VoiceLineText("music_intro"), nullptr);
}

}  // namespace
}  // namespace vex
