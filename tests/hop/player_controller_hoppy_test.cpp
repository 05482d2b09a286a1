// The ball: hops under real physics, scoring and the gravity ramp, sliding and spin, the
// game-over test, gems and the skin on the first frame.
#include "hop/player_controller_hoppy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/physics/physics.hpp"
#include "platform/rendering/render.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/text.hpp"
#include "skins/models_controller.hpp"
#include "tests/hop/lane_fixture.hpp"

using namespace platform;
using hop::PlayerControllerHoppy;
using hop::testing::LaneWorld;
using hop::testing::LaneWorldConfig;

namespace {

constexpr float kFrame = 1 / 60.f;

// Hop timing with jumpHeight 2 and jumpDistance 4, per world gravity.
struct HopRow {
    float gravity, flightTime, upward, forward;
};
constexpr HopRow kHops[] = {
    {-35, 0.6761f, 11.832f, 5.916f}, {-45, 0.5963f, 13.416f, 6.708f}, {-55, 0.5394f, 14.832f, 7.416f},
    {-65, 0.4961f, 16.125f, 8.062f}, {-75, 0.4619f, 17.321f, 8.660f},
};
// The gravity in force after the landing that made this score (the ramp stops at -75).
const HopRow& rowForScore(int score) { return kHops[std::min(score / 10, 4)]; }

// Sees every contact of the ball before the ball's controller reacts to it.
struct LandingProbe : Behaviour<LandingProbe> {
    struct Landing {
        Vec3 ball;     // before the snap
        float cubeZ;
        uint64_t step;  // physics frame counter of the contact
    };
    std::vector<Landing> landings;
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().compareTag("cube"))
            landings.push_back({transform().position(), other.transform().position().z, engine().time().frameCount});
    }
};

struct BallTest : ::testing::Test {
    Engine engine;
    LaneWorld world;

    void SetUp() override { skins::ModelsController::instance.reset(); }
    void TearDown() override { skins::ModelsController::instance.reset(); }

    void build(LaneWorldConfig config = {}) { world = hop::testing::buildLaneWorld(engine, config); }
    PlayerControllerHoppy& ball() { return *world.hoppy; }
    Transform& ballTransform() { return world.ball->transform(); }
    Rigidbody& body() { return *world.ball->getComponent<Rigidbody>(); }
    Vec3 gravity() { return engine.physics().gravity(); }
    void land(GameObject& cube) { ball().onTriggerEnter(*cube.getComponent<BoxCollider>()); }
    void steps(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
};

}  // namespace

TEST_F(BallTest, HopsLandFourUnitsAheadAtLaunchHeightInTheTimeTheGravityGives) {
    // A straight row of cubes 4 apart (one column, no jitter), real physics at 50 Hz with one
    // physics step per frame.
    LaneWorldConfig config;
    config.xPositions = {0};
    config.margin = 0;
    LandingProbe* probe = nullptr;
    config.beforeBallController = [&](GameObject& b) { probe = &b.addComponent<LandingProbe>(); };
    build(config);
    const float dt = engine.time().fixedDeltaTime;
    steps(60, dt);  // the lane drops into place
    world.startButton->press();
    ASSERT_TRUE(ball().gameStarted);
    EXPECT_EQ(gravity(), Vec3(0, -35, 0));

    constexpr int kLandings = 46;  // up to score 45: every gravity level of the ramp
    for (int frame = 0; frame < 3000 && static_cast<int>(probe->landings.size()) < kLandings; ++frame) {
        const size_t before = probe->landings.size();
        engine.step(dt);
        ASSERT_FALSE(ball().gameOver) << "fell after " << before << " landings";
        if (probe->landings.size() == before) continue;
        ASSERT_EQ(probe->landings.size(), before + 1) << "one landing per step";
        const int score = static_cast<int>(before);
        const HopRow& row = rowForScore(score);
        EXPECT_EQ(ball().score, score);
        EXPECT_EQ(world.ui->score, score);
        EXPECT_FLOAT_EQ(gravity().y, row.gravity) << "score " << score;
        // Launch velocity for the next hop, from the table.
        const Vec3 v = body().velocity();
        EXPECT_NEAR(v.x, 0, 1e-4f);
        EXPECT_NEAR(v.y, row.upward, 2e-3f) << "score " << score;
        EXPECT_NEAR(v.z, row.forward, 2e-3f) << "score " << score;
        // Snapped on top of the cube it touched.
        EXPECT_FLOAT_EQ(ballTransform().position().y, 1);
        EXPECT_FLOAT_EQ(ballTransform().position().z, probe->landings.back().cubeZ);
        if (score == 0) {
            EXPECT_FLOAT_EQ(probe->landings.back().cubeZ, 0) << "the first landing is the starting cube";
            continue;
        }
        // The hop just ended: launched from the previous cube with the previous gravity's velocity.
        const auto& from = probe->landings[before - 1];
        const auto& to = probe->landings[before];
        const HopRow& launch = rowForScore(score - 1);
        EXPECT_FLOAT_EQ(to.cubeZ, from.cubeZ + 4) << "the next cube, none skipped";
        const float flight = static_cast<float>(to.step - from.step) * dt;
        EXPECT_NEAR(flight, launch.flightTime, dt + 1e-4f) << "score " << score;
        EXPECT_NEAR(to.ball.z, from.cubeZ + 4, launch.forward * dt + 1e-3f) << "score " << score;
        // Physics reports a contact from the collision pass of the step after the overlap
        // began (that pass sees the positions its step started from), so the ball is noticed
        // up to two steps' descent below its launch height; the snap puts it back on top.
        const float descent = launch.upward + std::abs(launch.gravity) * dt;
        EXPECT_LT(to.ball.y, 1.001f) << "score " << score;
        EXPECT_NEAR(to.ball.y, 1, 2 * descent * dt) << "score " << score;
    }
    EXPECT_EQ(static_cast<int>(probe->landings.size()), kLandings);
}

