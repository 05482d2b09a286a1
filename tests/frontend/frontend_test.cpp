// The front-end drawing the real hop scenes offscreen, and feeding the UI from SDL events.
#include "frontend/frontend.hpp"

#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "hop/cube_controller.hpp"
#include "hop/hop_bot.hpp"
#include "hop/player_controller_hoppy.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/light.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "frontend/gl_context.hpp"
#include "platform/rendering/render.hpp"
#include "platform/core/scenes.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "scenes/hop_scenes.hpp"
#include "tests/frontend/gl_test_context.hpp"
#include "tests/frontend/sdl_events.hpp"
#include "skins/models_controller.hpp"

using namespace platform;

namespace {

// The size of each picture in these tests. Expected pixel positions below are worked out from it
// by hand, so changing it means recalculating them.
constexpr int kW = 640, kH = 360;

struct Rgb {
    float r, g, b;
};

// Image rows are stored from the top, while the tests count y from the bottom as the UI and the
// camera do: in a picture 360 high, y = 0 reads row 359. Positions outside the picture are clamped
// to its edge, so a box around a point near the border stays valid.
Rgb pixelAt(const frontend::RgbaImage& img, int x, int yFromBottom) {
    x = std::clamp(x, 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - yFromBottom, 0, img.height - 1);
    const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
    return {img.rgba[i] / 255.0f, img.rgba[i + 1] / 255.0f, img.rgba[i + 2] / 255.0f};
}

// Colour without its brightness, so that lit and shaded faces of one material compare equal.
Rgb chroma(Rgb c) {
    // Scales the largest channel to 1, so (0.4, 0.2, 0.1) and (0.8, 0.4, 0.2) both become (1, 0.5,
    // 0.25). The small floor avoids dividing by zero for black.
    const float m = std::max({c.r, c.g, c.b, 1e-3f});
    return {c.r / m, c.g / m, c.b / m};
}

// The sum of the channel differences, from 0 for equal colours to 3 for black against white. The
// thresholds in the tests are on this scale.
float distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

Rgb rgb(Color c) { return {c.r, c.g, c.b}; }

struct FrontendTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The instance is static and outlives a test's engine, so it is cleared before and after
        // each test to keep one test's controller from reaching the next.
        skins::ModelsController::instance = {};
        // One folder per test and process: other checkouts may run the same tests at the same time.
        dir = std::filesystem::temp_directory_path() /
              ("cubehop-frontend-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left. The folder is not
        // created here.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        skins::ModelsController::instance = {};
        // The engine and front-end are locals of the test body and are already destroyed by now,
        // so nothing of theirs still uses the folder.
        std::filesystem::remove_all(dir);
    }
    // Asks for an offscreen picture without sound. The result is null when no GL context can be
    // had, which callers must check first. Callers also declare the engine before the front-end,
    // so that the front-end is destroyed first.
    std::unique_ptr<frontend::Frontend> open(Engine& engine) {
        frontend::FrontendConfig fc;
        fc.width = kW;
        fc.height = kH;
        fc.offscreen = true;
        fc.audio = false;
        return frontend::Frontend::create(fc, engine);
    }
};

// Where a world point lands on the screen, in pixels from the bottom left.
Vec2 toScreen(Engine& engine, Vec3 world) {
    // Needs a scene with a main camera, since the pointer is used unchecked. Viewport coordinates
    // run from 0 to 1, so (0.5, 0.5) becomes pixel (320, 180).
    Camera* cam = Camera::main(engine);
    const Vec3 v = cam->worldToViewportPoint(world, float(kW) / float(kH));
    return {v.x * kW, v.y * kH};
}

// Share of the pixels in a box that look more like one of `wanted` than like any of `others` (by chroma).
float shareNearer(const frontend::RgbaImage& img, Vec2 centre, int half, const std::vector<Rgb>& wanted,
                  const std::vector<Rgb>& others) {
    // Distance to the closest colour in the set. The pixel has already been reduced to its chroma;
    // the colours of the set are reduced here. An empty set gives a huge distance, so it never
    // wins.
    auto nearest = [](Rgb c, const std::vector<Rgb>& set) {
        float best = 1e9f;
        for (const Rgb& s : set) best = std::min(best, distance(c, chroma(s)));
        return best;
    };
    int hits = 0, all = 0;
    // The box includes its centre row and column: half = 3 gives 7 by 7, or 49 pixels.
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const Rgb c = chroma(pixelAt(img, int(centre.x) + dx, int(centre.y) + dy));
            ++all;
            // Strictly nearer: a pixel equally close to both sets doesn't count as a hit.
            hits += nearest(c, wanted) < nearest(c, others);
        }
    return float(hits) / float(all);
}

