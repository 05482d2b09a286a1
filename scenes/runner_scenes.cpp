/*
 * Builds the runner's menu, level, endless, level-grid and store scenes in code and registers them
 * by name. Each builder first resets the engine-wide settings, then makes its objects and hands
 * them to one another through Ref fields and button callbacks. The level and endless scenes share
 * one builder: it makes the camera, ground, player and scene manager, and buildLevelScreen then
 * wires the HUD, controls, dialogs and theme lists to them. Callbacks run long after the builder
 * has returned, so they hold Refs and test them for null. The scene manager's theme lists are
 * addressed by position, so their filling order matters.
 */
#include "scenes/runner_scenes.hpp"

#include <algorithm>
#include <functional>
#include <memory>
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
#include "platform/ui/button_key.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/screen.hpp"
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
#include "runner/sound_switch.hpp"
#include "scenes/coin_chime.hpp"
#include "scenes/coin_icon.hpp"
#include "scenes/effects.hpp"
#include "scenes/runner_blocks.hpp"
#include "scenes/runner_scenery.hpp"
#include "scenes/runner_sounds.hpp"
#include "scenes/runner_values.hpp"
#include "scenes/runner_level_screen.hpp"
#include "scenes/runner_view_fit.hpp"
#include "scenes/store_scene.hpp"
#include "scenes/ui_pieces.hpp"

