#include "scenes/hop_scenes.hpp"

#include <string>
#include <vector>

#include "hop/camera_controller.hpp"
#include "hop/cube_controller.hpp"
#include "hop/cube_scaler.hpp"
#include "hop/game_play_ui_controller.hpp"
#include "hop/player_controller_hoppy.hpp"
#include "hop/settings_controller.hpp"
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
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "scenes/effects.hpp"
#include "scenes/hop_values.hpp"
#include "skins/gift_ui_controller.hpp"
#include "skins/models_controller.hpp"
#include "skins/shop_controller.hpp"
#include "skins/skin_textures.hpp"

namespace scenes {
namespace {

using namespace platform;
namespace v = hop_values;

const Color kPanelColor{1, 1, 1, 0.85f};
const Color kButtonColor{1.0f, 0.80f, 0.30f, 1};
const Color kInk{0.15f, 0.15f, 0.2f, 1};

// ---------------------------------------------------------------- shared pieces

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

Text& label(Engine& engine, GameObject& parent, std::string name, Vec2 at, Vec2 size, std::string text,
            float fontSize = 32, Color color = kInk) {
    Text& t = addText(createUiObject(engine, std::move(name), parent, at, size), std::move(text), fontSize);
    t.color = color;
    return t;
}

Button& button(Engine& engine, GameObject& parent, std::string name, Vec2 at, Vec2 size, std::string text,
               std::function<void()> onClick) {
    Button& b = createButton(engine, std::move(name), parent, at, size, std::move(text));
    if (auto* img = b.targetGraphic.get()) img->color = kButtonColor;
    b.onClick.addListener(std::move(onClick));
    return b;
}

GameObject& panel(Engine& engine, GameObject& parent, std::string name, Vec2 at, Vec2 size,
                  Color color = kPanelColor) {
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

std::shared_ptr<const Sprite> spriteOf(std::shared_ptr<const Texture> tex, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(tex);
    return s;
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

    GameObject& e = engine.createTemplate("PresentExplosion");
    auto& er = e.addComponent<MeshRenderer>();
    er.mesh = PrimitiveType::Sphere;
    er.material.setColor(Color{1.0f, 0.85f, 0.2f, 1});
    e.addComponent<Burst>().growTo = 4;
    explosion = e;
}

// ---------------------------------------------------------------- Splash

void buildSplash(Engine& engine) {
    addCatalogue(engine);
    addCamera(engine, {0, 4, -14}, {10, 0, 0}, v::kSkyColor);
    addLight(engine);
    // A row of pillars that grow and shrink behind the title.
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
    GameObject& canvas = createCanvas(engine, "SplashCanvas");
    label(engine, canvas, "Title", {0, 180}, {800, 120}, "CUBE HOP", 96);
    label(engine, canvas, "Subtitle", {0, 90}, {800, 60}, "slide, hop, don't fall", 36);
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
    addCatalogue(engine);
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
    GameObject& gemBurst = engine.createTemplate("GemsExplosion");
    gemBurst.transform().setPosition({0, 1.2f, 0});
    gemBurst.transform().setLocalScale(Vec3(0.3f));
    {
        auto& r = gemBurst.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Sphere;
        r.material.setColor(v::kGemColor);
        gemBurst.addComponent<Burst>().growTo = 4;
    }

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
    GameObject& canvas = createCanvas(engine, "GamePlayCanvas");
    auto& ui = canvas.addComponent<hop::GamePlayUIController>();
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
    GameObject& gemBox = panel(engine, canvas, "GemCounter", {560, 320}, {140, 56}, Color{1, 1, 1, 0.7f});
    ui.numberOfGemsText = label(engine, gemBox, "GemsText", {12, 0}, {110, 50}, "0", 36);
    panel(engine, gemBox, "GemIcon", {-45, 0}, {26, 26}, v::kGemColor);

    // Start menu.
    GameObject& startMenu = fullScreen(engine, canvas, "StartMenu");
    ui.startMenu = startMenu;
    label(engine, startMenu, "Title", {0, 200}, {900, 120}, "CUBE HOP", 96);
    ui.bestScoreTexts.push_back(label(engine, startMenu, "BestScoreText", {0, 120}, {500, 60}, "BEST: 0", 40));
    {
        Ref<hop::PlayerControllerHoppy> ballRef = hoppy;
        button(engine, startMenu, "StartButton", {0, -40}, {420, 110}, "TAP TO START", [ballRef] {
            if (auto* b = ballRef.get()) b->startGame();
        });
    }
    button(engine, startMenu, "ShopButton", {-130, -200}, {220, 80}, "SKINS", call(&hop::GamePlayUIController::onModelShopButtonClicked));
    button(engine, startMenu, "SettingsButton", {130, -200}, {220, 80}, "SETTINGS",
           call(&hop::GamePlayUIController::onSettingsButtonClicked));
    button(engine, startMenu, "LeaderboardButton", {-520, -300}, {200, 60}, "SCORES",
           call(&hop::GamePlayUIController::onLeaderboardButtonClicked));

    // In-game menu: the score.
    GameObject& gameMenu = fullScreen(engine, canvas, "GameMenu");
    ui.gameMenu = gameMenu;
    ui.scoreTexts.push_back(label(engine, gameMenu, "ScoreText", {0, 280}, {300, 110}, "0", 96));

    // Game-over menu.
    GameObject& gameOverMenu = fullScreen(engine, canvas, "GameOverMenu");
    ui.gameOverMenu = gameOverMenu;
    ui.scoreTexts.push_back(label(engine, gameOverMenu, "FinalScoreText", {0, 290}, {300, 100}, "0", 88));
    ui.bestScoreTexts.push_back(label(engine, gameOverMenu, "BestScoreText", {0, 225}, {400, 50}, "BEST: 0", 36));
    button(engine, gameOverMenu, "RestartButton", {0, -300}, {300, 80}, "PLAY AGAIN",
           call(&hop::GamePlayUIController::onRestartButtonClicked));
    button(engine, gameOverMenu, "ShopButton", {-420, -300}, {200, 70}, "SKINS",
           call(&hop::GamePlayUIController::onModelShopButtonClicked));
    button(engine, gameOverMenu, "SettingsButton", {420, -300}, {200, 70}, "SETTINGS",
           call(&hop::GamePlayUIController::onSettingsButtonClicked));
    button(engine, gameOverMenu, "ShareButton", {-420, -210}, {200, 70}, "SHARE",
           call(&hop::GamePlayUIController::onShareButtonClicked));
    button(engine, gameOverMenu, "RateUsButton", {420, -210}, {200, 70}, "RATE US",
           call(&hop::GamePlayUIController::onRateUsButtonClicked));
    button(engine, gameOverMenu, "RewardedVideoButton", {0, -210}, {200, 70}, "VIDEO",
           call(&hop::GamePlayUIController::onRewardedVideoButtonClicked));

    // The five game-over panels, stacked; they slide in from the left.
    const Vec2 panelSize{620, 66};
    auto addPanel = [&](std::string name, float y) -> GameObject& {
        GameObject& p = panel(engine, gameOverMenu, std::move(name), {0, y}, panelSize);
        ui.gameOverPanels.push_back(Ref<RectTransform>(p.getComponent<RectTransform>()));
        return p;
    };
    GameObject& giftPanel = addPanel("FreeGiftPanel", 140);
    {
        Button& gift = button(engine, giftPanel, "FreeGiftButton", {0, 0}, {600, 56}, "FREE GIFT!",
                              call(&hop::GamePlayUIController::onFreeGiftButtonClicked));
        ui.freeGiftButton = gift;
        ui.remainingTimeForTheNextGift =
            label(engine, giftPanel, "NextGiftText", {0, 0}, {600, 56}, "", 34);
    }
    GameObject& progressPanel = addPanel("GemProgressPanel", 66);
    {
        ui.numberOfRemainingGemsText = label(engine, progressPanel, "GemProgressText", {-200, 0}, {200, 56}, "0/100", 34);
        GameObject& no = createUiObject(engine, "NoEnoughGems", progressPanel, {100, 0}, {380, 56});
        addText(no, "collect gems for a new ball", 26).color = kInk;
        ui.noEnoughGems = no;
        GameObject& yes = createUiObject(engine, "EnoughGems", progressPanel, {100, 0}, {380, 56});
        addText(yes, "you can buy a new ball!", 26).color = kInk;
        ui.EnoughGems = yes;
    }
    GameObject& newBallPanel = addPanel("NewBallPanel", -8);
    button(engine, newBallPanel, "NewBallButton", {0, 0}, {600, 56},
           "NEW BALL - " + std::to_string(v::kNumberOfGemsToUnlockNewBall) + " GEMS",
           call(&hop::GamePlayUIController::onNewModelButtonClicked));
    // Shown on every 14th game: ask for a rating.
    GameObject& ratePanel = addPanel("RatePanel", 60);
    button(engine, ratePanel, "RatePanelButton", {0, 0}, {600, 56}, "ENJOYING IT? RATE US",
           call(&hop::GamePlayUIController::onRateUsButtonClicked));
    ratePanel.setActive(false);
    // Shown on every 5th game: the promotion.
    GameObject& promoPanel = addPanel("PromotionPanel", 60);
    button(engine, promoPanel, "PromotionButton", {0, 0}, {600, 56}, "MORE GAMES",
           call(&hop::GamePlayUIController::onPromotionButtonClicked));
    promoPanel.setActive(false);

    // Prize menu.
    GameObject& prizeMenu = fullScreen(engine, canvas, "PrizeMenu");
    ui.prizeMenu = prizeMenu;
    label(engine, prizeMenu, "PrizeTitle", {0, 200}, {700, 80}, "YOUR GIFT", 56);
    ui.newGemsText = label(engine, prizeMenu, "NewGemsText", {0, 110}, {400, 90}, "+0", 80);
    button(engine, prizeMenu, "PrizeDoneButton", {0, -260}, {300, 80}, "COLLECT",
           call(&hop::GamePlayUIController::onPrizeDoneButtonClicked));
}

// ---------------------------------------------------------------- Settings

void buildSettings(Engine& engine) {
    addCatalogue(engine);
    addCamera(engine, {0, 0, -10}, {0, 0, 0}, v::kSkyColor);
    GameObject& canvas = createCanvas(engine, "SettingsCanvas");
    auto& sc = canvas.addComponent<hop::SettingsController>();
    Ref<hop::SettingsController> ref = sc;
    auto call = [ref](void (hop::SettingsController::*fn)()) {
        return [ref, fn] {
            if (auto* s = ref.get()) (s->*fn)();
        };
    };
    label(engine, canvas, "Title", {0, 260}, {600, 90}, "SETTINGS", 72);
    GameObject& gemBox = panel(engine, canvas, "GemCounter", {0, 170}, {200, 60}, Color{1, 1, 1, 0.7f});
    sc.numberOfGemsText = label(engine, gemBox, "GemsText", {0, 0}, {180, 56}, "0", 36);

    auto face = [](const char* name, Color c) {
        return spriteOf(std::make_shared<const Texture>(makeSolidTexture(name, 8, 8, c)), name);
    };
    sc.soundOnUnPressed = face("Sound On", Color{0.45f, 0.85f, 0.45f, 1});
    sc.soundOnPressed = face("Sound On Pressed", Color{0.30f, 0.65f, 0.30f, 1});
    sc.soundOffUnPressed = face("Sound Off", Color{0.85f, 0.45f, 0.45f, 1});
    sc.soundOffPressed = face("Sound Off Pressed", Color{0.65f, 0.30f, 0.30f, 1});
    Button& sound = button(engine, canvas, "SoundButton", {0, 60}, {320, 90}, "SOUND",
                           call(&hop::SettingsController::onSoundButtonClicked));
    sound.transition = Button::Transition::SpriteSwap;
    sc.soundButton = sound;
    button(engine, canvas, "RemoveAdsButton", {0, -50}, {320, 80}, "REMOVE ADS",
           call(&hop::SettingsController::onRemoveAdsButtonClicked));
    sc.restorePurchasesButton = button(engine, canvas, "RestorePurchasesButton", {0, -140}, {320, 80}, "RESTORE",
                                       call(&hop::SettingsController::onRestorePurchasesButtonClicked));
    button(engine, canvas, "PromotionButton", {0, -230}, {320, 80}, "MORE GAMES",
           call(&hop::SettingsController::onPromotionButtonClicked));
    button(engine, canvas, "BackButton", {-480, 280}, {200, 70}, "BACK", call(&hop::SettingsController::onBackButtonClicked));
}

// ---------------------------------------------------------------- Shop

void buildShop(Engine& engine) {
    addCatalogue(engine);
    addCamera(engine, {0, 5.1f, -3.2f}, {0, 0, 0}, v::kSkyColor);  // close on the preview ball at (0, 5.1, 0)
    addLight(engine);
    GameObject& canvas = createCanvas(engine, "ShopCanvas");
    // A skin button's sphere is 10 units across: 90 layout units fill most of its 120-unit button.
    canvas.getComponent<Canvas>()->meshUnitPixels = v::kShopSpherePixelsPerUnit;
    auto& shop = canvas.addComponent<skins::ShopController>();
    Ref<skins::ShopController> shopRef = shop;
    label(engine, canvas, "Title", {0, 300}, {600, 80}, "SKINS", 64);
    GameObject& gemBox = panel(engine, canvas, "GemCounter", {540, 300}, {160, 56}, Color{1, 1, 1, 0.7f});
    shop.numberOfGemsText = label(engine, gemBox, "GemsText", {0, 0}, {150, 50}, "0", 36);
    button(engine, canvas, "BackButton", {-520, 300}, {180, 64}, "BACK", [shopRef] {
        if (auto* s = shopRef.get()) s->onBackButtonClicked();
    });

    // The scroll view along the bottom, two rows of skin buttons in its content panel.
    GameObject& view = panel(engine, canvas, "SkinScrollView", {0, -200}, {1200, 300}, Color{1, 1, 1, 0.4f});
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.vertical = false;
    scroll.horizontal = true;
    GameObject& content = createUiObject(engine, "Content", view, {0, 0}, {1200, 300});
    auto* contentRect = content.getComponent<RectTransform>();
    contentRect->anchorMin = {0, 0.5f};
    contentRect->anchorMax = {0, 0.5f};
    contentRect->pivot = {0, 0.5f};
    scroll.content = Ref<RectTransform>(contentRect);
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
    shop.modelButtonTemplate = tpl;
    shop.darkLockedButton = skins::darkLockedButtonSprite();
    shop.lightLockedButton = skins::lightLockedButtonSprite();
}

// ---------------------------------------------------------------- Gift (stand-alone gift screen)

void buildGift(Engine& engine) {
    addCatalogue(engine);
    addCamera(engine, {0, 1, -6}, {0, 0, 0}, v::kSkyColor);
    addLight(engine);
    GameObject& canvas = createCanvas(engine, "GiftCanvas");
    auto& gift = canvas.addComponent<skins::UIController>();
    Ref<skins::UIController> ref = gift;
    gift.hours = v::kGiftScreenHours;
    gift.minutes = v::kGiftScreenMinutes;
    gift.seconds = v::kGiftScreenSeconds;
    giftTemplates(engine, gift.presentCube, gift.presentExplosion);
    label(engine, canvas, "Title", {0, 280}, {600, 80}, "FREE GIFT", 64);
    GameObject& gemBox = panel(engine, canvas, "GemCounter", {540, 300}, {160, 56}, Color{1, 1, 1, 0.7f});
    gift.numberOfGoldCubesText = label(engine, gemBox, "GemsText", {0, 0}, {150, 50}, "0", 36);
    gift.freeGiftButton = button(engine, canvas, "FreeGiftButton", {0, -200}, {360, 90}, "OPEN GIFT", [ref] {
        if (auto* g = ref.get()) g->onFreeGiftButtonClicked();
    });
    Button& countdown = button(engine, canvas, "RemainingTimeButton", {0, -200}, {360, 90}, "", [] {});
    countdown.interactable = false;
    gift.remainingTimeUIText = countdown;
    GameObject& prizeMenu = fullScreen(engine, canvas, "PrizeMenu");
    gift.prizeMenu = prizeMenu;
    gift.newGemsText = label(engine, prizeMenu, "NewGemsText", {0, 110}, {400, 90}, "+0", 80);
    button(engine, prizeMenu, "PrizeDoneButton", {0, -300}, {300, 80}, "COLLECT", [ref] {
        if (auto* g = ref.get()) g->onPrizeDoneButtonClicked();
    });
    prizeMenu.setActive(false);
}

}  // namespace

void registerHopScenes(Engine& engine) {
    engine.scenes().add("Splash", buildSplash);
    engine.scenes().add("GamePlay", buildGamePlay);
    engine.scenes().add("Settings", buildSettings);
    engine.scenes().add("Shop", buildShop);
    engine.scenes().add("Gift", buildGift);
}

}  // namespace scenes