// Pixels in a screen rectangle of (nearly) the given colour.
int pixelsOf(const frontend::RgbaImage& img, RectTransform::Rect r, Rgb colour) {
    // Compares full colours, not chroma, since UI colours are expected unlit. Letter edges blended
    // with the background by more than the threshold are left out, so the count is a measure of
    // solid ink.
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x) n += distance(pixelAt(img, x, y), colour) < 0.15f;
    return n;
}

}  // namespace

TEST_F(FrontendTest, GamePlayShowsTheLaneColourTheSkinAndTheScoreAndCapturesTheFrame) {
    LogCapture quiet;
    EngineConfig config;
    config.dataFolder = dir;
    // Both the engine and the bot get fixed seeds, so every run plays the same game and reaches
    // the checks in the same way.
    config.seed = 7;
    Engine engine(config);
    auto front = open(engine);
    if (!front) GL_UNAVAILABLE();
    // Creating the front-end has already told the engine its picture size, so the scenes loaded
    // next start out with the right screen.
    EXPECT_EQ(engine.screen().width, kW);
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("Splash");

    hop::HopBotConfig bc;
    bc.seed = 3;
    bc.maxScore = 12;  // then it stops steering and the game ends
    bc.slipChancePerPoint = 0;
    hop::HopBot bot(bc);
    bool checkedEarly = false, checkedLate = false;
    int inkAtFew = 0;
    // Stops after 7200 frames, two minutes of game time, so a bot that gets stuck makes the final
    // checks fail instead of hanging the run.
    for (int frame = 0; frame < 60 * 120 && !bot.done(); ++frame) {
        front->pumpEvents();
        // The bot's input has to be in place before the step that consumes it, and render() comes
        // after the step so that the picture matches the state examined below.
        bot.beforeFrame(engine);
        engine.step(1.0f / 60.0f);
        front->render();
        // Looked up again in each frame because a scene change destroys the old ball. Frames
        // without a running game are skipped.
        auto* ball = engine.findObjectOfType<hop::PlayerControllerHoppy>();
        if (!ball || !ball->gameStarted || ball->gameOver) continue;
        // The score stays at 3 for many frames; the flag lets the check run on the first of them.
        // 3 and 11 are both below the bot's limit of 12, so they come while it still steers.
        const bool early = ball->score == 3 && !checkedEarly;
        const bool late = ball->score == 11 && !checkedLate;
        if (!early && !late) continue;
        // Reading pixels back is left to the two frames that are examined.
        const frontend::RgbaImage img = front->readPixels();
        ASSERT_EQ(img.width, kW);

        // The cube under the ball wears the lane's current colour; the ball its skin.
        GameObject* under = nullptr;
        // Picks the cube nearest to the ball along z, the direction of travel.
        for (GameObject* c : engine.findAllWithTag("cube"))
            if (!under || std::abs(c->transform().position().z - float(ball->transform().position().z)) <
                              std::abs(under->transform().position().z - ball->transform().position().z))
                under = c;
        ASSERT_NE(under, nullptr);
        // Sample the cube two hops ahead: it is in full view, not hidden by the ball.
        GameObject* ahead = nullptr;
        // Cubes stand 4 apart along z, so two hops ahead is z + 8; half a unit of slack absorbs
        // small offsets without reaching a neighbour.
        for (GameObject* c : engine.findAllWithTag("cube"))
            if (std::abs(c->transform().position().z - (under->transform().position().z + 8)) < 0.5f) ahead = c;
        ASSERT_NE(ahead, nullptr);
        const Color laneColour = ahead->getComponent<MeshRenderer>()->material.color();
        const Vec2 cubeTop = toScreen(engine, ahead->transform().position() + Vec3(0, 0.5f, 0));
        // Lit and fogged, the cube's top is still nearer the lane's colour than the palette's others.
        const auto* lane = engine.findObjectOfType<hop::CubeController>();
        ASSERT_NE(lane, nullptr);
        // The palette without the current colour. Including it would make the comparison below
        // fail against itself.
        std::vector<Rgb> others;
        for (const Color& c : lane->colorsOfTheCube)
            if (!(c == laneColour)) others.push_back(rgb(c));
        const Rgb seen = chroma(pixelAt(img, int(cubeTop.x), int(cubeTop.y)));
        for (const Rgb& other : others)
            EXPECT_LT(distance(seen, chroma(rgb(laneColour))), distance(seen, chroma(other))) << "at score " << ball->score;
        // The nearest-colour test alone could pass on a pixel of background that happens to lean
        // towards the lane's colour, so the pixel must also differ clearly from the sky.
        EXPECT_GT(distance(seen, chroma(rgb(Camera::main(engine)->backgroundColor))), 0.1f) << "the cube, not the sky";

        const auto skin = ball->gameObject().getComponent<MeshRenderer>()->material.mainTexture();
        ASSERT_NE(skin, nullptr);
        std::vector<Rgb> texels;
        // Samples a coarse grid: a texture 64 wide is read every 8 texels. Below 8 the division
        // gives 0, and max() keeps the step at 1 so that the loop still ends.
        for (int y = 0; y < skin->height; y += std::max(1, skin->height / 8))
            for (int x = 0; x < skin->width; x += std::max(1, skin->width / 8)) texels.push_back(rgb(texturePixel(*skin, x, y)));
        const Vec2 ballCentre = toScreen(engine, ball->transform().position());
        // What could be seen in place of the ball: the sky and any cube colour of the palette.
        std::vector<Rgb> scenery{rgb(Camera::main(engine)->backgroundColor)};
        for (const Color& c : lane->colorsOfTheCube) scenery.push_back(rgb(c));
        // At least 30 of the 49 pixels must be closer to a skin colour than to the scenery. The
        // margin leaves room for highlights and shading.
        EXPECT_GT(shareNearer(img, ballCentre, 3, texels, scenery), 0.6f) << "the ball shows its skin";

        // The score label draws the score: more digits, more ink.
        GameObject* label = engine.find("ScoreText");
        ASSERT_NE(label, nullptr);
        const RectTransform::Rect where = label->getComponent<RectTransform>()->screenRect();
        EXPECT_GE(where.y, 0);
        EXPECT_LE(where.y + where.height, float(kH)) << "the canvas scales the screen to the window";
        const int ink = pixelsOf(img, where, rgb(label->getComponent<Text>()->color));
        // The score passes 3 before 11, so inkAtFew is set by the time the later check compares
        // against it.
        if (early) {
            inkAtFew = ink;
            EXPECT_GT(ink, 20) << "the score is drawn";
            checkedEarly = true;
        } else {
            EXPECT_GT(ink, inkAtFew) << "\"11\" has more ink than \"3\"";
            checkedLate = true;
        }
    }
    EXPECT_TRUE(checkedEarly && checkedLate);
    // The request made at game over is carried out by the front-end, which also saves the picture;
    // reading the file back proves that it is a complete PNG of the right size.
    ASSERT_TRUE(front->lastCapture().has_value()) << "the game over captured the screen";
    EXPECT_EQ(*front->lastCapture(), dir / "screenshot.png");
    const auto shot = frontend::loadPng(dir / "screenshot.png");
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, kW);
    EXPECT_EQ(shot->height, kH);
    // A request that has been served must leave the queue, or later frames would capture again.
    EXPECT_TRUE(engine.render().captureRequests.empty());
}