namespace scenes {

using namespace platform;
namespace v = runner_values;

namespace {

// Every runner scene plays under its own gravity and at normal speed, whatever ran before.
void worldSettings(Engine& engine) {
    // Gravity, time scale and fog are set on the engine and not on a scene object, so each scene
    // builder here calls this before making anything.
    engine.physics().setGravity(Vec3(0, v::kGravity, 0));
    engine.setTimeScale(1);
    engine.render().fog = false;
}

// Makes the scene's camera with a fixed downward tilt of 6 degrees. The field of view set here is
// read back by buildLevelScene for its view fit, so the two agree without a second constant.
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

// The sound list has to be on this component before a button can play through PlayInScene, so a
// scene that uses runnerStyle also calls this.
void addSounds(Engine& engine) { engine.createObject("AudioManager").addComponent<runner::AudioManager>().sounds = runnerSounds(); }

// Runner screens are laid out for a phone held upright, 720 layout units across the shorter
// side; sideways, the longer side gives the groups pinned to the edges their room.
GameObject& runnerCanvas(Engine& engine, std::string name) {
    return ui::uprightCanvas(engine, std::move(name), v::kLayoutResolution);
}

// The runner's look; every button taps through the scene's sound registry.
ui::Style runnerStyle(Engine& engine) {
    // The tap callback keeps a reference to the engine, which must therefore outlive every button
    // made with this style. Callers that want a silent button copy the style and set tap to
    // nullptr.
    ui::Style style;
    style.panel = Color::white();  // dialogs are opaque: nothing of the run shows through
    style.button = v::kButton;
    style.ink = v::kInk;
    style.accent = v::kTitle;
    style.tap = [&engine] { runner::AudioManager::PlayInScene(engine, runner::kSoundButton); };
    return style;
}

using ui::kBottom;
using ui::kBottomLeft;
using ui::kBottomRight;
using ui::kCentre;
using ui::kTop;
using ui::kTopLeft;
using ui::kTopRight;

// Stretches an element over its parent's width, `height` high, its centre `y` below the top.
void acrossTheTop(GameObject& g, float y, float height) {
    // The anchors span the parent's whole width, so a sizeDelta.x of 0 means exactly as wide as
    // the parent. Both vertical anchors sit on the top edge, so sizeDelta.y is the plain height
    // and y is negative going down: y = -70 with height 140 covers the top 140 units.
    auto* rt = g.getComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->anchoredPosition = {0, y};
    rt->sizeDelta = {0, height};
}

// Makes an element fill its parent. With the anchors on opposite corners, sizeDelta is the
// difference from the parent's size, so zero follows the parent at whatever size it has.
void stretchOver(GameObject& g) {
    auto* rt = g.getComponent<RectTransform>();
    rt->anchorMin = Vec2(0);
    rt->anchorMax = Vec2(1);
    rt->anchoredPosition = Vec2(0);
    rt->sizeDelta = Vec2(0);
}

// Turns a Ref and a member function into a callback for a button. The Ref is resolved at each
// call, not when the callback is made, and a null result makes the press do nothing.
template <class T>
std::function<void()> call(Ref<T> ref, void (T::*fn)()) {
    return [ref, fn] {
        if (T* t = ref.get()) (t->*fn)();
    };
}

// ---------------------------------------------------------------- the player

GameObject& buildPlayer(Engine& engine) {
    // Builds the ball with its parts as children, so that they move with it, and fills the
    // controller's references to them. The controller is returned only indirectly: buildLevelScene
    // fetches it from this object.
    GameObject& player = engine.createObject("Player");
    player.setTag("Player");
    auto& core = player.addComponent<MeshRenderer>();  // the inner core, hidden from the death on
    core.mesh = PrimitiveType::Sphere;
    core.material.setColor(Color{1, 1, 1, 1});
    auto& collider = player.addComponent<SphereCollider>();
    collider.radius = 0.5f;
    auto& body = player.addComponent<Rigidbody>();
    body.mass = 1;
    // The body must not turn: the shadow below and the trail behind are children at fixed offsets,
    // and a rolling ball would swing them around itself.
    body.freezeRotation = true;
    auto& pc = player.addComponent<runner::PlayerController>();
    pc.JUMP_SPEED = v::kJumpSpeed;
    pc.FLY_SPEED = v::kFlySpeed;
    pc.FLY_ACCELERATION = v::kFlyAcceleration;
    pc.dFuel = v::kFuelPerSecond;
    pc.meshColor = core;
    pc.playerCollider = collider;
    player.addComponent<hazards::PlayerPos>();

    // Makes one visible part under the player. Position and scale are local, so a scale of 1 is
    // the size of the core sphere.
    auto child = [&](const char* name, PrimitiveType mesh, Vec3 at, Vec3 scale, Color color) -> GameObject& {
        GameObject& g = engine.createObject(name, &player);
        g.transform().setLocalPosition(at);
        g.transform().setLocalScale(scale);
        auto& r = g.addComponent<MeshRenderer>();
        r.mesh = mesh;
        r.material.setColor(color);
        return g;
    };
    // The coloured shell is 2% larger than the white core. At equal size the two surfaces would
    // coincide and flicker through each other.
    GameObject& ball = child("BallColor", PrimitiveType::Sphere, Vec3(0), Vec3(1.02f), v::kAccent);
    // Replaces the colour set by child() with the shared accent material. buildLevelScene asks for
    // the same material name when it fills the manager's m_Material list.
    ball.getComponent<MeshRenderer>()->sharedMaterial = sharedMaterial(v::kAccentMaterial, v::kAccent);
    pc.playerBallColor = ball;
    // The flat disc sits at -0.48, just inside the collider's lowest point at -0.5, so it lies at
    // the ball's foot and not in the ground.
    pc.playerBallShadow = child("BallShadow", PrimitiveType::Cylinder, {0, -0.48f, 0}, {0.9f, 0.01f, 0.9f},
                                Color{0, 0, 0, 0.35f});
    // The run goes along +x, so behind is negative x. Centred at -1.1 and 1.6 long, the trail
    // reaches from -1.9 to -0.3, and its front end is hidden inside the ball of radius 0.5.
    pc.renderTrail = child("Trail", PrimitiveType::Cube, {-1.1f, 0, 0}, {1.6f, 0.25f, 0.25f}, Color{1, 1, 1, 0.5f});
    GameObject& shield = child("Shield", PrimitiveType::Sphere, Vec3(0), Vec3(1.6f), Color{0.5f, 0.9f, 1, 0.35f});
    // The shield starts switched off; the controller keeps the reference to it.
    shield.setActive(false);
    pc.Shield = shield;
    // The thing that collects keys and opens doors: a point at the player's centre.
    GameObject& keys = engine.createObject("KeyCollector", &player);
    keys.setTag("Respawn");
    keys.addComponent<SphereCollider>().radius = 0.05f;

    // A template and not a child of the player, so it is separate from the ball it stands in for.
    // Its copies carry their own growth and a lifetime of 0.8 s.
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

// Layout units of the level screen: the HUD bar across the top, the controls along the
// bottom (the road runs between the two on any screen), the panels centred.
constexpr float kHudHeight = 140;
constexpr float kControlHeight = 170;

// Makes the level's whole canvas and fills the references that the scene manager, the menu, the
// screen helper and the controls hold to its parts. The manager and the player controller must
// exist already. Both modes fill the manager's level-number texts; what a mode has no use for is
// hidden and not left out.
void buildLevelScreen(Engine& engine, runner::GameSceneManager& gsm, runner::PlayerController& pc, bool levelmode) {
    GameObject& canvas = runnerCanvas(engine, "LevelCanvas");
    const ui::Style style = runnerStyle(engine);
    ui::Style controlStyle = style;
    controlStyle.tap = nullptr;  // the controls sound through the player's own sounds
    // The callbacks below outlive this function, so they capture these Refs and not the function's
    // own reference parameters.
    Ref<runner::GameSceneManager> gsmRef = gsm;
    Ref<runner::PlayerController> pcRef = pc;
    auto& menu = canvas.addComponent<runner::MenuUSS>();
    menu.maxLevels = v::kMaxLevels;
    gsm.menu = menu;
    Ref<runner::MenuUSS> menuRef = menu;
    auto& screen = canvas.addComponent<RunnerLevelScreen>();
    screen.manager = gsmRef;
    screen.menu = menuRef;
    Ref<RunnerLevelScreen> screenRef = screen;
    // Adds a text to the screen's list of ink-coloured texts and returns it, so that a label can
    // be made, listed and assigned in one expression. Texts in the title or bonus colour are not
    // passed through it.
    auto ink = [&](Text& t) -> Text& {
        screen.inks.emplace_back(t);
        return t;
    };

    // ---- the start screen: the whole screen is the tap; the level and the best score.
    GameObject& start = ui::fullScreen(engine, canvas, "StartMenu");
    gsm.startMenu = start;
    // The button is made with an empty place and no caption, then stretched over the start screen,
    // so a tap anywhere starts the run.
    Button& tap = ui::button(engine, start, "TapToStart", {}, "", call(gsmRef, &runner::GameSceneManager::StartGame), style);
    stretchOver(tap.gameObject());
    if (auto* img = tap.targetGraphic.get()) img->color = Color{1, 1, 1, 0};
    // With state transitions on, pressing would tint this button's image, which here covers the
    // whole screen.
    tap.transition = Button::Transition::None;
    GameObject& plate = ui::panel(engine, start, "StartPlate", {kCentre, {0, 120}, {560, 170}}, v::kPanel);
    ink(ui::label(engine, plate, "ModeText", {kTop, {0, -24}, {520, 40}},
                  levelmode ? "LEVEL" : "ENDLESS RUN", 34, v::kInk));
    if (levelmode) {
        gsm.currentLevelText2 = ink(ui::label(engine, plate, "CurrentLevelText2", {kCentre, {0, 0}, {300, 80}}, "1", 76, v::kInk));
        ink(ui::label(engine, plate, "NextCaption", {kBottom, {-40, 22}, {120, 34}}, "THEN", 26, v::kInk));
        gsm.nextLevelText2 = ink(ui::label(engine, plate, "NextLevelText2", {kBottom, {50, 22}, {100, 34}}, "2", 28, v::kInk));
    } else {
        ink(ui::label(engine, plate, "EndlessHint", {kCentre, {0, -15}, {520, 80}}, "AS FAR AS YOU CAN", 44, v::kInk, true));
        // The level numbers mean nothing on the endless course; the manager still writes them.
        GameObject& unused = ui::element(engine, plate, "LevelNumbers", {});
        unused.setActive(false);
        gsm.currentLevelText2 = ui::label(engine, unused, "CurrentLevelText2", {}, "", 10, v::kInk);
        gsm.nextLevelText2 = ui::label(engine, unused, "NextLevelText2", {}, "", 10, v::kInk);
    }
    // The slot fits between its neighbours: the plate ends 35 above the centre, the slot covers 15
    // to -85, and the hint below begins at -88.
    GameObject& startSlot = ui::element(engine, start, "TapSlot", {kCentre, {0, -35}, {480, 100}});
    screen.startSlot = startSlot;
    ui::label(engine, start, "TapHint", {kCentre, {0, -110}, {600, 44}}, "TAP ANYWHERE TO RUN", 32, v::kTitle, true);
    GameObject& best = ui::panel(engine, start, "HighScoreGroup", {kCentre, {0, -215}, {300, 130}}, v::kPanel);
    gsm.highScoreGO = best;
    ink(ui::label(engine, best, "BestLabel", {kTop, {0, -30}, {260, 44}}, "BEST", 32, v::kInk));
    gsm.highScore = ink(ui::label(engine, best, "HighScore", {kBottom, {0, 42}, {260, 64}}, "0", 52, v::kInk, true));

    // ---- the HUD bar: the run's coins, the score and the pause button; the best score and
    // the progress bar between this level and the next.
    GameObject& hud = ui::panel(engine, canvas, "HudBar", {}, Color::white());
    acrossTheTop(hud, -kHudHeight / 2, kHudHeight);
    ui::Counter runCoins = ui::counter(engine, hud, "RunCoins", {kTopLeft, {100, -40}, {170, 60}}, Color::white(), style);
    runCoins.icon.sprite = coinIcon();
    // The run's coin count is shown in three places: here, in the game-over columns and on the win
    // panel. Each adds its text to this one list.
    screen.runCoinTexts.emplace_back(runCoins.value);
    gsm.scoreText = ui::label(engine, hud, "ScoreText", {kTop, {0, -42}, {280, 72}}, "0", 60, v::kInk, true);
    screen.bestText = ink(ui::label(engine, hud, "BestText", {kTopLeft, {80, -105}, {140, 40}}, "BEST 0", 26, v::kInk, true));
    gsm.currentLevelText = ink(ui::label(engine, hud, "CurrentLevelText", {kTop, {-180, -105}, {60, 40}}, "1", 30, v::kInk, true));
    GameObject& bar = ui::element(engine, hud, "ProgressSlider", {kTop, {0, -105}, {240, 22}});
    bar.setTag("Slider");
    bar.addComponent<Slider>();
    Text& next = ui::label(engine, hud, "NextLevelText", {kTop, {180, -105}, {60, 40}}, "2", 30, v::kInk, true);
    gsm.nextLevelText = next;
    // Hidden but not removed: the manager's nextLevelText, the screen helper and the fourth entry
    // of the theme's text list still refer to it in both modes.
    if (!levelmode) next.gameObject().setActive(false);  // no next level on the endless course
    screen.nextLevelText = next;
    screen.progressBar = bar;
    // The centre is 40 units under the bar: 140 + 40 = 180 below the top edge. At 64 high the text
    // begins at 148, so it clears the bar by 8 units.
    gsm.bonusScoreText = ui::label(engine, canvas, "BonusScoreText", {kTop, {0, -kHudHeight - 40}, {240, 64}}, "+1", 52, v::kBonus);
    // The centre message (the manager's "TAP!", the final score, the win line), moved to the
    // slot of the screen that shows it.
    gsm.gameOverText = ink(ui::label(engine, startSlot, "GameOverText", {}, "TAP!", 88, v::kInk, true));
    // Stretched anchors let the text take the size of whichever slot is its parent, for instance
    // 480 x 100 on the start screen and 560 x 80 on the win panel.
    stretchOver(gsm.gameOverText->gameObject());

    // The level bonus is paid as the level is cleared; the win panel's bonus row shows it.
    gsm.onLevelWon.addListener([gsmRef, screenRef] {
        // The bonus is paid first, and the amount shown is then worked out by levelBonus from the
        // manager's current level. A missing manager ends the listener before either step; a
        // missing screen loses only the display.
        runner::GameSceneManager* g = gsmRef.get();
        if (!g) return;
        g->coinsBonus();
        if (RunnerLevelScreen* s = screenRef.get()) s->bonusPaid(runner::GameSceneManager::levelBonus(g->currentLevel));
    });

    // ---- the controls, in the thumbs' reach along the bottom; shown only while running.
    GameObject& controlsGroup = ui::fullScreen(engine, canvas, "Controls");
    screen.controls = controlsGroup;
    auto& controls = canvas.addComponent<runner::LevelControls>();
    // Makes one control button. Its click action is null, because the HeldControl on the same
    // object carries the action: jump and flip supply a press callback, the jet a hold callback,
    // and the other one stays null.
    auto control = [&](const char* name, const ui::Place& place, const char* text, std::function<void()> press,
                       std::function<void()> hold) -> GameObject& {
        Button& b = ui::button(engine, controlsGroup, name, place, text, nullptr, controlStyle, 44);
        auto& c = b.gameObject().addComponent<runner::HeldControl>();
        c.onPress = std::move(press);
        c.onHold = std::move(hold);
        return b.gameObject();
    };
    // Centre height of the controls: 170 / 2 + 25 = 110, which leaves 25 units below them. The
    // flip button is 20 lower in height and 10 lower in centre, so its bottom edge lines up.
    // Across a width of 720 the three cover 20 to 250, 265 to 455 and 470 to 700, so wider buttons
    // would soon touch.
    const float y = kControlHeight / 2 + 25;
    controls.jumpButton = control("JumpButton", {kBottomRight, {-135, y}, {230, kControlHeight}}, "JUMP",
                                  call(pcRef, &runner::PlayerController::ProcessInputDoubleJump), nullptr);
    controls.jetPackButton = control("JetPackButton", {kBottomLeft, {135, y}, {230, kControlHeight}}, "JET",
                                     nullptr, call(pcRef, &runner::PlayerController::ProcessInputJetPack));
    controls.gravityButton = control("GravityButton", {kBottomLeft, {360, y - 10}, {190, kControlHeight - 20}}, "FLIP",
                                     call(pcRef, &runner::PlayerController::ProcessInputInvertGravity), nullptr);
    // The jump label is left out of the ink list because it goes into the manager's own theme text
    // list further down, as the pause button's label does.
    for (GameObject* g : {controls.jetPackButton.get(), controls.gravityButton.get()})
        if (Text* t = ui::buttonLabel(*g->getComponent<Button>())) ink(*t);

    // ---- the pause and game-over menu: a dialog over everything else.
    menu.PauseButton = ui::button(engine, hud, "PauseButton", {kTopRight, {-60, -40}, {90, 64}}, "II",
                                  call(menuRef, &runner::MenuUSS::Pause), style).gameObject();
    // This one dialog serves both as the pause menu and as the game-over menu, so it holds the
    // buttons and figures of both.
    ui::Dialog pause = ui::dialog(engine, canvas, "PauseMenu", {600, 660}, "PAUSED", style);
    menu.pauseMenuUI = pause.root;
    // The title is looked up by the name the dialog gives it, which begins with the name passed
    // above. If the dialog is renamed without this string, nothing is found and menuTitle stays
    // unset.
    if (GameObject* title = engine.find("PauseMenuBoxTitle")) screen.menuTitle = title->getComponent<Text>();
    GameObject& stats = ui::element(engine, pause.box, "OverStats", {kTop, {0, -165}, {560, 110}});
    screen.overStats = stats;
    // Makes a caption and returns the empty slot below it for the value. Columns 180 wide at -190,
    // 0 and 190 span -280 to 280, exactly the 560 of the stats row.
    auto column = [&](const char* caption, float x) -> GameObject& {
        ink(ui::label(engine, stats, std::string(caption) + "Caption", {kTop, {x, -18}, {180, 36}}, caption, 26, v::kInk));
        return ui::element(engine, stats, std::string(caption) + "Value", {kBottom, {x, 35}, {180, 64}});
    };
    // This slot stays empty here; it is a place for the manager's centre message, which carries
    // the final score.
    screen.overSlot = column("SCORE", -190);
    GameObject& bestSlot = column("BEST", 0);
    gsm.highScore2 = ink(ui::label(engine, bestSlot, "HighScore2", {}, "0", 48, v::kInk, true));
    stretchOver(gsm.highScore2->gameObject());
    gsm.highScore2->setEnabled(false);
    GameObject& coinSlot = column("COINS", 190);
    Text& coinsOver = ink(ui::label(engine, coinSlot, "RunCoinsOver", {}, "0", 48, v::kInk, true));
    stretchOver(coinsOver.gameObject());
    screen.runCoinTexts.emplace_back(coinsOver);

    // Makes one button of the dialog and binds it to a method of the menu component through
    // call(), so a press after the menu is gone does nothing.
    auto menuButton = [&](const char* name, Vec2 at, Vec2 size, const char* text, void (runner::MenuUSS::*fn)()) {
        return Ref<GameObject>(ui::button(engine, pause.box, name, {kTop, at, size}, text, call(menuRef, fn), style).gameObject());
    };
    // Two half buttons centred at -135 and 135 reach from -260 to 260, the same outer edges as one
    // wide button of 520.
    const Vec2 wide{520, 90}, half{250, 84};
    // Resume and revive never show together: they share the first row.
    menu.ResumeButton = menuButton("ResumeButton", {0, -275}, wide, "RESUME", &runner::MenuUSS::UnPause);
    menu.ADButton = menuButton("ADButton", {0, -275}, wide, "REVIVE - WATCH A VIDEO", &runner::MenuUSS::ReviveAD);
    // In endless mode the button beside it is hidden, so retry takes the middle of the row.
    menu.RetryButton = menuButton("RetryButton", {levelmode ? -135.0f : 0.0f, -385}, half, "RETRY", &runner::MenuUSS::Restart);
    menu.NextLevelButton = menuButton("NextLevelButton", {135, -385}, half, "SKIP - VIDEO", &runner::MenuUSS::NextLevel);
    menu.ToLevelSelectButton = menuButton("ToLevelSelectButton", {-135, -485}, half, "LEVELS", &runner::MenuUSS::LevelSelectionTo);
    menu.MainMenuButton = menuButton("MainMenuButton", {135, -485}, half, "MENU", &runner::MenuUSS::MenuTo);
    menu.QuitButton = menuButton("QuitButton", {135, -585}, half, "QUIT", &runner::MenuUSS::Quit);
    screen.quitButton = menu.QuitButton->getComponent<Button>();
    // The quit button shares the last row with the theme button. This is the position at the
    // middle of that row, for when it stands there without its neighbour.
    screen.quitAlone = {0, -585};
    screen.themeButton = ui::button(engine, pause.box, "ThemeButton", {kTop, {-135, -585}, half}, "DARK THEME",
                                    [screenRef] {
                                        if (auto* s = screenRef.get()) s->toggleTheme();
                                    },
                                    style);
    if (!levelmode) menu.NextLevelButton->setActive(false);

    // ---- the win panel: the level cleared, the run's score and coins, the bonus, what comes next.
    ui::Dialog win = ui::dialog(engine, canvas, "WinPanel", {600, 470}, "", style);
    screen.winPanel = win.root;
    screen.winSlot = ui::element(engine, win.box, "WinTitleSlot", {kTop, {0, -60}, {560, 80}});
    // Makes a captioned row and returns only its value text. Rows are 56 high and set 65 apart,
    // which leaves 9 units between them. The caption also forms the objects' names, so each row
    // needs a different one.
    auto winRow = [&](const char* caption, float y, const char* value) -> Text& {
        GameObject& row = ui::element(engine, win.box, std::string(caption) + "Row", {kTop, {0, y}, {540, 56}});
        ink(ui::label(engine, row, std::string(caption) + "Caption", {ui::kLeft, {160, 0}, {300, 56}}, caption, 34, v::kInk));
        return ink(ui::label(engine, row, std::string(caption) + "Value", {ui::kRight, {-110, 0}, {200, 56}}, value, 44, v::kInk, true));
    };
    screen.winScore = winRow("SCORE", -150, "0");
    screen.runCoinTexts.emplace_back(winRow("COINS", -215, "0"));
    screen.winBonus = winRow("LEVEL BONUS", -280, "+0");
    // winRow returns the value text alone, so the row is reached as its parent. Through the row,
    // caption and value can be handled together.
    screen.bonusRow = screen.winBonus->gameObject().transform().parent();
    screen.winNext = ui::label(engine, win.box, "WinNext", {kBottom, {0, 60}, {540, 56}}, "", 36, v::kTitle, true);
    win.root.setActive(false);

    // Theme targets: seven pictures, four texts. The third text takes the theme's mark; it is
    // kept off the screen, the bar and panels say which theme is on by their colours.
    Button* pauseButton = menu.PauseButton->getComponent<Button>();
    // From here on the order of the additions counts. The texts are 0 pause label, 1 jump label, 2
    // mark, 3 next level; the pictures are 0 pause, 1 jump, 2 jet, 3 HUD bar, 4 flip, 5 tap area,
    // 6 dialog box. The colour lines at the end use these indices, so a new entry in the middle
    // would shift the colours to the wrong elements.
    Button* jump = controls.jumpButton->getComponent<Button>();
    gsm.gameModeTextColor.emplace_back(ui::buttonLabel(*pauseButton));
    gsm.gameModeTextColor.emplace_back(ui::buttonLabel(*jump));
    Text& mark = ui::label(engine, canvas, "ThemeMark", {}, "*", 10, v::kInk);
    mark.setEnabled(false);
    gsm.gameModeTextColor.emplace_back(mark);
    gsm.gameModeTextColor.emplace_back(next);
    for (GameObject* g : {menu.PauseButton.get(), controls.jumpButton.get(), controls.jetPackButton.get(), &hud,
                          controls.gravityButton.get(), &tap.gameObject(), &pause.box})
        gsm.Images.emplace_back(g->getComponent<Image>());
    // The scene starts in the light theme's colours, so that switching back looks the same.
    for (size_t i : {0u, 1u, 2u, 4u}) gsm.Images[i]->color = v::kThemeGrey;
    // Index 5 is the full-screen tap area. This replaces the zero alpha it was given when made
    // with a dark tint of about 39%, so the start screen dims the scene behind it.
    gsm.Images[5]->color = Color{0.2f, 0.2f, 0.2f, 100.0f / 255.0f};
    // The pause and jump captions are white because their buttons have just been given the theme's
    // grey.
    for (size_t i : {0u, 1u}) gsm.gameModeTextColor[i]->color = Color::white();
}

}  // namespace

// ---------------------------------------------------------------- level and endless scenes

void buildLevelScene(Engine& engine, bool levelmode) {
    // The order below follows the references: camera, ground and player come first, then the
    // manager that points to them, then the screen that needs both manager and player, and the
    // scenery last.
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
    // The slab's centre lies half its thickness under kGroundTop, so its upper face is exactly at
    // that height. With a length of 46 around x = -7 it reaches from -30 to 16.
    startGround.transform().setPosition({-7, v::kGroundTop - v::kSlab / 2, 0});
    startGround.transform().setLocalScale({46, v::kSlab, v::kDepth});
    startGround.addComponent<MeshRenderer>().sharedMaterial = sharedMaterial(v::kGroundMaterial, v::kGround);
    startGround.addComponent<BoxCollider>();

    // Two empty objects that only serve the manager: one as the parent for blocks, the other as a
    // position.
    GameObject& container = engine.createObject("BlockContainer");
    GameObject& spawn = engine.createObject("SpawnLocation");

    GameObject& player = buildPlayer(engine);
    auto& pc = *player.getComponent<runner::PlayerController>();

    GameObject& gm = engine.createObject("GameSceneManager");
    gm.setTag("GM");
    auto& gsm = gm.addComponent<runner::GameSceneManager>();
    gsm.levelmode = levelmode;
    // The manager works through these references, so each has to be set here; the two modes differ
    // only in the levelmode flag.
    gsm.mainCamera = camera.getComponent<Camera>();
    gsm.blockContainer = container;
    gsm.spawnLocation = spawn;
    gsm.finalGoal = spawn;  // it stands at the win distance in level mode
    gsm.winPieces = runnerWinPieces(engine);
    // Both fields start from the same constant; changing one alone would make them disagree from
    // the first frame.
    gsm.winVariation = v::kWinVariation;
    gsm.WinFloat = v::kWinVariation;
    gsm.xPlayerCamOffset = v::kCamX;
    gsm.yPlayerCamOffset = v::kCamY;
    gsm.zPlayerCamOffset = v::kCamZ;
    // The same three constants placed the camera when it was made, so the starting offsets match
    // where it already stands. The kCam values above are the separate offsets from the player.
    gsm.OffSetX = v::kStartCamX;
    gsm.OffSetY = v::kStartCamY;
    gsm.OffSetZ = v::kStartCamZ;
    // Ground first, accent second. They are requested under the same names as the start ground's
    // and the ball's materials.
    gsm.m_Material = {sharedMaterial(v::kGroundMaterial, v::kGround), sharedMaterial(v::kAccentMaterial, v::kAccent)};
    gm.addComponent<runner::LevelProgress>();

    auto& fit = camera.addComponent<RunnerViewFit>();
    fit.manager = gsm;
    fit.camera = camera.getComponent<Camera>();
    fit.aheadVisible = v::kAheadVisible;
    fit.behindVisible = v::kBehindVisible;
    // Taken from the camera itself, so a change in addCamera carries over to the fit.
    fit.fieldOfView = camera.getComponent<Camera>()->fieldOfView;
    fit.lead = v::kCamX;
    // The camera offsets are signed z positions while the fit takes distances, hence the change of
    // sign: an offset of -10 would become a distance of 10.
    fit.distance = -v::kCamZ;
    fit.startDistance = -v::kStartCamZ;

    buildLevelScreen(engine, gsm, pc, levelmode);
    // Runs last because it adds to what is already in the scene: it works beside the GameManager
    // object from addRecords and is given the finished scene manager.
    dressRunnerLevel(engine, Ref<Component>(&gsm), levelmode);
}

// The scene list takes a function with the engine as its only parameter, so the mode is fixed
// here.
void buildEndlessScene(Engine& engine) { buildLevelScene(engine, false); }

// ---------------------------------------------------------------- main menu

void buildRunnerMainMenu(Engine& engine) {
    worldSettings(engine);
    addRecords(engine);
    addSounds(engine);
    GameObject& camera = addCamera(engine, {0, 2, -10}, v::kSky);
    addLight(engine);
    // The ball spins between the title and the PLAY button on any screen.
    GameObject& ball = engine.createObject("MenuBall");
    ball.transform().setPosition({0, 1.6f, 0});
    ball.transform().setLocalScale(Vec3(2));
    auto& r = ball.addComponent<MeshRenderer>();
    r.mesh = PrimitiveType::Sphere;
    // Uses the player ball's accent material, so both balls are drawn from one definition.
    r.sharedMaterial = sharedMaterial(v::kAccentMaterial, v::kAccent);
    ball.addComponent<Spin>().degreesPerSecond = 60;
    addCameraRock(engine);

    GameObject& canvas = runnerCanvas(engine, "MainMenuCanvas");
    const ui::Style style = runnerStyle(engine);
    auto& mm = canvas.addComponent<runner::MainMenuManager>();
    canvas.addComponent<CoinChime>();
    Ref<runner::MainMenuManager> mmRef = mm;
    ui::label(engine, canvas, "Title", {kTop, {0, -240}, {520, 110}}, "CUBE RUN", 96, v::kTitle, true);

    // The coins, top right: tapping them banks one more; the video pays a hundred.
    ui::Style coinStyle = style;
    coinStyle.tap = nullptr;  // the coin's own chime answers
    Button& coinButton = ui::button(engine, canvas, "CoinButton", {kTopRight, {-120, -55}, {210, 76}}, "",
                                    call(mmRef, &runner::MainMenuManager::IncrementCoins), coinStyle);
    // The button's own image is the visible box of the counter. The counter inside is given a
    // fully transparent colour, and the theme switch below recolours this image.
    if (auto* img = coinButton.targetGraphic.get()) img->color = v::kPanel;
    ui::Counter coins = ui::counter(engine, coinButton.gameObject(), "CoinCounter", {kCentre, {0, 0}, {210, 76}},
                                    Color::white(), style, Color{1, 1, 1, 0});
    coins.icon.sprite = coinIcon();
    mm.currentCoinText = coins.value;
    Button& adCoin = ui::button(engine, canvas, "CoinsForVideoButton", {kTopRight, {-120, -145}, {210, 70}},
                                "VIDEO +100", call(mmRef, &runner::MainMenuManager::IncrementCoinsByAd), style, 30);
    adCoin.gameObject().setTag("increaseCoins");

    // The sound switch and the theme, top left.
    Button& sound = ui::button(engine, canvas, "SoundButton", {kTopLeft, {120, -55}, {210, 76}},
                               runner::runnerSoundOn(engine) ? "SOUND ON" : "SOUND OFF", nullptr, ui::Style{}, 30);
    if (auto* img = sound.targetGraphic.get()) img->color = v::kButton;
    {
        Ref<Button> soundRef = sound;
        sound.onClick.addListener([&engine, soundRef] {
            const bool on = !runner::runnerSoundOn(engine);
            runner::setRunnerSoundOn(engine, on);
            if (Button* b = soundRef.get())
                if (Text* t = ui::buttonLabel(*b)) t->text = on ? "SOUND ON" : "SOUND OFF";
            runner::AudioManager::PlayInScene(engine, runner::kSoundButton);  // heard only when switched on
        });
    }
    {
        // The theme switch; the menu's own theme recolours the coin counter's number, the
        // scene follows with its sky and the counter's box so the number stays readable.
        auto light = std::make_shared<bool>(true);
        Ref<Camera> cam = camera.getComponent<Camera>();
        Ref<Image> box = coinButton.targetGraphic;
        Button& theme = ui::button(engine, canvas, "ThemeButton", {kTopLeft, {120, -145}, {210, 70}}, "DARK THEME",
                                   nullptr, style, 28);
        Ref<Button> themeRef = theme;
        theme.onClick.addListener([mmRef, light, cam, box, themeRef] {
            runner::MainMenuManager* m = mmRef.get();
            // Leaves before the flag is flipped, so without a manager the flag, sky and caption
            // all stay as they are.
            if (!m) return;
            *light = !*light;
            if (*light)
                m->changeColorLight();
            else
                m->changeColorDark();
            if (Camera* c = cam.get()) c->backgroundColor = *light ? v::kSky : v::kNightSky;
            if (Image* i = box.get()) i->color = *light ? v::kPanel : v::kNightPanel;
            // The caption names the theme that the next press brings, not the one showing.
            if (Button* b = themeRef.get())
                if (Text* t = ui::buttonLabel(*b)) t->text = *light ? "DARK THEME" : "LIGHT THEME";
        });
    }

    // Makes a button callback that opens the named scene. The names passed below have to match
    // those given in registerRunnerScenes.
    auto open = [mmRef](std::string scene) {
        return [mmRef, scene] {
            if (auto* m = mmRef.get()) m->LoadLevelByName(scene);
        };
    };
    ui::button(engine, canvas, "PlayButton", {kBottom, {0, 185}, {400, 104}}, "PLAY", open("Level"), style, 52);
    // Three buttons of 220 at -235, 0 and 235 span -345 to 345, which leaves 15 units at each side
    // of a 720-wide screen.
    ui::button(engine, canvas, "LevelSelectButton", {kBottom, {-235, 70}, {220, 84}}, "LEVELS", open("LevelSelection"), style);
    ui::button(engine, canvas, "EndlessButton", {kBottom, {0, 70}, {220, 84}}, "ENDLESS", open("Endless"), style);
    ui::button(engine, canvas, "StoreButton", {kBottom, {235, 70}, {220, 84}}, "CANNONS", open("CannonStore"), style);
}

// ---------------------------------------------------------------- level selection

namespace {

// Screen size in layout units of a runner canvas.
Vec2 layoutSize(Engine& engine) {
    // Raising both sides to at least 1 keeps the scale above zero, and so the division below
    // valid, when the screen reports no size.
    const Vec2 px(float(std::max(1, engine.screen().width)), float(std::max(1, engine.screen().height)));
    // The shorter side of the screen is matched to the shorter side of the layout, whichever way
    // the phone is held: 1080 x 1920 pixels give a scale of 1.5 and a size of 720 x 1280 units.
    const float scale = std::min(px.x, px.y) / std::min(v::kLayoutResolution.x, v::kLayoutResolution.y);
    return px / scale;
}

// A padlock drawn from three rectangles: the shackle's two legs and top, over the body.
void addLock(Engine& engine, GameObject& parent) {
    // The parts are sized to meet: the legs reach 20 down from the top of the 44, and the body
    // rises 25 from the bottom, so they overlap by 1 unit. The legs' outer edges lie at -15 and
    // 15, the width of the top bar.
    GameObject& lock = ui::element(engine, parent, "Lock", {kTop, {0, -36}, {40, 44}});
    const Color metal{0.25f, 0.27f, 0.32f, 1};
    ui::panel(engine, lock, "ShackleLeft", {kTop, {-12, -10}, {6, 20}}, metal);
    ui::panel(engine, lock, "ShackleRight", {kTop, {12, -10}, {6, 20}}, metal);
    ui::panel(engine, lock, "ShackleTop", {kTop, {0, -3}, {30, 6}}, metal);
    ui::panel(engine, lock, "Body", {kBottom, {0, 12}, {40, 26}}, metal);
}

}  // namespace

void buildLevelSelection(Engine& engine) {
    worldSettings(engine);
    addRecords(engine);
    addSounds(engine);
    addCamera(engine, {0, 0, -10}, v::kSky);
    GameObject& canvas = runnerCanvas(engine, "LevelSelectionCanvas");
    const ui::Style style = runnerStyle(engine);
    ui::label(engine, canvas, "Title", {kTop, {0, -60}, {360, 80}}, "LEVELS", 60, v::kTitle, true);
    Button& back = ui::button(engine, canvas, "BackButton", {kTopLeft, {100, -60}, {160, 70}}, "BACK",
                              [&engine] { engine.scenes().load(0); }, style);
    back.gameObject().addComponent<ButtonKey>();
    Text& hint = ui::label(engine, canvas, "LockedHint", {kBottom, {0, 40}, {660, 50}}, "", 30, v::kInk, true);

    // The grid fills the screen below the title: as many columns as fit its width.
    constexpr float kCell = 120, kSide = 30, kTopRoom = 120, kBottomRoom = 80;
    const Vec2 screenUnits = layoutSize(engine);
    const float viewWidth = screenUnits.x - 2 * kSide;
    // On a 720-unit-wide screen the view is 660 wide, and 660 / 120 = 5.5 is cut to 5 columns; at
    // 1280 units it is 10. The lower limit avoids a grid of no columns, the upper one keeps rows
    // from growing past 12.
    const int columns = std::clamp(int(viewWidth / kCell), 1, 12);
    ui::Strip grid = ui::scrollStrip(engine, canvas, "LevelScrollView", {}, false, Color{1, 1, 1, 0.4f});
    {
        auto* rt = grid.view.getComponent<RectTransform>();
        rt->anchorMin = Vec2(0);
        rt->anchorMax = Vec2(1);
        // The rooms above and below differ, so the centre moves by half the difference, (80 - 120)
        // / 2 = -20, while the height shrinks by their sum of 200. That leaves exactly 120 free at
        // the top and 80 at the bottom.
        rt->anchoredPosition = {0, (kBottomRoom - kTopRoom) / 2};
        rt->sizeDelta = {-2 * kSide, -(kTopRoom + kBottomRoom)};
    }
    // Half of the width left over by whole columns goes to the left, which centres the grid: 660 -
    // 5 * 120 = 60 gives an inset of 30.
    grid.content.anchoredPosition = {(viewWidth - float(columns) * kCell) / 2, 0};

    // The pattern for one level button: picture, number and lock. Whatever a level button needs
    // has to be added here before the template is given to the LevelSelection component.
    GameObject& tpl = engine.createTemplate("LevelButton");
    auto& trt = tpl.addComponent<RectTransform>();
    // Both anchors are at the parent's top-left corner, so cell positions count from there, to the
    // right and downwards.
    trt.anchorMin = {0, 1};
    trt.anchorMax = {0, 1};
    // Smaller than its cell by 16, so neighbouring buttons stand 16 units apart.
    trt.sizeDelta = {kCell - 16, kCell - 16};
    auto& img = tpl.addComponent<Image>();
    auto& b = tpl.addComponent<Button>();
    b.targetGraphic = img;
    GameObject& text = engine.createObject("Label", &tpl);
    auto& lrt = text.addComponent<RectTransform>();
    lrt.anchorMin = Vec2(0);
    lrt.anchorMax = Vec2(1);
    lrt.sizeDelta = Vec2(0);
    Text& number = addText(text, "1", 40);
    number.color = v::kInk;
    number.shrinkToFit = true;
    addLock(engine, tpl);

    auto& sel = canvas.addComponent<runner::LevelSelection>();
    sel.levelButtonTemplate = tpl;
    sel.content = Ref<RectTransform>(&grid.content);
    sel.levelCount = v::kLevelCount;
    // Columns and cell size must be the same values as in the inset above, or the grid would no
    // longer be centred.
    sel.columns = columns;
    sel.cellSize = kCell;
    sel.openColor = v::kButton;
    sel.lockedColor = v::kLocked;
    Ref<Text> hintRef = hint;
    sel.onOpen = [&engine] { runner::AudioManager::PlayInScene(engine, runner::kSoundButton); };
    // Plays the locked sound and writes the reason into the hint line; level 7 with 3 reached
    // reads "LEVEL 7 OPENS AFTER LEVEL 3". The sound plays even if the hint text is gone.
    sel.onLocked = [&engine, hintRef](int level, int reached) {
        runner::AudioManager::PlayInScene(engine, runner::kSoundLocked);
        if (Text* t = hintRef.get())
            t->text = "LEVEL " + std::to_string(level) + " OPENS AFTER LEVEL " + std::to_string(reached);
    };
}

// ---------------------------------------------------------------- cannon store

void buildCannonStore(Engine& engine) {
    // Only the engine-wide settings are made here; everything in the scene comes from buildStore.
    worldSettings(engine);
    buildStore(engine);
}

// ---------------------------------------------------------------- the build list

void registerRunnerScenes(Engine& engine) {
    registerRunnerBlocks(engine);
    SceneManager& s = engine.scenes();
    // The main menu is added first, and the level grid's BACK button loads scene 0, so a scene put
    // ahead of it could change where BACK leads.
    s.add("MainMenu", buildRunnerMainMenu);
    s.add("LevelSelection", buildLevelSelection);
    // Wrapped in a lambda to fix levelmode to true, since the list's functions take only the
    // engine.
    s.add("Level", [](Engine& e) { buildLevelScene(e, true); });
    s.add("Endless", buildEndlessScene);
    s.add("CannonStore", buildCannonStore);
}

}  // namespace scenes
