#include "scenes/hop_scenes.hpp"

#include <string>
#include <vector>

#include "hop/camera_controller.hpp"
#include "hop/cube_controller.hpp"
#include "hop/cube_scaler.hpp"
#include "hop/game_over_rewards.hpp"
#include "hop/game_play_ui_controller.hpp"
#include "hop/hop_sounds.hpp"
#include "hop/player_controller_hoppy.hpp"
#include "hop/settings_controller.hpp"
#include "hop/slide_hint.hpp"
#include "hop/splash_controller.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/rendering/light.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/physics/physics.hpp"
#include "platform/rendering/render.hpp"
#include "platform/core/scenes.hpp"
#include "platform/rendering/sprite.hpp"
#include "platform/rendering/texture.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/button_key.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "scenes/effects.hpp"
#include "scenes/hop_sound_clips.hpp"
#include "scenes/hop_values.hpp"
#include "scenes/orientation_layout.hpp"
#include "scenes/ui_pieces.hpp"
#include "skins/gift_ui_controller.hpp"
#include "skins/models_controller.hpp"
#include "skins/shop_controller.hpp"
#include "skins/skin_textures.hpp"

namespace scenes {
namespace {

using namespace platform;
namespace v = hop_values;

const Color kPanelColor{1, 1, 1, 1};  // opaque: the 3D scene never shows through a panel
const Color kInk{0.15f, 0.15f, 0.2f, 1};
const Color kAccent{0.90f, 0.30f, 0.35f, 1};

// Where a group belongs on the screen: UI elements are pinned to the point of their parent's
// rectangle that these name, so portrait and landscape screens keep every group at its edge.
using ui::kBottom;
using ui::kCentre;
using ui::kTop;
using ui::kTopLeft;
using ui::kTopRight;

// ---------------------------------------------------------------- shared pieces

// Hop screens are laid out for a phone held upright, 720 layout units across its shorter
// side; the longer side (960 and more) gives the groups pinned to the edges their room.
GameObject& hopCanvas(Engine& engine, std::string name) {
    GameObject& canvas = createCanvas(engine, std::move(name));
    auto* c = canvas.getComponent<Canvas>();
    c->referenceResolution = v::kLayoutResolution;
    c->matchShorterSide = true;
    return canvas;
}

// The sounds of the scene, from the clips made once for the whole game.
void addSounds(Engine& engine) {
    GameObject& g = engine.createObject("HopSounds");
    g.addComponent<hop::HopSounds>().clips = hopSoundClips();
}

// The live catalogue; a copy in every scene keeps each scene playable on its own, and the
// copies destroy themselves once the first one lives.
void addCatalogue(Engine& engine) {
    GameObject& g = engine.createObject("ModelsController");
    auto& models = g.addComponent<skins::ModelsController>();
    models.inDevelopment = false;
    models.modelsInfo = skins::builtInModelSkins();
}

GameObject& addCamera(Engine& engine, Vec3 at, Vec3 euler, Color background) {
    GameObject& g = engine.createObject("Main Camera");
    g.setTag("MainCamera");
    g.transform().setPosition(at);
    g.transform().setEulerAngles(euler);
    auto& cam = g.addComponent<Camera>();
    cam.backgroundColor = background;
    cam.fieldOfView = 60;
    return g;
}

void addLight(Engine& engine) {
    GameObject& g = engine.createObject("Directional Light");
    g.transform().setEulerAngles({50, -30, 0});
    g.addComponent<Light>().intensity = 1.0f;
}

// The hop screens' look; every button does its work, then taps audibly (so switching sound
// on is heard, and switching it off is not).
ui::Style hopStyle(Engine& engine) {
    ui::Style style;
    style.panel = kPanelColor;
    style.button = Color{1.0f, 0.80f, 0.30f, 1};
    style.ink = kInk;
    style.accent = kAccent;
    style.tap = [&engine] { hop::HopSounds::playInScene(engine, hop::HopSound::ButtonTap); };
    return style;
}

// A back button in the top-left corner that Escape (or a phone's back key) presses too.
Button& backButton(Engine& engine, GameObject& parent, std::function<void()> onClick, const ui::Style& style) {
    Button& b = ui::button(engine, parent, "BackButton", {kTopLeft, {100, -60}, {160, 64}}, "BACK", std::move(onClick), style);
    b.gameObject().addComponent<ButtonKey>();
    return b;
}

// The gem balance in the top-right corner, with its gem.
Text& gemCounter(Engine& engine, GameObject& parent, const ui::Style& style) {
    return ui::counter(engine, parent, "GemCounter", {kTopRight, {-95, -60}, {150, 60}}, v::kGemColor, style,
                       Color{1, 1, 1, 0.8f})
        .value;
}

std::shared_ptr<const Sprite> spriteOf(std::shared_ptr<const Texture> tex, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(tex);
    return s;
}

// A burst of small particles of one colour, for the gem pick-up and the gift's opening.
GameObject& particleBurstTemplate(Engine& engine, std::string name, Color color, float particleSize, float speed,
                                  int count) {
    GameObject& burst = engine.createTemplate(std::move(name));
    auto& effect = burst.addComponent<ParticleBurst>();
    effect.speed = speed;
    effect.fadeTo = v::kSkyColor;
    for (int i = 0; i < count; ++i) {
        GameObject& p = engine.createObject("Particle", &burst);
        p.transform().setLocalScale(Vec3(particleSize));
        p.transform().setLocalEulerAngles({45, float(i) * 37.0f, 45});
        auto& r = p.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Cube;
        r.material.setColor(color);
        r.castShadows = false;
    }
    return burst;
}

// Templates of the gift present and its explosion, used by both gift screens.
void giftTemplates(Engine& engine, Ref<GameObject>& present, Ref<GameObject>& explosion) {
    GameObject& p = engine.createTemplate("PresentCube");
    auto& pr = p.addComponent<MeshRenderer>();
    pr.mesh = PrimitiveType::Cube;
    pr.material.setColor(Color{0.9f, 0.2f, 0.3f, 1});
    p.transform().setLocalScale(Vec3(1.6f));
    p.addComponent<Spin>().degreesPerSecond = 120;
    GameObject& ribbon = engine.createObject("Ribbon", &p);
    ribbon.transform().setLocalScale({1.05f, 1.05f, 0.25f});
    auto& rr = ribbon.addComponent<MeshRenderer>();
    rr.mesh = PrimitiveType::Cube;
    rr.material.setColor(Color{1.0f, 0.85f, 0.2f, 1});
    present = p;
    // The present bursts into gold flakes that are gone well before its one second is up.
    explosion = particleBurstTemplate(engine, "PresentExplosion", Color{1.0f, 0.85f, 0.2f, 1}, 0.45f, 8.0f, 14);
}

// ---------------------------------------------------------------- Splash

void buildSplash(Engine& engine) {
    addCatalogue(engine);
    addSounds(engine);
    addCamera(engine, {0, 4, -14}, {10, 0, 0}, v::kSkyColor);
    addLight(engine);
    // A row of pillars that grow and shrink below the title.
    for (int i = 0; i < 9; ++i) {
        GameObject& pillar = engine.createObject("Pillar " + std::to_string(i + 1));
        pillar.transform().setPosition({float(i - 4) * 1.6f, 0, 0});
        auto& r = pillar.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Cube;
        r.material.setColor(v::kPalette[size_t(i) % v::kPalette.size()]);
        auto& s = pillar.addComponent<hop::CubeScaler>();
        // Negated bounds make the height swing between startHeight and startHeight + 2..4.
        s.scaleHeightMin = -3;
        s.scaleHeightMax = -5;
        s.startHeightMin = 0.5f;
        s.startHeightMax = 2.5f;
        s.reverseCubeScale = (i % 2) == 1;
        if (s.reverseCubeScale) {
            s.startHeightMin = -6;  // negated again by the reverse draw: 6..8 tall
            s.startHeightMax = -8;
        }
    }
    GameObject& canvas = hopCanvas(engine, "SplashCanvas");
    // A sideways screen is short: the title pair moves up so the tallest pillar stays clear
    // of the subtitle.
    const ui::Place titleUpright{kTop, {0, -170}, {700, 120}}, titleSideways{kTop, {0, -125}, {700, 120}};
    const ui::Place subtitleUpright{kTop, {0, -250}, {700, 60}}, subtitleSideways{kTop, {0, -200}, {700, 60}};
    auto& layout = canvas.addComponent<OrientationLayout>();
    Text& title = ui::label(engine, canvas, "Title", titleUpright, "CUBE HOP", 96, kInk);
    Text& subtitle = ui::label(engine, canvas, "Subtitle", subtitleUpright, "slide, hop, don't fall", 36, kInk);
    layout.add(*title.gameObject().getComponent<RectTransform>(), titleUpright, titleSideways);
    layout.add(*subtitle.gameObject().getComponent<RectTransform>(), subtitleUpright, subtitleSideways);
    engine.createObject("Splash").addComponent<hop::SplashController>();
}

// ---------------------------------------------------------------- GamePlay

GameObject& buildCube(Engine& engine, Vec3 at) {
    GameObject& cube = engine.createObject("Cube");
    cube.setTag("cube");
    cube.transform().setPosition(at);
    auto& r = cube.addComponent<MeshRenderer>();
    r.mesh = PrimitiveType::Cube;
    r.material.setColor(v::kStartingColor);
    cube.addComponent<BoxCollider>().size = Vec3(1.0f);
    // First child: the mark the ball leaves when it lands.
    GameObject& mark = engine.createObject("LandingMark", &cube);
    mark.transform().setLocalPosition({0, 0.505f, 0});
    mark.transform().setLocalScale({0.8f, 0.01f, 0.8f});
    auto& mr = mark.addComponent<MeshRenderer>();
    mr.mesh = PrimitiveType::Cube;
    mr.material.setColor(Color{1, 1, 1, 1});
    mark.setActive(false);
    return cube;
}

void buildGamePlay(Engine& engine) {
    const ui::Style style = hopStyle(engine);
    addCatalogue(engine);
    addSounds(engine);
    engine.render().fog = true;
    engine.render().fogColor = v::kSkyColor;
    engine.render().fogDensity = 0.02f;

    GameObject& camera = addCamera(engine, v::kCameraStart, v::kCameraEuler, v::kSkyColor);
    addLight(engine);

    // Templates: the gem, its pick-up effect.
    GameObject& gem = engine.createTemplate("Gem");
    gem.setTag("Pick Up");
    gem.transform().setLocalScale(Vec3(0.35f));
    gem.transform().setEulerAngles({45, 0, 45});
    {
        auto& r = gem.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Cube;
        r.material.setColor(v::kGemColor);
        gem.addComponent<BoxCollider>().isTrigger = true;
        gem.addComponent<Spin>().degreesPerSecond = 180;
    }
    engine.setCopiesReady(gem, v::kGemsReady);
    // A handful of small gem flakes that scatter and fade where the gem was.
    GameObject& gemBurst = particleBurstTemplate(engine, "GemsExplosion", v::kGemColor, 0.12f, 3.0f, 10);
    gemBurst.transform().setPosition({0, 0.9f, 0});
    engine.setCopiesReady(gemBurst, v::kGemBurstsReady);

    // The starting cube, also the template of the lane's clones.
    GameObject& startingCube = buildCube(engine, {0, 0, 0});

    // The ball.
    GameObject& ball = engine.createObject("Ball");
    ball.setTag("Player");
    ball.transform().setPosition(v::kBallStart);
    {
        auto& r = ball.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Sphere;
        r.material.setColor(Color::white());
        auto& col = ball.addComponent<SphereCollider>();
        col.radius = 0.5f;
        col.isTrigger = true;  // contacts with cubes and gems are trigger contacts
        auto& body = ball.addComponent<Rigidbody>();
        body.mass = 1;
        body.useGravity = true;
        body.freezeRotation = true;  // the controller spins the ball itself
    }
    auto& hoppy = ball.addComponent<hop::PlayerControllerHoppy>();
    hoppy.gemsExplosion = gemBurst;

    // The lane with its trailing trigger volume (kinematic, moved by the controller).
    GameObject& lane = engine.createObject("CubeController");
    lane.transform().setPosition({0, 0, v::kBallStart.z - v::kTrailingDistance});
    {
        auto& col = lane.addComponent<BoxCollider>();
        col.size = v::kTriggerSize;
        col.isTrigger = true;
        auto& body = lane.addComponent<Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        auto& cc = lane.addComponent<hop::CubeController>();
        cc.cube = startingCube;
        cc.numberOfInstantiatedCubes = v::kNumberOfInstantiatedCubes;
        cc.gems = gem;
        cc.currentColor = v::kStartingColor;
        cc.colorsOfTheCube = v::kPalette;
        cc.horizontalSpeed = v::kHorizontalSpeed;
        cc.slidingSpeed = v::kSlidingSpeed;
        cc.margin = v::kMargin;
        cc.xPositions = v::kXPositions;
        cc.lengthOfTheCubes = v::kLengthOfTheCubes;
        cc.player = ball;
    }
    camera.addComponent<hop::CameraController>().player = ball;

    // ---- the screen ----
    GameObject& canvas = hopCanvas(engine, "GamePlayCanvas");
    auto& ui = canvas.addComponent<hop::GamePlayUIController>();
    auto& rewards = canvas.addComponent<hop::GameOverRewards>();
    rewards.ui = ui;
    hoppy.uiController = ui;
    ui.hours = v::kGiftHours;
    ui.minutes = v::kGiftMinutes;
    ui.seconds = v::kGiftSeconds;
    ui.numberOfGemsToUnlockNewBall = v::kNumberOfGemsToUnlockNewBall;
    ui.beforeScoreText = v::kBeforeScoreText;
    ui.afterScoreText = v::kAfterScoreText;
    ui.mainCamera = camera;
    giftTemplates(engine, ui.presentCube, ui.presentExplosion);
    Ref<hop::GamePlayUIController> uiRef = ui;
    auto call = [uiRef](void (hop::GamePlayUIController::*fn)()) {
        return [uiRef, fn] {
            if (auto* u = uiRef.get()) (u->*fn)();
        };
    };

    // Always on screen: the gem balance.
    ui.numberOfGemsText = gemCounter(engine, canvas, style);

    // Start menu: title and best score at the top, the waiting ball free in the middle, the
    // controls at the bottom.
    GameObject& startMenu = ui::fullScreen(engine, canvas, "StartMenu");
    ui.startMenu = startMenu;
    ui::label(engine, startMenu, "Title", {kTop, {0, -170}, {700, 110}}, "CUBE HOP", 88, kInk);
    ui.bestScoreTexts.push_back(ui::label(engine, startMenu, "BestScoreText", {kTop, {0, -250}, {500, 56}}, "BEST: 0", 40, kInk));
    {
        Ref<hop::PlayerControllerHoppy> ballRef = hoppy;
        ui::button(engine, startMenu, "StartButton", {kBottom, {0, 230}, {420, 100}}, "TAP TO START", [ballRef] {
            if (auto* b = ballRef.get()) b->startGame();
        }, style, 40);
    }
    ui::button(engine, startMenu, "ShopButton", {kBottom, {-130, 110}, {220, 80}}, "SKINS", call(&hop::GamePlayUIController::onModelShopButtonClicked), style);
    ui::button(engine, startMenu, "SettingsButton", {kBottom, {130, 110}, {220, 80}}, "SETTINGS", call(&hop::GamePlayUIController::onSettingsButtonClicked), style);
    // The leaderboard and rewarded-video handlers do nothing in this game: they get no button.

    // In-game menu: the score, high above the lane.
    GameObject& gameMenu = ui::fullScreen(engine, canvas, "GameMenu");
    ui.gameMenu = gameMenu;
    ui.scoreTexts.push_back(ui::label(engine, gameMenu, "ScoreText", {kTop, {0, -80}, {300, 110}}, "0", 96, kInk));
    // Until the first slide of the player's first games: how to steer, above the finger.
    {
        GameObject& hint = ui::panel(engine, gameMenu, "SlideHint", {kBottom, {0, 220}, {440, 72}}, Color{1, 1, 1, 0.85f});
        ui::label(engine, hint, "SlideHintText", {kCentre, {0, 0}, {420, 64}}, "< SLIDE TO STEER >", 38, kAccent, true);
        auto& slideHint = canvas.addComponent<hop::SlideHint>();
        slideHint.ball = hoppy;
        slideHint.hint = hint;
    }

    // Game-over menu: heading and scores at the top, the panels in the middle, the buttons at
    // the bottom, a row of three and a row of two.
    GameObject& gameOverMenu = ui::fullScreen(engine, canvas, "GameOverMenu");
    ui.gameOverMenu = gameOverMenu;
    // The heading and the scores sit on a panel of their own (the lane's cubes pass behind),
    // between the screen's middle and the gem counter.
    GameObject& result = ui::panel(engine, gameOverMenu, "ResultPanel", {kTop, {0, -137}, {376, 234}}, kPanelColor);
    ui::label(engine, result, "GameOverText", {kCentre, {0, 81}, {360, 56}}, "GAME OVER", 52, kAccent, true);
    ui.scoreTexts.push_back(ui::label(engine, result, "FinalScoreText", {kCentre, {0, 8}, {300, 84}}, "0", 80, kInk, true));
    rewards.newBestLabel = ui::label(engine, result, "NewBestText", {kCentre, {0, -52}, {360, 32}}, "NEW BEST!", 32, kAccent)
                               .gameObject();
    ui.bestScoreTexts.push_back(ui::label(engine, result, "BestScoreText", {kCentre, {0, -88}, {360, 36}}, "BEST: 0", 32, kInk, true));
    const Vec2 wide{250, 76}, side{190, 76};
    ui::button(engine, gameOverMenu, "RestartButton", {kBottom, {0, 150}, wide}, "PLAY AGAIN", call(&hop::GamePlayUIController::onRestartButtonClicked), style);
    ui::button(engine, gameOverMenu, "ShareButton", {kBottom, {-235, 150}, side}, "SHARE", call(&hop::GamePlayUIController::onShareButtonClicked), style);
    ui::button(engine, gameOverMenu, "RateUsButton", {kBottom, {235, 150}, side}, "RATE US", call(&hop::GamePlayUIController::onRateUsButtonClicked), style);
    ui::button(engine, gameOverMenu, "ShopButton", {kBottom, {-125, 60}, side}, "SKINS", call(&hop::GamePlayUIController::onModelShopButtonClicked), style);
    ui::button(engine, gameOverMenu, "SettingsButton", {kBottom, {125, 60}, side}, "SETTINGS", call(&hop::GamePlayUIController::onSettingsButtonClicked), style);

    // The five game-over panels, stacked in the middle; they slide in from the left.
    const Vec2 panelSize{660, 60};
    auto addPanel = [&](std::string name, float y) -> GameObject& {
        GameObject& p = ui::panel(engine, gameOverMenu, std::move(name), {kCentre, {0, y}, panelSize}, kPanelColor);
        ui.gameOverPanels.push_back(Ref<RectTransform>(p.getComponent<RectTransform>()));
        return p;
    };
    GameObject& giftPanel = addPanel("FreeGiftPanel", 70);
    {
        Button& gift = ui::button(engine, giftPanel, "FreeGiftButton", {kCentre, {0, 0}, {640, 50}}, "FREE GIFT!", call(&hop::GamePlayUIController::onFreeGiftButtonClicked), style);
        ui.freeGiftButton = gift;
        // The countdown, with its caption while it counts (a long notice shrinks to fit).
        Text& countdown = ui::label(engine, giftPanel, "NextGiftText", {kCentre, {0, 0}, {640, 50}}, "", 30, kInk);
        countdown.shrinkToFit = true;
        ui.remainingTimeForTheNextGift = countdown;
        Text& caption = ui::label(engine, countdown.gameObject(), "NextGiftCaption", {kCentre, {-200, 0}, {240, 50}}, "NEXT GIFT IN", 24, kAccent);
        caption.alignment = Text::Align::Left;
        rewards.nextGiftCaption = caption.gameObject();
        countdown.gameObject().setActive(false);
    }
    GameObject& progressPanel = addPanel("GemProgressPanel", 4);
    {
        ui.numberOfRemainingGemsText = ui::label(engine, progressPanel, "GemProgressText", {kCentre, {-220, 0}, {200, 56}}, "0/100", 32, kInk);
        GameObject& no = ui::element(engine, progressPanel, "NoEnoughGems", {kCentre, {100, 0}, {420, 56}});
        addText(no, "collect gems for a new ball", 26).color = kInk;
        ui.noEnoughGems = no;
        GameObject& yes = ui::element(engine, progressPanel, "EnoughGems", {kCentre, {100, 0}, {420, 56}});
        addText(yes, "you can buy a new ball!", 26).color = kInk;
        ui.EnoughGems = yes;
    }
    GameObject& newBallPanel = addPanel("NewBallPanel", -62);
    {
        Ref<hop::GameOverRewards> rewardsRef = rewards;
        Button& newBall = ui::button(engine, newBallPanel, "NewBallButton", {kCentre, {0, 0}, {640, 50}}, "NEW BALL - " + std::to_string(v::kNumberOfGemsToUnlockNewBall) + " GEMS", [rewardsRef] {
                   if (auto* r = rewardsRef.get()) r->onNewBallButtonClicked();
               }, style);
        rewards.newBallText = Ref<Text>(ui::buttonLabel(newBall));
    }
    // Shown on every 14th game: ask for a rating.
    GameObject& ratePanel = addPanel("RatePanel", 4);
    ui::button(engine, ratePanel, "RatePanelButton", {kCentre, {0, 0}, {640, 50}}, "ENJOYING IT? RATE US", call(&hop::GamePlayUIController::onRateUsButtonClicked), style);
    ratePanel.setActive(false);
    // Shown on every 5th game: the promotion.
    GameObject& promoPanel = addPanel("PromotionPanel", 4);
    ui::button(engine, promoPanel, "PromotionButton", {kCentre, {0, 0}, {640, 50}}, "MORE GAMES", call(&hop::GamePlayUIController::onPromotionButtonClicked), style);
    promoPanel.setActive(false);

    // The reveal of a newly bought ball: over the game-over menu, its skin on a spinning ball.
    {
        GameObject& reveal = ui::fullScreen(engine, canvas, "NewBallReveal");
        reveal.addComponent<Image>().color = Color{1, 1, 1, 0.94f};
        ui::label(engine, reveal, "NewBallText", {kCentre, {0, 190}, {600, 80}}, "NEW BALL!", 64, kAccent);
        GameObject& holder = ui::element(engine, reveal, "RevealHolder", {kCentre, {0, 0}, {220, 220}});
        GameObject& sphere = engine.createObject("RevealBall", &holder);
        sphere.transform().setLocalScale(Vec3(220.0f));
        auto& r = sphere.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Sphere;
        r.material.setColor(Color::white());
        sphere.addComponent<Spin>().degreesPerSecond = 120;
        rewards.reveal = reveal;
        rewards.revealBall = r;
    }

    // Prize menu: the gift's heading and gems above the present, the button at the bottom.
    GameObject& prizeMenu = ui::fullScreen(engine, canvas, "PrizeMenu");
    ui.prizeMenu = prizeMenu;
    ui::label(engine, prizeMenu, "PrizeTitle", {kTop, {0, -60}, {600, 70}}, "YOUR GIFT", 56, kInk);
    ui.newGemsText = ui::label(engine, prizeMenu, "NewGemsText", {kTop, {0, -140}, {400, 90}}, "+0", 80, kAccent);
    ui::button(engine, prizeMenu, "PrizeDoneButton", {kBottom, {0, 150}, {300, 80}}, "COLLECT", call(&hop::GamePlayUIController::onPrizeDoneButtonClicked), style);
}

// ---------------------------------------------------------------- Settings

void buildSettings(Engine& engine) {
    const ui::Style style = hopStyle(engine);
    addCatalogue(engine);
    addSounds(engine);
    addCamera(engine, {0, 0, -10}, {0, 0, 0}, v::kSkyColor);
    GameObject& canvas = hopCanvas(engine, "SettingsCanvas");
    auto& sc = canvas.addComponent<hop::SettingsController>();
    Ref<hop::SettingsController> ref = sc;
    auto call = [ref](void (hop::SettingsController::*fn)()) {
        return [ref, fn] {
            if (auto* s = ref.get()) (s->*fn)();
        };
    };
    backButton(engine, canvas, call(&hop::SettingsController::onBackButtonClicked), style);
    sc.numberOfGemsText = gemCounter(engine, canvas, style);
    ui::label(engine, canvas, "Title", {kTop, {0, -150}, {600, 80}}, "SETTINGS", 64, kInk);

    auto face = [](const char* name, Color c) {
        return spriteOf(std::make_shared<const Texture>(makeSolidTexture(name, 8, 8, c)), name);
    };
    sc.soundOnUnPressed = face("Sound On", Color{0.45f, 0.85f, 0.45f, 1});
    sc.soundOnPressed = face("Sound On Pressed", Color{0.30f, 0.65f, 0.30f, 1});
    sc.soundOffUnPressed = face("Sound Off", Color{0.85f, 0.45f, 0.45f, 1});
    sc.soundOffPressed = face("Sound Off Pressed", Color{0.65f, 0.30f, 0.30f, 1});
    // The settings, a column in the middle (removing ads does nothing in this game: no button).
    // The toggle's label says ON or OFF as well as its colour does.
    auto soundText = [&engine] {
        const std::string s = engine.prefs().getString("sound", "");
        return s == "On" ? std::string("SOUND: ON") : s == "Off" ? std::string("SOUND: OFF") : std::string("SOUND");
    };
    Button& sound = ui::button(engine, canvas, "SoundButton", {kCentre, {0, 60}, {340, 90}}, soundText(), call(&hop::SettingsController::onSoundButtonClicked), style);
    sound.onClick.addListener([text = Ref<Text>(ui::buttonLabel(sound)), soundText] {
        if (Text* t = text.get()) t->text = soundText();
    });
    sound.transition = Button::Transition::SpriteSwap;
    // The face says on (green) or off (red); sound plays until it is switched off.
    if (auto* img = sound.targetGraphic.get()) {
        img->color = Color::white();
        img->sprite = sc.soundOnUnPressed;
    }
    sc.soundButton = sound;
    ui::button(engine, canvas, "PromotionButton", {kCentre, {0, -60}, {340, 80}}, "MORE GAMES", call(&hop::SettingsController::onPromotionButtonClicked), style);
    sc.restorePurchasesButton = ui::button(engine, canvas, "RestorePurchasesButton", {kCentre, {0, -170}, {340, 80}}, "RESTORE", call(&hop::SettingsController::onRestorePurchasesButtonClicked), style);
}

// ---------------------------------------------------------------- Shop

void buildShop(Engine& engine) {
    const ui::Style style = hopStyle(engine);
    addCatalogue(engine);
    addSounds(engine);
    // Looking level from below the preview ball at (0, 5.1, 0): the ball sits above the
    // middle of the screen, clear of the skin list along the bottom.
    addCamera(engine, {0, 4.75f, -3.2f}, {0, 0, 0}, v::kSkyColor);
    addLight(engine);
    GameObject& canvas = hopCanvas(engine, "ShopCanvas");
    // A skin button's sphere is 10 units across: 90 layout units fill most of its 120-unit button.
    canvas.getComponent<Canvas>()->meshUnitPixels = v::kShopSpherePixelsPerUnit;
    auto& shop = canvas.addComponent<skins::ShopController>();
    Ref<skins::ShopController> shopRef = shop;
    backButton(
        engine, canvas,
        [shopRef] {
            if (auto* s = shopRef.get()) s->onBackButtonClicked();
        },
        style);
    shop.numberOfGemsText = gemCounter(engine, canvas, style);
    ui::label(engine, canvas, "Title", {kTop, {0, -150}, {600, 80}}, "SKINS", 64, kInk);
    ui::label(engine, canvas, "UnlockHint", {kBottom, {0, 330}, {680, 44}},
              "LOCKED BALLS: NEW BALL ON THE GAME-OVER SCREEN, " + std::to_string(v::kNumberOfGemsToUnlockNewBall) + " GEMS",
              24, kInk, true);

    // The scroll view along the bottom, as wide as the screen, two rows of skin buttons in
    // its content panel.
    ui::Strip strip = ui::scrollStrip(engine, canvas, "SkinScrollView", {kBottom, {0, 160}, {680, 280}}, true,
                                      Color{1, 1, 1, 0.4f});
    {
        auto* rt = strip.view.getComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 0};
        rt->sizeDelta = {-40, 280};
    }
    RectTransform* contentRect = &strip.content;
    shop.scrollingPanel = Ref<RectTransform>(contentRect);

