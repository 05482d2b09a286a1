#pragma once
// A minimal playable hop world for tests: the ball on the starting cube's column, the cube
// lane with its trailing trigger volume, the gem and gem-effect templates, the following
// camera and the game-play screen with just enough UI to run. The values here are the ones
// the game-play scene uses; the reasons are given next to them.
#include <functional>
#include <string>
#include <vector>

#include "hop/camera_controller.hpp"
#include "hop/cube_controller.hpp"
#include "hop/game_play_ui_controller.hpp"
#include "hop/player_controller_hoppy.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"

namespace hop::testing {

struct LaneWorldConfig {
    // ---- lane ----
    // 12 clones: the lane reaches 12 x 4 = 48 units ahead of the starting cube. A recycled
    // cube drops from y = 5 in about 1.55 / slidingSpeed = 0.39 s, while even the fastest
    // hops (8.7 units/s at gravity -75) cover under 4 units in that time, so every cube has
    // long settled before the ball gets near it. 13 cubes also keep the gem pool (10) from
    // running dry: each cube carries a gem with chance 1/11.
    int numberOfInstantiatedCubes = 12;
    // The ball hops exactly 4 units along z and is snapped to the cube's z on landing, so
    // spacing the cubes 4 apart puts the next cube exactly where the hop ends.
    int lengthOfTheCubes = 4;
    // Three columns with +-0.5 jitter: neighbouring cubes are at most 5 units apart sideways,
    // which the keyboard slide (0.21 per frame, 12.6 units/s at 60 fps) covers in 0.4 s,
    // inside the shortest hop (0.46 s). The ball may roam +-5; cubes stay within +-2.5
    // (+-3.5 while swinging).
    std::vector<int> xPositions{-2, 0, 2};
    float margin = 0.5f;
    // A swinging cube sweeps its 1-unit range in 0.5 s: readable, still landable.
    float horizontalSpeed = 2;
    // Fast enough that a drop is a short flourish (see above), slow enough to be seen.
    float slidingSpeed = 4;
    std::vector<platform::Color> palette{
        {0.95f, 0.45f, 0.40f, 1}, {0.35f, 0.70f, 0.95f, 1}, {0.55f, 0.85f, 0.45f, 1}};
    // The trailing trigger: 1 unit deep, 6 units behind the ball. A cube is recycled when
    // the volume's front face meets the cube's back face, i.e. when the ball is 5 units past
    // it: more than one hop behind the ball, so never the cube under it or the one it is
    // about to land on. Wide and tall enough for swinging cubes and any cube height.
    float trailingDistance = 6;
    platform::Vec3 triggerSize{20, 4, 1};

    // ---- ball and camera ----
    // The ball waits 2 units above its resting height over the starting cube.
    platform::Vec3 ballStart{0, 3, 0};
    // Behind and above the ball, looking down the lane.
    platform::Vec3 cameraStart{0, 8, -8};
    platform::Vec3 cameraEuler{30, 0, 0};