TEST_F(BallTest, ScoresFromMinusOneAndRampsGravityUntilTheStrictBound) {
    build();
    steps(1);
    GameObject& cube = *world.startingCube;
    GameObject& mark = *cube.transform().child(0);

    // Before the start a cube contact changes nothing.
    const Vec3 waiting = ballTransform().position();
    land(cube);
    EXPECT_EQ(ball().score, -1);
    EXPECT_EQ(body().velocity(), Vec3(0));
    EXPECT_EQ(ballTransform().position(), waiting);
    EXPECT_FALSE(mark.activeSelf());

    ball().startGame();
    ball().startGame();  // a second press changes nothing
    EXPECT_EQ(gravity(), Vec3(0, -35, 0));

    struct Expect {
        int score;
        float gravity;
    };
    const Expect expected[] = {{0, -35},  {1, -35},  {9, -35},  {10, -45}, {20, -55}, {30, -65},
                               {39, -65}, {40, -75}, {49, -75}, {50, -75}, {100, -75}};
    size_t next = 0;
    for (int score = 0; score <= 100; ++score) {
        land(cube);
        ASSERT_EQ(ball().score, score);
        EXPECT_EQ(world.ui->score, score);
        if (next < std::size(expected) && expected[next].score == score) {
            EXPECT_FLOAT_EQ(gravity().y, expected[next].gravity) << "score " << score;
            const HopRow& row = rowForScore(score);
            EXPECT_NEAR(body().velocity().y, row.upward, 2e-3f) << "score " << score;
            EXPECT_NEAR(body().velocity().z, row.forward, 2e-3f) << "score " << score;
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(expected));
    EXPECT_TRUE(mark.activeSelf());
    EXPECT_EQ(world.ui->scoreTexts[0]->text, "100");

    // The snap uses both bounding boxes: a cube 3 high puts the ball's centre at (3 + 1) / 2.
    GameObject& tall = hop::testing::buildCube(engine, "TallCube", Vec3(0.5f, 0, 8));
    tall.transform().setLocalScale(Vec3(1, 3, 1));
    ballTransform().setPosition(Vec3(0.25f, 2.5f, 7.5f));
    land(tall);
    EXPECT_EQ(ballTransform().position(), Vec3(0.25f, 2, 8));
}

TEST_F(BallTest, FallingBelowZeroEndsTheGameOnceAndTheBallGoesASecondLater) {
    build();
    steps(1);
    // Away from the starting cube; gravity is zero before the start, so the ball stays put.
    ballTransform().setPosition(Vec3(3, 0, 0));
    steps(5);
    EXPECT_EQ(ballTransform().position().y, 0.0f);
    EXPECT_FALSE(ball().gameOver) << "exactly 0 is not below 0";
    EXPECT_TRUE(engine.render().captureRequests.empty());

    ballTransform().setPosition(Vec3(3, -1e-6f, 0));
    engine.step(kFrame);
    EXPECT_TRUE(ball().gameOver);
    ASSERT_EQ(engine.render().captureRequests.size(), 1u);
    EXPECT_EQ(engine.render().captureRequests[0].file.filename(), "screenshot.png");
    EXPECT_EQ(body().velocity(), Vec3(0));
    EXPECT_EQ(gravity(), Vec3(0, -135, 0));
    EXPECT_TRUE(world.ui->gameOverMenu->activeSelf());
    EXPECT_FALSE(world.ui->gameMenu->activeSelf());

    steps(50);  // 0.83 s: still falling, still here, nothing more happens
    ASSERT_TRUE(world.ball);
    EXPECT_EQ(engine.render().captureRequests.size(), 1u);
    EXPECT_EQ(gravity(), Vec3(0, -135, 0));
    steps(12);
    EXPECT_FALSE(world.ball);
}

TEST_F(BallTest, SlidesByTheFirstMovedTouchOrElseTheKeyboardAxisPerFrame) {
    LaneWorldConfig config;
    config.withUi = false;
    build(config);
    steps(1);
    ball().gameStarted = true;  // running, with the zero gravity of the waiting ball
    Input& input = engine.input();

    struct Case {
        const char* what;
        std::function<void(Input&)> before;  // fed before a first frame
        std::function<void(Input&)> during;  // fed before the measured frame
        float axis;
        bool keyboard;
        float dx;
    };
    const Case cases[] = {
        {"no touch: the axis, 0.03 x 7 per frame", nullptr, nullptr, 1, true, 0.21f},
        {"stationary touch: the axis", [](Input& i) { i.touchDown(0, Vec2(100, 100)); }, nullptr, -1, true, -0.21f},
        {"touch just down: the axis", nullptr, [](Input& i) { i.touchDown(0, Vec2(100, 100)); }, 0.5f, true, 0.105f},
        {"moved touch wins over the axis", [](Input& i) { i.touchDown(0, Vec2(100, 100)); },
         [](Input& i) { i.touchMoveTo(0, Vec2(110, 140)); }, 1, true, 0.3f},
        {"moved touch without keyboard", [](Input& i) { i.touchDown(0, Vec2(100, 100)); },
         [](Input& i) { i.touchMoveTo(0, Vec2(80, 100)); }, 0, false, -0.6f},
        {"keyboard off", nullptr, nullptr, 1, false, 0},
    };
    for (const Case& c : cases) {
        input.clear();
        ball().useKeyboard = c.keyboard;
        ballTransform().setPosition(Vec3(0, 3, 0));
        if (c.before) c.before(input);
        input.setAxis("Horizontal", 0);
        engine.step(kFrame);
        const float x0 = ballTransform().position().x;
        if (c.during) c.during(input);
        input.setAxis("Horizontal", c.axis);
        engine.step(kFrame);
        EXPECT_NEAR(ballTransform().position().x - x0, c.dx, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(ballTransform().position().y, 3) << c.what;
        EXPECT_FLOAT_EQ(ballTransform().position().z, 0) << c.what;
    }

    // Held against either side the ball stops exactly at +-5 and the camera at +-1.5.
    input.clear();
    ball().useKeyboard = true;
    for (float side : {1.0f, -1.0f}) {
        input.setAxis("Horizontal", side);
        steps(60);
        EXPECT_EQ(ballTransform().position().x, 5 * side);
        EXPECT_FLOAT_EQ(world.camera->transform().position().x, 1.5f * side);
    }
}

TEST_F(BallTest, SpinsForwardOverTheTopOnlyWhileRunning) {
    LaneWorldConfig config;
    config.withUi = false;
    build(config);
    steps(3);
    EXPECT_FLOAT_EQ(ballTransform().up().y, 1) << "no spin while waiting";

    ball().gameStarted = true;
    engine.step(kFrame);
    const float degrees = 500 * kFrame;
    const Vec3 up = ballTransform().up();
    EXPECT_NEAR(up.y, std::cos(glm::radians(degrees)), 1e-5f);
    EXPECT_NEAR(up.z, std::sin(glm::radians(degrees)), 1e-5f) << "the top rolls forward (+z)";
    EXPECT_NEAR(ballTransform().right().x, 1, 1e-6f) << "about the world x axis";

    ball().gameOver = true;
    const Quat stopped = ballTransform().rotation();
    steps(3);
    EXPECT_NEAR(std::abs(glm::dot(ballTransform().rotation(), stopped)), 1, 1e-6f);
}

TEST_F(BallTest, GemsAreCollectedBeforeTheStartAndAfterGameOver) {
    build();
    steps(1);
    GameObject& burst = *world.gemsExplosion;
    burst.transform().setEulerAngles(Vec3(0, 30, 0));
    auto& pool = world.cubes->queueOfGems;

    auto touchGem = [&]() -> GameObject& {
        GameObject& gem = *pool.front().get();
        pool.pop();
        gem.setActive(true);
        gem.transform().setPosition(ballTransform().position());
        engine.step(engine.time().fixedDeltaTime);  // a frame with a physics step in it
        return gem;
    };

    GameObject& first = touchGem();  // waiting: not started
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(engine.prefs().getInt("NumberOfPickUps"), 1);
    EXPECT_EQ(world.ui->numberOfGemsText->text, "1");
    GameObject* effect = engine.find("GemExplosion(Clone)");
    ASSERT_NE(effect, nullptr);
    const Vec3 b = ballTransform().position();
    EXPECT_EQ(effect->transform().position(), Vec3(b.x, 1, b.z));
    EXPECT_NEAR(effect->transform().eulerAngles().y, 30, 1e-3f);
    const Ref<GameObject> effectRef = *effect;
    steps(55);
    EXPECT_TRUE(effectRef) << "kept for 1 s";
    steps(6);
    EXPECT_FALSE(effectRef);

    // In the last second after game over a gem still counts.
    ballTransform().setPosition(Vec3(3, -0.01f, 0));
    engine.step(kFrame);
    ASSERT_TRUE(ball().gameOver);
    GameObject& second = touchGem();
    EXPECT_FALSE(second.activeSelf());
    EXPECT_EQ(engine.prefs().getInt("NumberOfPickUps"), 2);
}

TEST_F(BallTest, GemCountStopsAtTheLargestStoredNumber) {
    build();
    steps(1);
    engine.prefs().setInt("NumberOfPickUps", INT32_MAX);
    GameObject& gem = *world.cubes->queueOfGems.front().get();
    gem.setActive(true);
    gem.transform().setPosition(ballTransform().position());
    engine.step(engine.time().fixedDeltaTime);
    EXPECT_FALSE(gem.activeSelf());
    EXPECT_EQ(engine.prefs().getInt("NumberOfPickUps"), INT32_MAX);
}

TEST_F(BallTest, TakesTheSelectedSkinsTextureOnItsFirstFrame) {
    auto texture = [](const char* name) {
        return std::make_shared<const Texture>(makeSolidTexture(name, 2, 2, Color::white()));
    };
    // The catalogue is created (and wakes) before the game-play scene.
    GameObject& catalogueObject = engine.createObject("ModelsController");
    auto& catalogue = catalogueObject.addComponent<skins::ModelsController>();
    catalogue.modelsInfo = {{"Red", texture("red")}, {"Blue", texture("blue")}};
    engine.step(kFrame);
    ASSERT_EQ(skins::ModelsController::instance.get(), &catalogue);
    catalogue.selectedModel = std::make_shared<skins::ModelData>(skins::ModelData{1, "Blue", true});

    build();
    Material& material = world.ball->getComponent<MeshRenderer>()->material;
    engine.step(kFrame);
    EXPECT_EQ(material.mainTexture(), catalogue.modelsInfo[1].modelTexture);
    EXPECT_EQ(gravity(), Vec3(0)) << "the ball hangs still until the start";
}

TEST(BallSkinFallback, KeepsTheMaterialWithAWarningWhenThereIsNoUsableSkin) {
    struct Case {
        const char* what;
        bool catalogue;
        int selected;
    };
    const Case cases[] = {{"no catalogue", false, 0}, {"number past the list", true, 2}, {"negative number", true, -1}};
    for (const Case& c : cases) {
        skins::ModelsController::instance.reset();
        Engine engine;
        if (c.catalogue) {
            auto& catalogue = engine.createObject("ModelsController").addComponent<skins::ModelsController>();
            catalogue.modelsInfo = {{"Red", nullptr}, {"Blue", nullptr}};
            engine.step(kFrame);
            catalogue.selectedModel = std::make_shared<skins::ModelData>(skins::ModelData{c.selected, "?", true});
        }
        LaneWorldConfig config;
        config.withUi = false;
        LaneWorld world = hop::testing::buildLaneWorld(engine, config);
        Material& material = world.ball->getComponent<MeshRenderer>()->material;
        const auto kept = std::make_shared<const Texture>(makeSolidTexture("kept", 1, 1, Color::black()));
        material.setMainTexture(kept);
        LogCapture log;
        engine.step(kFrame);
        EXPECT_EQ(material.mainTexture(), kept) << c.what;
        const bool warned = std::any_of(log.records().begin(), log.records().end(), [](const LogRecord& r) {
            return r.level == LogLevel::Warning && r.text.find("keeps its material") != std::string::npos;
        });
        EXPECT_TRUE(warned) << c.what;
    }
    skins::ModelsController::instance.reset();
}