namespace {

using frontend::testing::pushMouse;

// Handles to the parts the test works on, plus the number of clicks the button's listener has
// counted.
struct UiScene {
    Ref<Slider> slider;
    Ref<Button> button;
    Ref<ScrollRect> view;
    Ref<RectTransform> content;
    int clicks = 0;
};

// A button in the upper left quarter and a scroll view in the lower right one.
void buildUi(Engine& engine, UiScene& s) {
    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>();
    GameObject& b = engine.createObject("Button");
    b.transform().setParent(&canvas, false);
    auto& br = b.addComponent<RectTransform>();
    br.anchoredPosition = {-160, 90};
    br.sizeDelta = {100, 60};
    b.addComponent<Image>();
    auto& button = b.addComponent<Button>();
    // The listener keeps a reference to s, so s must stay in place for as long as the button can
    // still be pressed.
    button.onClick.addListener([&s] { ++s.clicks; });
    s.button = button;
    GameObject& v = engine.createObject("View");
    v.transform().setParent(&canvas, false);
    auto& vr = v.addComponent<RectTransform>();
    // Positions are offsets from the centre of the canvas, here one unit per pixel: (320 + 160,
    // 180 - 90) is (480, 90) from the bottom left. SDL counts y from the top, so the test presses
    // at (480, 270).
    vr.anchoredPosition = {160, -90};
    vr.sizeDelta = {200, 100};
    v.addComponent<Image>();
    auto& view = v.addComponent<ScrollRect>();
    // Without limits the content follows the pointer one to one, so the test can expect an exact
    // distance with no clamping or spring-back mixed in.
    view.movementType = ScrollRect::MovementType::Unrestricted;
    GameObject& c = engine.createObject("Content");
    c.transform().setParent(&v, false);
    auto& cr = c.addComponent<RectTransform>();
    cr.sizeDelta = {600, 100};
    view.content = cr;
    view.vertical = false;
    s.view = view;
    s.content = cr;
    // A slider in the lower left quarter: 200 wide, from 60 to 260 pixels across.
    GameObject& sl = engine.createObject("Slider");
    sl.transform().setParent(&canvas, false);
    auto& sr = sl.addComponent<RectTransform>();
    sr.anchoredPosition = {-160, -90};
    sr.sizeDelta = {200, 20};
    auto& slider = sl.addComponent<Slider>();
    // With 200 pixels for a range of 10, each pixel of pointer travel is worth 0.05.
    slider.maxValue = 10;
    s.slider = slider;
}

}  // namespace