    // Build the game-play screen (needs its implementation linked).
    bool withUi = true;
    // Called on the ball after its body and collider, before its controller is added (so a
    // test component added here sees contacts before the controller reacts to them).
    std::function<void(platform::GameObject&)> beforeBallController;
};

// Handles into the built world. All objects are created, none has run a hook yet: the first
// engine.step() is the scene's first frame.
struct LaneWorld {
    platform::Ref<platform::GameObject> ball;
    platform::Ref<PlayerControllerHoppy> hoppy;
    platform::Ref<platform::GameObject> startingCube;
    platform::Ref<platform::GameObject> lane;
    platform::Ref<CubeController> cubes;
    platform::Ref<platform::GameObject> gemTemplate;
    platform::Ref<platform::GameObject> gemsExplosion;
    platform::Ref<platform::GameObject> camera;
    platform::Ref<CameraController> follow;
    platform::Ref<GamePlayUIController> ui;
    platform::Ref<platform::Button> startButton;  // bound to the ball's startGame
};

// A unit cube tagged "cube" with its landing mark (first child, hidden until landed on).
inline platform::GameObject& buildCube(platform::Engine& engine, const std::string& name, platform::Vec3 at) {
    using namespace platform;
    GameObject& cube = engine.createObject(name);
    cube.setTag("cube");
    cube.transform().setPosition(at);
    cube.addComponent<MeshRenderer>().mesh = PrimitiveType::Cube;
    cube.addComponent<BoxCollider>().size = Vec3(1.0f);
    GameObject& mark = engine.createObject("LandingMark", &cube);
    mark.transform().setLocalPosition(Vec3(0, 0.505f, 0));
    mark.transform().setLocalScale(Vec3(0.8f, 0.01f, 0.8f));
    auto& markRenderer = mark.addComponent<MeshRenderer>();
    markRenderer.mesh = PrimitiveType::Cube;
    markRenderer.material.setColor(Color::white());
    mark.setActive(false);
    return cube;
}

// The game-play screen with one label or object per reference it uses.
inline GamePlayUIController& buildGamePlayScreen(platform::Engine& engine, LaneWorld& world) {
    using namespace platform;
    GameObject& canvas = createCanvas(engine, "GamePlayCanvas");
    auto& ui = canvas.addComponent<GamePlayUIController>();
    ui.hours = 0;
    ui.minutes = 30;
    ui.seconds = 0;
    ui.numberOfGemsToUnlockNewBall = 100;
    ui.beforeScoreText = "I scored ";
    ui.afterScoreText = " points!";
    ui.mainCamera = world.camera;
    GameObject& present = engine.createTemplate("PresentCube");
    present.addComponent<MeshRenderer>().mesh = PrimitiveType::Cube;
    ui.presentCube = present;
    GameObject& burst = engine.createTemplate("PresentExplosion");
    burst.addComponent<MeshRenderer>().mesh = PrimitiveType::Sphere;
    ui.presentExplosion = burst;

    const Vec2 full(1280, 720);
    GameObject& startMenu = createUiObject(engine, "StartMenu", canvas, Vec2(0), full);
    GameObject& gameMenu = createUiObject(engine, "GameMenu", canvas, Vec2(0), full);
    GameObject& gameOverMenu = createUiObject(engine, "GameOverMenu", canvas, Vec2(0), full);
    GameObject& prizeMenu = createUiObject(engine, "PrizeMenu", canvas, Vec2(0), full);
    ui.startMenu = startMenu;
    ui.gameMenu = gameMenu;
    ui.gameOverMenu = gameOverMenu;
    ui.prizeMenu = prizeMenu;

    Button& start = createButton(engine, "StartButton", startMenu, Vec2(0, -200), Vec2(300, 90), "TAP TO START");
    start.onClick.addListener([ball = world.hoppy] {
        if (PlayerControllerHoppy* b = ball.get()) b->startGame();
    });
    world.startButton = start;

    ui.numberOfGemsText = addText(createUiObject(engine, "GemsText", canvas, Vec2(560, 320), Vec2(120, 50)), "0");
    ui.scoreTexts.push_back(addText(createUiObject(engine, "ScoreText", gameMenu, Vec2(0, 280), Vec2(200, 80)), "0"));
    ui.scoreTexts.push_back(
        addText(createUiObject(engine, "FinalScoreText", gameOverMenu, Vec2(0, 280), Vec2(200, 80)), "0"));
    ui.bestScoreTexts.push_back(
        addText(createUiObject(engine, "BestScoreText", gameOverMenu, Vec2(0, 220), Vec2(300, 60)), "BEST: 0"));

    // Panels 0..4: free gift, gem progress, new ball, and the two occasional ones.
    const char* panelNames[] = {"FreeGiftPanel", "GemProgressPanel", "NewBallPanel", "OccasionalPanelA",
                                "OccasionalPanelB"};
    std::vector<GameObject*> panels;
    for (int i = 0; i < 5; ++i) {
        GameObject& panel = createUiObject(engine, panelNames[i], gameOverMenu, Vec2(0, 120 - 90 * i), Vec2(600, 80));
        ui.gameOverPanels.push_back(*panel.getComponent<RectTransform>());
        panels.push_back(&panel);
    }
    ui.freeGiftButton = createButton(engine, "FreeGiftButton", *panels[0], Vec2(0), Vec2(300, 70), "FREE GIFT");
    ui.remainingTimeForTheNextGift =
        addText(createUiObject(engine, "NextGiftText", *panels[0], Vec2(0), Vec2(300, 70)), "");
    GameObject& notEnough = createUiObject(engine, "NoEnoughGems", *panels[1], Vec2(0), Vec2(300, 70));
    GameObject& enough = createUiObject(engine, "EnoughGems", *panels[1], Vec2(0), Vec2(300, 70));
    ui.noEnoughGems = notEnough;
    ui.EnoughGems = enough;
    ui.numberOfRemainingGemsText =
        addText(createUiObject(engine, "RemainingGemsText", *panels[1], Vec2(200, 0), Vec2(150, 60)), "0/100");
    ui.newGemsText = addText(createUiObject(engine, "NewGemsText", prizeMenu, Vec2(0), Vec2(200, 80)), "");
    return ui;
}

inline LaneWorld buildLaneWorld(platform::Engine& engine, const LaneWorldConfig& config = {}) {
    using namespace platform;
    LaneWorld world;

    // Starting cube: the ball's first landing and the template of the lane's clones.
    GameObject& first = buildCube(engine, "Cube", Vec3(0, 0, 0));
    first.getComponent<MeshRenderer>()->material.setColor(config.palette.front());
    world.startingCube = first;

    // Gem template (pooled by the lane) and the effect spawned where a gem is taken.
    GameObject& gem = engine.createTemplate("Gem");
    gem.setTag("Pick Up");
    gem.transform().setPosition(Vec3(0, 0.6f, 0));
    gem.transform().setLocalScale(Vec3(0.4f));
    gem.transform().setEulerAngles(Vec3(0, 45, 0));
    auto& gemRenderer = gem.addComponent<MeshRenderer>();
    gemRenderer.mesh = PrimitiveType::Sphere;
    gemRenderer.material.setColor(Color{0.3f, 0.95f, 0.95f, 1});
    gem.addComponent<SphereCollider>().isTrigger = true;  // radius 0.5 x scale 0.4 = 0.2
    world.gemTemplate = gem;

    GameObject& burst = engine.createTemplate("GemExplosion");
    burst.transform().setPosition(Vec3(0, 1, 0));
    burst.transform().setLocalScale(Vec3(0.6f));
    auto& burstRenderer = burst.addComponent<MeshRenderer>();
    burstRenderer.mesh = PrimitiveType::Sphere;
    burstRenderer.material.setColor(Color{0.3f, 0.95f, 0.95f, 0.6f});
    world.gemsExplosion = burst;

    // Ball: a trigger sphere on a dynamic body, so landings and pick-ups are trigger contacts
    // and nothing pushes it; the world gravity moves it and the controller sets its hops.
    GameObject& ball = engine.createObject("Ball");
    ball.setTag("Player");
    ball.transform().setPosition(config.ballStart);
    ball.addComponent<MeshRenderer>().mesh = PrimitiveType::Sphere;
    auto& sphere = ball.addComponent<SphereCollider>();
    sphere.radius = 0.5f;
    sphere.isTrigger = true;
    auto& body = ball.addComponent<Rigidbody>();
    body.mass = 1;
    body.drag = 0;  // hops are computed for a drag-free flight
    body.useGravity = true;
    body.freezeRotation = true;  // the spin is done by the controller
    if (config.beforeBallController) config.beforeBallController(ball);
    auto& hoppy = ball.addComponent<PlayerControllerHoppy>();
    hoppy.gemsExplosion = burst;
    world.ball = ball;
    world.hoppy = hoppy;

    // Lane: its trigger volume trails the ball; a kinematic body so it reports the static cubes.
    GameObject& laneObject = engine.createObject("CubeLane");
    laneObject.transform().setPosition(Vec3(0, 0, config.ballStart.z - config.trailingDistance));
    auto& volume = laneObject.addComponent<BoxCollider>();
    volume.size = config.triggerSize;
    volume.isTrigger = true;
    auto& laneBody = laneObject.addComponent<Rigidbody>();
    laneBody.isKinematic = true;
    laneBody.useGravity = false;
    auto& lane = laneObject.addComponent<CubeController>();
    lane.cube = first;
    lane.numberOfInstantiatedCubes = config.numberOfInstantiatedCubes;
    lane.gems = gem;
    lane.currentColor = config.palette.front();
    lane.colorsOfTheCube = config.palette;
    lane.horizontalSpeed = config.horizontalSpeed;
    lane.slidingSpeed = config.slidingSpeed;
    lane.margin = config.margin;
    lane.xPositions = config.xPositions;
    lane.lengthOfTheCubes = config.lengthOfTheCubes;
    lane.player = ball;
    world.lane = laneObject;
    world.cubes = lane;

    GameObject& camera = engine.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(config.cameraStart);
    camera.transform().setEulerAngles(config.cameraEuler);
    camera.addComponent<Camera>();
    auto& follow = camera.addComponent<CameraController>();
    follow.player = ball;
    world.camera = camera;
    world.follow = follow;

    if (config.withUi) {
        GamePlayUIController& ui = buildGamePlayScreen(engine, world);
        hoppy.uiController = ui;
        world.ui = ui;
    }
    return world;
}

}  // namespace hop::testing