    // The skin button template: a picture, a rectangle that sets the layout, a first child
    // that holds the preview sphere.
    GameObject& tpl = engine.createTemplate("ModelButton");
    auto& rt = tpl.addComponent<RectTransform>();
    rt.anchorMin = {0, 0.5f};
    rt.anchorMax = {0, 0.5f};
    rt.pivot = {0, 0.5f};
    rt.sizeDelta = {120, 120};
    auto& img = tpl.addComponent<Image>();
    img.color = Color::white();
    auto& b = tpl.addComponent<Button>();
    b.targetGraphic = img;
    b.transition = Button::Transition::SpriteSwap;  // a locked skin's face lightens while pressed
    GameObject& holder = engine.createObject("PreviewHolder", &tpl);
    auto& hrt = holder.addComponent<RectTransform>();
    hrt.sizeDelta = {100, 100};
    // Shown on locked skins only, below the lock: the price of a new ball.
    ui::label(engine, tpl, "LockedCaption", {kBottom, {0, 17}, {112, 28}},
              std::to_string(v::kNumberOfGemsToUnlockNewBall) + " GEMS", 20, Color::white(), true);
    shop.modelButtonTemplate = tpl;
    shop.darkLockedButton = skins::darkLockedButtonSprite();
    shop.lightLockedButton = skins::lightLockedButtonSprite();
}

// ---------------------------------------------------------------- Gift (stand-alone gift screen)

void buildGift(Engine& engine) {
    const ui::Style style = hopStyle(engine);
    addCatalogue(engine);
    addSounds(engine);
    addCamera(engine, {0, 1, -6}, {0, 0, 0}, v::kSkyColor);
    addLight(engine);
    GameObject& canvas = hopCanvas(engine, "GiftCanvas");
    auto& gift = canvas.addComponent<skins::UIController>();
    Ref<skins::UIController> ref = gift;
    gift.hours = v::kGiftScreenHours;
    gift.minutes = v::kGiftScreenMinutes;
    gift.seconds = v::kGiftScreenSeconds;
    giftTemplates(engine, gift.presentCube, gift.presentExplosion);
    ui::label(engine, canvas, "Title", {kTop, {0, -150}, {600, 80}}, "FREE GIFT", 64, kInk);
    gift.numberOfGoldCubesText = gemCounter(engine, canvas, style);
    gift.freeGiftButton = ui::button(engine, canvas, "FreeGiftButton", {kBottom, {0, 200}, {360, 90}}, "OPEN GIFT", [ref] {
        if (auto* g = ref.get()) g->onFreeGiftButtonClicked();
    }, style);
    Button& countdown = ui::button(engine, canvas, "RemainingTimeButton", {kBottom, {0, 200}, {360, 90}}, "", [] {}, style);
    countdown.interactable = false;
    gift.remainingTimeUIText = countdown;
    ui::label(engine, countdown.gameObject(), "NextGiftCaption", {kTop, {0, 24}, {360, 36}}, "NEXT GIFT IN", 24, kAccent);
    if (GameObject* l = countdown.gameObject().transform().child(0))
        if (auto* t = l->getComponent<Text>()) t->shrinkToFit = true;  // the wrong-clock notice is long
    GameObject& prizeMenu = ui::fullScreen(engine, canvas, "PrizeMenu");
    gift.prizeMenu = prizeMenu;
    gift.newGemsText = ui::label(engine, prizeMenu, "NewGemsText", {kTop, {0, -240}, {400, 90}}, "+0", 80, kAccent);
    ui::button(engine, prizeMenu, "PrizeDoneButton", {kBottom, {0, 80}, {300, 80}}, "COLLECT", [ref] {
        if (auto* g = ref.get()) g->onPrizeDoneButtonClicked();
    }, style);
    prizeMenu.setActive(false);
}

}  // namespace

void registerHopScenes(Engine& engine) {
    hopSoundClips();  // made once, at start-up
    engine.scenes().add("Splash", buildSplash);
    engine.scenes().add("GamePlay", buildGamePlay);
    engine.scenes().add("Settings", buildSettings);
    engine.scenes().add("Shop", buildShop);
    engine.scenes().add("Gift", buildGift);
}

}  // namespace scenes