TEST_F(FrontendTest, ClicksPressButtonsDragsScrollViewsAndSlidesSliders) {
    LogCapture quiet;
    Engine engine;
    auto front = open(engine);
    if (!front) GL_UNAVAILABLE();
    UiScene s;
    buildUi(engine, s);
    engine.step(1.0f / 60.0f);
    // Events are pumped before the step, so whatever a test has queued takes effect in the same
    // frame.
    auto frame = [&] {
        front->pumpEvents();
        engine.step(1.0f / 60.0f);
        front->render();
    };
    // The button's centre: (320 - 160, 180 + 90) from the bottom left, i.e. y = 90 from the top.
    struct Case {
        int downX, downY, upX, upY;
        int clicks;
    } cases[] = {
        {160, 90, 165, 95, 1},   // down and up on the button
        {160, 90, 400, 300, 0},  // released elsewhere: no tap
        {400, 300, 160, 90, 0},  // pressed elsewhere, released on it: no tap
    };
    for (const Case& c : cases) {
        s.clicks = 0;
        // Press and release go into separate frames, so the UI sees the button held down for a
        // whole frame in between.
        pushMouse(SDL_MOUSEBUTTONDOWN, c.downX, c.downY, true);
        frame();
        // The pointer moves before the button goes up, so the release is judged at the new place
        // and not where the press was.
        pushMouse(SDL_MOUSEMOTION, c.upX, c.upY, true);
        pushMouse(SDL_MOUSEBUTTONUP, c.upX, c.upY, false);
        frame();
        EXPECT_EQ(s.clicks, c.clicks) << c.downX << "," << c.downY << " -> " << c.upX << "," << c.upY;
    }
    // A drag across the view moves its content along x only.
    const Vec2 before = s.content->anchoredPosition;
    // The drag goes from x = 480 to 420 in two moves, of 40 and 20 pixels. The 10 pixels of
    // vertical travel must have no effect because the view has vertical scrolling off.
    pushMouse(SDL_MOUSEBUTTONDOWN, 480, 270, true);
    frame();
    pushMouse(SDL_MOUSEMOTION, 440, 275, true);
    frame();
    pushMouse(SDL_MOUSEMOTION, 420, 280, true);
    // The last move and the release arrive in one frame. If the release won, the final 20 pixels
    // would be lost and the content would have moved by -40.
    pushMouse(SDL_MOUSEBUTTONUP, 420, 280, false);
    frame();
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.x - before.x, -60.0f);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition.y, before.y);

    // The slider follows the pointer from where it is pressed, clamped at its ends.
    pushMouse(SDL_MOUSEBUTTONDOWN, 110, 270, true);
    frame();
    // The press alone sets the value: (110 - 60) / 200 of the range of 10 is 2.5.
    EXPECT_FLOAT_EQ(s.slider->value(), 2.5f);
    // The pointer leaves the slider's rectangle and is still followed, since the press began on
    // it. (400 - 60) / 200 = 1.7 is limited to 1, the full value.
    pushMouse(SDL_MOUSEMOTION, 400, 200, true);
    frame();
    EXPECT_FLOAT_EQ(s.slider->value(), 10.0f);
    pushMouse(SDL_MOUSEBUTTONUP, 400, 200, false);
    // Moves to the left end with no button held; a slider that still followed would drop to 0.
    pushMouse(SDL_MOUSEMOTION, 60, 270, false);
    frame();
    EXPECT_FLOAT_EQ(s.slider->value(), 10.0f) << "released: the slider stays";
}

