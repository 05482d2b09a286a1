#include "scenes/runner_scenes.hpp"

#include <functional>
#include <string>

#include "hazards/game_master.hpp"
#include "hazards/player_pos.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/rendering/light.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/rendering/render.hpp"
#include "platform/rendering/shared_materials.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "runner/audio_manager.hpp"
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/held_control.hpp"
#include "runner/level_controls.hpp"
#include "runner/level_progress.hpp"
#include "runner/level_selection.hpp"
#include "runner/main_menu_manager.hpp"
#include "runner/menu_uss.hpp"
#include "runner/player_controller.hpp"
#include "scenes/effects.hpp"
#include "scenes/runner_blocks.hpp"
#include "scenes/runner_scenery.hpp"
#include "scenes/runner_sounds.hpp"
#include "scenes/runner_values.hpp"
#include "scenes/store_scene.hpp"

namespace scenes {

using namespace platform;
namespace v = runner_values;

namespace {

// Every runner scene plays under its own gravity and at normal speed, whatever ran before.
void worldSettings(Engine& engine) {
    engine.physics().setGravity(Vec3(0, v::kGravity, 0));
    engine.setTimeScale(1);
    engine.render().fog = false;
}

GameObject& addCamera(Engine& engine, Vec3 at, Color background) {
    GameObject& g = engine.createObject("Main Camera");
    g.setTag("MainCamera");
    g.transform().setPosition(at);
    g.transform().setEulerAngles({6, 0, 0});
    auto& cam = g.addComponent<Camera>();
    cam.backgroundColor = background;
    cam.fieldOfView = 55;
    return g;
}

void addLight(Engine& engine) {
    GameObject& g = engine.createObject("Directional Light");
    g.transform().setEulerAngles({45, 30, 0});
    g.addComponent<Light>().intensity = 1.0f;
}

void addRecords(Engine& engine) { engine.createObject("GameManager").addComponent<runner::GameManager>(); }

void addSounds(Engine& engine) { engine.createObject("AudioManager").addComponent<runner::AudioManager>().sounds = runnerSounds(); }

Text& label(Engine& engine, GameObject& parent, std::string name, Vec2 at, Vec2 size, std::string text,
            float fontSize = 32, Color color = v::kInk) {
    Text& t = addText(createUiObject(engine, std::move(name), parent, at, size), std::move(text), fontSize);
    t.color = color;
    return t;
}

Button& button(Engine& engine, GameObject& parent, std::string name, Vec2 at, Vec2 size, std::string text,
               std::function<void()> onClick) {
    Button& b = createButton(engine, std::move(name), parent, at, size, std::move(text));
    if (auto* img = b.targetGraphic.get()) img->color = v::kButton;
    if (onClick) b.onClick.addListener(std::move(onClick));
    return b;
}

GameObject& panel(Engine& engine, GameObject& parent, std::string name, Vec2 at, Vec2 size, Color color = v::kPanel) {
    GameObject& p = createUiObject(engine, std::move(name), parent, at, size);
    p.addComponent<Image>().color = color;
    return p;
}

GameObject& fullScreen(Engine& engine, GameObject& parent, std::string name) {
    GameObject& g = createUiObject(engine, std::move(name), parent, Vec2(0), Vec2(0));
    auto* rt = g.getComponent<RectTransform>();
    rt->anchorMin = Vec2(0);
    rt->anchorMax = Vec2(1);
    rt->sizeDelta = Vec2(0);
    return g;
}

template <class T>
std::function<void()> call(Ref<T> ref, void (T::*fn)()) {
    return [ref, fn] {
        if (T* t = ref.get()) (t->*fn)();
    };
}

// ---------------------------------------------------------------- the player

GameObject& buildPlayer(Engine& engine) {
    GameObject& player = engine.createObject("Player");
    player.setTag("Player");
    auto& core = player.addComponent<MeshRenderer>();  // the inner core, hidden from the death on
    core.mesh = PrimitiveType::Sphere;
    core.material.setColor(Color{1, 1, 1, 1});
    auto& collider = player.addComponent<SphereCollider>();
    collider.radius = 0.5f;
    auto& body = player.addComponent<Rigidbody>();
    body.mass = 1;
    body.freezeRotation = true;
    auto& pc = player.addComponent<runner::PlayerController>();
    pc.JUMP_SPEED = v::kJumpSpeed;
    pc.FLY_SPEED = v::kFlySpeed;
    pc.FLY_ACCELERATION = v::kFlyAcceleration;
    pc.dFuel = v::kFuelPerSecond;
    pc.meshColor = core;
    pc.playerCollider = collider;
    player.addComponent<hazards::PlayerPos>();

    auto child = [&](const char* name, PrimitiveType mesh, Vec3 at, Vec3 scale, Color color) -> GameObject& {
        GameObject& g = engine.createObject(name, &player);
        g.transform().setLocalPosition(at);
        g.transform().setLocalScale(scale);
        auto& r = g.addComponent<MeshRenderer>();
        r.mesh = mesh;
        r.material.setColor(color);
        return g;
    };
    GameObject& ball = child("BallColor", PrimitiveType::Sphere, Vec3(0), Vec3(1.02f), v::kAccent);
    ball.getComponent<MeshRenderer>()->sharedMaterial = sharedMaterial(v::kAccentMaterial, v::kAccent);
    pc.playerBallColor = ball;
    pc.playerBallShadow = child("BallShadow", PrimitiveType::Cylinder, {0, -0.48f, 0}, {0.9f, 0.01f, 0.9f},
                                Color{0, 0, 0, 0.35f});
    pc.renderTrail = child("Trail", PrimitiveType::Cube, {-1.1f, 0, 0}, {1.6f, 0.25f, 0.25f}, Color{1, 1, 1, 0.5f});
    GameObject& shield = child("Shield", PrimitiveType::Sphere, Vec3(0), Vec3(1.6f), Color{0.5f, 0.9f, 1, 0.35f});
    shield.setActive(false);
    pc.Shield = shield;
    // The thing that collects keys and opens doors: a point at the player's centre.
    GameObject& keys = engine.createObject("KeyCollector", &player);
    keys.setTag("Respawn");
    keys.addComponent<SphereCollider>().radius = 0.05f;

    GameObject& death = engine.createTemplate("DeathParticle");
    death.transform().setLocalScale(Vec3(0.6f));
    auto& dr = death.addComponent<MeshRenderer>();
    dr.mesh = PrimitiveType::Sphere;
    dr.material.setColor(v::kSpike);
    death.addComponent<Burst>().growTo = 4;
    death.addComponent<Lifetime>().seconds = 0.8f;
    pc.deathParticle = death;
    return player;
}

// ---------------------------------------------------------------- the level scene's screen

struct LevelScreen {
    Ref<runner::MenuUSS> menu;
};

void buildLevelScreen(Engine& engine, runner::GameSceneManager& gsm, runner::PlayerController& pc, bool levelmode) {
    GameObject& canvas = createCanvas(engine, "LevelCanvas");
    Ref<runner::GameSceneManager> gsmRef = gsm;
    Ref<runner::PlayerController> pcRef = pc;
    auto& menu = canvas.addComponent<runner::MenuUSS>();
    menu.maxLevels = v::kMaxLevels;
    gsm.menu = menu;
    Ref<runner::MenuUSS> menuRef = menu;

    // Always on screen while playing: score, level, progress, coin combo.
    gsm.scoreText = label(engine, canvas, "ScoreText", {0, 300}, {400, 90}, "0", 72);
    gsm.currentLevelText = label(engine, canvas, "CurrentLevelText", {-520, 300}, {200, 60}, "1", 40);
    GameObject& bar = createUiObject(engine, "ProgressSlider", canvas, {0, 240}, {600, 24});
    bar.setTag("Slider");
    bar.addComponent<Slider>();
    gsm.bonusScoreText = label(engine, canvas, "BonusScoreText", {0, 180}, {300, 80}, "+1", 56, v::kCoin);
    gsm.gameOverText = label(engine, canvas, "GameOverText", {0, 80}, {1000, 120}, "TAP!", 88);

    // The win screen pays the level bonus as the level is cleared and says what it paid.
    Ref<Text> bonusPaid = label(engine, canvas, "LevelBonusText", {0, 0}, {700, 60}, "", 40, v::kCoin);
    bonusPaid->setEnabled(false);
    gsm.onLevelWon.addListener([gsmRef, bonusPaid] {
        runner::GameSceneManager* g = gsmRef.get();
        if (!g) return;
        g->coinsBonus();
        if (Text* t = bonusPaid.get()) {
            t->text = "LEVEL BONUS +" + std::to_string(runner::GameSceneManager::levelBonus(g->currentLevel));
            t->setEnabled(true);
        }
    });

    // The start screen: best score, this level and the next; the whole screen is the tap.
    GameObject& start = fullScreen(engine, canvas, "StartMenu");
    gsm.startMenu = start;
    Button& tap = button(engine, start, "TapToStart", {0, 0}, {1280, 720}, "", call(gsmRef, &runner::GameSceneManager::StartGame));
    if (auto* img = tap.targetGraphic.get()) img->color = Color{1, 1, 1, 0};
    GameObject& best = createUiObject(engine, "HighScoreGroup", start, {0, -120}, {600, 140});
    gsm.highScoreGO = best;
    label(engine, best, "BestLabel", {0, 30}, {400, 50}, "BEST", 36);
    gsm.highScore = label(engine, best, "HighScore", {0, -25}, {400, 60}, "0", 48);
    gsm.highScore2 = label(engine, canvas, "HighScore2", {0, -10}, {400, 60}, "0", 40);
    gsm.highScore2->setEnabled(false);
    gsm.currentLevelText2 = label(engine, start, "CurrentLevelText2", {-200, 200}, {200, 70}, "1", 56);
    gsm.nextLevelText2 = label(engine, start, "NextLevelText2", {200, 200}, {200, 70}, "2", 56);
    gsm.nextLevelText = label(engine, canvas, "NextLevelText", {520, 240}, {200, 40}, "2", 28);
    label(engine, start, "ModeText", {0, 140}, {600, 50}, std::string(levelmode ? "LEVEL" : "ENDLESS"), 36);

    // The controls of the level's band.
    auto& controls = canvas.addComponent<runner::LevelControls>();
    auto control = [&](const char* name, Vec2 at, const char* text, std::function<void()> press,
                       std::function<void()> hold) -> GameObject& {
        Button& b = button(engine, canvas, name, at, {200, 140}, text, nullptr);
        auto& c = b.gameObject().addComponent<runner::HeldControl>();
        c.onPress = std::move(press);
        c.onHold = std::move(hold);
        return b.gameObject();
    };
    controls.jumpButton = control("JumpButton", {520, -260}, "JUMP", call(pcRef, &runner::PlayerController::ProcessInputDoubleJump), nullptr);
    controls.jetPackButton = control("JetPackButton", {-520, -260}, "JET", nullptr, call(pcRef, &runner::PlayerController::ProcessInputJetPack));
    controls.gravityButton = control("GravityButton", {-300, -260}, "FLIP", call(pcRef, &runner::PlayerController::ProcessInputInvertGravity), nullptr);

    // The pause button and the pause / game-over menu with its buttons.
    menu.PauseButton = button(engine, canvas, "PauseButton", {560, 300}, {110, 70}, "II", call(menuRef, &runner::MenuUSS::Pause)).gameObject();
    GameObject& pause = panel(engine, canvas, "PauseMenu", {0, -120}, {720, 380});
    menu.pauseMenuUI = pause;
    auto menuButton = [&](const char* name, Vec2 at, const char* text, void (runner::MenuUSS::*fn)()) {
        return Ref<GameObject>(button(engine, pause, name, at, {210, 70}, text, call(menuRef, fn)).gameObject());
    };
    menu.ResumeButton = menuButton("ResumeButton", {-240, 120}, "RESUME", &runner::MenuUSS::UnPause);
    menu.ADButton = menuButton("ADButton", {0, 120}, "REVIVE (VIDEO)", &runner::MenuUSS::ReviveAD);
    menu.RetryButton = menuButton("RetryButton", {240, 120}, "RETRY", &runner::MenuUSS::Restart);
    menu.NextLevelButton = menuButton("NextLevelButton", {-240, 30}, "NEXT (VIDEO)", &runner::MenuUSS::NextLevel);
    menu.ToLevelSelectButton = menuButton("ToLevelSelectButton", {0, 30}, "LEVELS", &runner::MenuUSS::LevelSelectionTo);
    menu.MainMenuButton = menuButton("MainMenuButton", {240, 30}, "MENU", &runner::MenuUSS::MenuTo);
    menu.QuitButton = menuButton("QuitButton", {0, -60}, "QUIT", &runner::MenuUSS::Quit);
    button(engine, pause, "LightButton", {-240, -60}, {210, 70}, "LIGHT", call(gsmRef, &runner::GameSceneManager::changeColorLight));
    button(engine, pause, "DarkButton", {240, -60}, {210, 70}, "DARK", call(gsmRef, &runner::GameSceneManager::changeColorDark));
    if (!levelmode) menu.NextLevelButton->setActive(false);

    // Theme targets: seven pictures, four texts.
    for (const char* name : {"ModeText", "BestLabel", "NextLevelText"})
        if (GameObject* g = engine.find(name)) gsm.gameModeTextColor.emplace_back(g->getComponent<Text>());
    gsm.gameModeTextColor.insert(gsm.gameModeTextColor.begin() + 2,
                                 Ref<Text>(label(engine, canvas, "ThemeIcon", {-600, 300}, {60, 60}, "*", 40)));
    for (const char* name : {"PauseMenu", "PauseButton", "JumpButton", "JetPackButton", "GravityButton", "TapToStart", "ADButton"})
        if (GameObject* g = engine.find(name)) gsm.Images.emplace_back(g->getComponent<Image>());
}

}  // namespace

// ---------------------------------------------------------------- level and endless scenes

void buildLevelScene(Engine& engine, bool levelmode) {
    worldSettings(engine);
    addRecords(engine);
    addSounds(engine);
    GameObject& camera = addCamera(engine, {v::kStartCamX, v::kStartCamY, v::kStartCamZ}, v::kSky);
    addLight(engine);

    // The checkpoint keeper (kept across reloads; a later copy removes itself).
    GameObject& danger = engine.createObject("GameMaster");
    danger.setTag("Danger");
    danger.addComponent<hazards::GameMaster>();

    // The ground the run starts on, up to where the course begins.
    GameObject& startGround = engine.createObject("Bound");
    startGround.setTag("Bound");
    startGround.transform().setPosition({-7, v::kGroundTop - v::kSlab / 2, 0});
    startGround.transform().setLocalScale({46, v::kSlab, v::kDepth});
    startGround.addComponent<MeshRenderer>().sharedMaterial = sharedMaterial(v::kGroundMaterial, v::kGround);
    startGround.addComponent<BoxCollider>();

    GameObject& container = engine.createObject("BlockContainer");
    GameObject& spawn = engine.createObject("SpawnLocation");

    GameObject& player = buildPlayer(engine);
    auto& pc = *player.getComponent<runner::PlayerController>();

    GameObject& gm = engine.createObject("GameSceneManager");
    gm.setTag("GM");
    auto& gsm = gm.addComponent<runner::GameSceneManager>();
    gsm.levelmode = levelmode;
    gsm.mainCamera = camera.getComponent<Camera>();
    gsm.blockContainer = container;
    gsm.spawnLocation = spawn;
    gsm.finalGoal = spawn;  // it stands at the win distance in level mode
    gsm.winPieces = runnerWinPieces(engine);
    gsm.winVariation = v::kWinVariation;
    gsm.WinFloat = v::kWinVariation;
    gsm.xPlayerCamOffset = v::kCamX;
    gsm.yPlayerCamOffset = v::kCamY;
    gsm.zPlayerCamOffset = v::kCamZ;
    gsm.OffSetX = v::kStartCamX;
    gsm.OffSetY = v::kStartCamY;
    gsm.OffSetZ = v::kStartCamZ;
    gsm.m_Material = {sharedMaterial(v::kGroundMaterial, v::kGround), sharedMaterial(v::kAccentMaterial, v::kAccent)};
    gm.addComponent<runner::LevelProgress>();

    buildLevelScreen(engine, gsm, pc, levelmode);
    dressRunnerLevel(engine, Ref<Component>(&gsm), levelmode);
}

void buildEndlessScene(Engine& engine) { buildLevelScene(engine, false); }

// ---------------------------------------------------------------- main menu

void buildRunnerMainMenu(Engine& engine) {
    worldSettings(engine);
    addRecords(engine);
    addSounds(engine);
    addCamera(engine, {0, 2, -10}, v::kSky);
    addLight(engine);
    GameObject& ball = engine.createObject("MenuBall");
    ball.transform().setPosition({0, 2.3f, 0});
    ball.transform().setLocalScale(Vec3(2));
    auto& r = ball.addComponent<MeshRenderer>();
    r.mesh = PrimitiveType::Sphere;
    r.sharedMaterial = sharedMaterial(v::kAccentMaterial, v::kAccent);
    ball.addComponent<Spin>().degreesPerSecond = 60;
    addCameraRock(engine);

    GameObject& canvas = createCanvas(engine, "MainMenuCanvas");
    auto& mm = canvas.addComponent<runner::MainMenuManager>();
    Ref<runner::MainMenuManager> mmRef = mm;
    label(engine, canvas, "Title", {0, 280}, {900, 110}, "CUBE RUN", 88);
    GameObject& coinBox = panel(engine, canvas, "CoinCounter", {520, 300}, {200, 64}, Color{1, 1, 1, 0.7f});
    mm.currentCoinText = label(engine, coinBox, "CoinText", {10, 0}, {170, 56}, "0", 40);
    button(engine, canvas, "CoinButton", {520, 220}, {200, 60}, "+1 COIN", call(mmRef, &runner::MainMenuManager::IncrementCoins));
    Button& adCoin = button(engine, canvas, "CoinsForVideoButton", {520, 145}, {200, 60}, "+100 VIDEO",
                            call(mmRef, &runner::MainMenuManager::IncrementCoinsByAd));
    adCoin.gameObject().setTag("increaseCoins");
    auto open = [mmRef](std::string scene) {
        return [mmRef, scene] {
            if (auto* m = mmRef.get()) m->LoadLevelByName(scene);
        };
    };
    button(engine, canvas, "PlayButton", {0, -60}, {360, 100}, "PLAY", open("Level"));
    button(engine, canvas, "LevelSelectButton", {-300, -200}, {260, 80}, "LEVELS", open("LevelSelection"));
    button(engine, canvas, "EndlessButton", {0, -200}, {260, 80}, "ENDLESS", open("Endless"));
    button(engine, canvas, "StoreButton", {300, -200}, {260, 80}, "CANNONS", open("CannonStore"));
    button(engine, canvas, "LightButton", {-560, -310}, {130, 56}, "LIGHT", call(mmRef, &runner::MainMenuManager::changeColorLight));
    button(engine, canvas, "DarkButton", {-420, -310}, {130, 56}, "DARK", call(mmRef, &runner::MainMenuManager::changeColorDark));
}

// ---------------------------------------------------------------- level selection

void buildLevelSelection(Engine& engine) {
    worldSettings(engine);
    addRecords(engine);
    addCamera(engine, {0, 0, -10}, v::kSky);
    GameObject& canvas = createCanvas(engine, "LevelSelectionCanvas");
    label(engine, canvas, "Title", {0, 310}, {600, 80}, "LEVELS", 60);
    button(engine, canvas, "BackButton", {-540, 310}, {160, 60}, "BACK", [&engine] { engine.scenes().load(0); });

    GameObject& view = panel(engine, canvas, "LevelScrollView", {0, -40}, {1120, 600}, Color{1, 1, 1, 0.4f});
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    GameObject& content = createUiObject(engine, "Content", view, {0, 0}, {1100, 600});
    auto* rt = content.getComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    scroll.content = Ref<RectTransform>(rt);

    GameObject& tpl = engine.createTemplate("LevelButton");
    auto& trt = tpl.addComponent<RectTransform>();
    trt.anchorMin = {0, 1};
    trt.anchorMax = {0, 1};
    trt.sizeDelta = {96, 96};
    auto& img = tpl.addComponent<Image>();
    auto& b = tpl.addComponent<Button>();
    b.targetGraphic = img;
    GameObject& text = engine.createObject("Label", &tpl);
    auto& lrt = text.addComponent<RectTransform>();
    lrt.anchorMin = Vec2(0);
    lrt.anchorMax = Vec2(1);
    lrt.sizeDelta = Vec2(0);
    addText(text, "1", 36).color = v::kInk;

    auto& sel = canvas.addComponent<runner::LevelSelection>();
    sel.levelButtonTemplate = tpl;
    sel.content = Ref<RectTransform>(rt);
    sel.levelCount = v::kLevelCount;
    sel.cellSize = 110;
}

// ---------------------------------------------------------------- cannon store

void buildCannonStore(Engine& engine) {
    worldSettings(engine);
    buildStore(engine);
}

// ---------------------------------------------------------------- the build list

void registerRunnerScenes(Engine& engine) {
    registerRunnerBlocks(engine);
    SceneManager& s = engine.scenes();
    s.add("MainMenu", buildRunnerMainMenu);
    s.add("LevelSelection", buildLevelSelection);
    s.add("Level", [](Engine& e) { buildLevelScene(e, true); });
    s.add("Endless", buildEndlessScene);
    s.add("CannonStore", buildCannonStore);
}

}  // namespace scenes