TEST_F(FrontendTest, RecordingWritesEveryNthFrame) {
    LogCapture quiet;
    Engine engine;
    auto front = open(engine);
    if (!front) GL_UNAVAILABLE();
    // With an interval of 3, the nine frames below give three files.
    front->setRecording(dir / "frames", 3);
    for (int i = 0; i < 9; ++i) {
        front->pumpEvents();
        engine.step(1.0f / 60.0f);
        front->render();
    }
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir / "frames")) files += e.path().extension() == ".png";
    EXPECT_EQ(files, 3);
    const auto first = frontend::loadPng(dir / "frames" / "frame-000001.png");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->width, kW);
    // render() ran nine times, but the other six frames were neither recorded nor read back.
    EXPECT_EQ(front->framesDrawn(), 3u) << "offscreen frames nobody looks at are not drawn";
}

TEST_F(FrontendTest, WithoutADisplayAWindowRequestDrawsOffscreen) {
    LogCapture log;
    // Forget any display for this test (restored after).
    struct Unset {
        // Optional, so that a variable that was not set stays apart from one set to an empty
        // string.
        std::optional<std::string> display, wayland;
        Unset() {
            if (const char* d = std::getenv("DISPLAY")) display = d;
            if (const char* w = std::getenv("WAYLAND_DISPLAY")) wayland = w;
            // Both are removed because SDL can open a window through either X11 or Wayland.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        // Runs on every way out of the test, including a failed check or the return for missing
        // GL, so later tests find the environment as it was.
        ~Unset() {
            if (display) setenv("DISPLAY", display->c_str(), 1);
            if (wayland) setenv("WAYLAND_DISPLAY", wayland->c_str(), 1);
        }
    } noDisplay;
    Engine engine;
    frontend::FrontendConfig fc;
    fc.width = kW;
    fc.height = kH;
    // Asks for a window and leaves the audio setting at its default, unlike open(), so the results
    // below come from the fallback and not from the configuration.
    fc.offscreen = false;
    auto front = frontend::Frontend::create(fc, engine);
    if (!front) GL_UNAVAILABLE();
    EXPECT_TRUE(front->offscreen());
    EXPECT_FALSE(front->hasAudio()) << "no sound device is opened for an offscreen run";
    EXPECT_TRUE(log.contains(LogLevel::Info, "Frontend: no display here; drawing offscreen"));
    EXPECT_EQ(front->readPixels().width, kW);
}

TEST_F(FrontendTest, SceneChangesShowNoClearedOrHalfBuiltFrame) {
    LogCapture quiet;
    EngineConfig config;
    config.dataFolder = dir;
    Engine engine(config);
    auto front = open(engine);
    if (!front) GL_UNAVAILABLE();
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("Splash");
    auto frame = [&] {
        front->pumpEvents();
        engine.step(1.0f / 60.0f);
        front->render();
    };
    auto press = [&](const char* name) {
        // A fatal check inside a lambda leaves just the lambda; it keeps the null pointer from
        // being used, but the test itself goes on.
        GameObject* g = engine.find(name);
        ASSERT_NE(g, nullptr) << name;
        g->getComponent<Button>()->press();
    };
    // Splash, then "GamePlay" by itself, "Settings" and back with Escape.
    while (engine.time().time < 2.9) frame();  // the splash loads "GamePlay" after 3 s
    front->setRecording(dir / "frames", 1);
    int frames = 0;
    // Loading "Splash" was the first load, so the count reaches 2 when "GamePlay" is loaded.
    // Frames are counted from the moment recording starts, to be compared with the files later.
    for (; engine.scenes().loadCount() < 2; ++frames) frame();
    for (int i = 0; i < 3; ++i, ++frames) frame();
    press("SettingsButton");
    for (int i = 0; i < 4; ++i, ++frames) frame();
    ASSERT_EQ(engine.scenes().activeName(), "Settings");
    // Key down and key up are both queued before one pump, so a tap shorter than a frame must
    // still be noticed.
    frontend::testing::pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    frontend::testing::pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false);
    for (int i = 0; i < 4; ++i, ++frames) frame();
    ASSERT_EQ(engine.scenes().activeName(), "GamePlay");

    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir / "frames")) {
        const auto img = frontend::loadPng(e.path());
        ASSERT_TRUE(img.has_value());
        ++files;
        // Compares each pixel's four bytes with the first pixel and stops at the first difference.
        // A picture of a single colour would be a cleared screen that nothing had been drawn into.
        bool uniform = true;
        for (size_t i = 4; i < img->rgba.size() && uniform; i += 4)
            uniform = std::equal(img->rgba.begin(), img->rgba.begin() + 4, img->rgba.begin() + long(i));
        EXPECT_FALSE(uniform) << e.path().filename() << " is one colour";
    }
    // The three frames that ended with a scene load (before the new scene's hooks ran) were
    // held back; every other one was recorded.
    EXPECT_EQ(files, frames - 3);
}

TEST_F(FrontendTest, ObjectsPlacedOnTheUiAreCoveredByTheElementsAfterThem) {
    LogCapture quiet;
    Engine engine;
    auto front = open(engine);
    if (!front) GL_UNAVAILABLE();
    GameObject& canvas = createCanvas(engine, "Canvas");  // 1280 x 720 layout on 640 x 360: half size
    // The balls are shaded 3D meshes, so they need a light; the black background can't be mistaken
    // for the red or the white looked for.
    engine.createObject("Light").addComponent<Light>();
    engine.createObject("Camera").addComponent<Camera>().backgroundColor = Color::black();
    // Two red balls on the UI, one on each side; a white panel after them covers the right one.
    const Color red{0.9f, 0.1f, 0.1f, 1};
    // 300 layout units from the centre are 150 pixels at half size, which is where the pixels are
    // read below.
    for (float x : {-300.0f, 300.0f}) {
        GameObject& holder = createUiObject(engine, "Holder", canvas, {x, 0}, {200, 200});
        GameObject& ball = engine.createObject("Ball", &holder);
        ball.transform().setLocalScale(Vec3(200));
        auto& r = ball.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Sphere;
        r.material.setColor(red);
    }
    // Made after both balls, so it comes later among the canvas's children and has to be painted
    // over them. It spans x from 150 to 450, wider than the 200 units of the holder beneath it.
    GameObject& cover = createUiObject(engine, "Cover", canvas, {300, 0}, {300, 300});
    cover.addComponent<Image>().color = Color::white();
    front->pumpEvents();
    engine.step(1.0f / 60.0f);
    front->render();
    const frontend::RgbaImage img = front->readPixels();
    // Compared by chroma because the light changes the ball's brightness. The cover below is
    // compared by full colour, since UI images are not shaded.
    EXPECT_LT(distance(chroma(pixelAt(img, kW / 2 - 150, kH / 2)), chroma(rgb(red))), 0.3f) << "the open ball shows";
    EXPECT_LT(distance(pixelAt(img, kW / 2 + 150, kH / 2), rgb(Color::white())), 0.1f) << "the covered one does not";
}
