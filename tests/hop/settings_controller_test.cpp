// The settings screen: the sound toggle and its faces, the gem label, links and scenes.
#include "hop/settings_controller.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/build_settings.hpp"
#include "platform/services/fakes/recording_url_opener.hpp"
#include "platform/core/scenes.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_builder.hpp"

using namespace platform;
using hop::SettingsController;

namespace {

// Checks the settings screen on a canvas built by hand. The fixture makes the widgets; open stores
// the preferences, wires a controller to the widgets and runs one frame. The tests then call the
// click handlers directly and read back the preferences, the button's sprites, the recorded links
// or the active scene. Sprites are told apart by name or by pointer.
std::shared_ptr<const Sprite> sprite(const char* name) { return std::make_shared<Sprite>(Sprite{name, nullptr}); }

struct SettingsTest : ::testing::Test {
    Engine engine;
    // Members are built in declaration order, so the engine must stay above the canvas, and the
    // canvas above the widgets placed on it.
    GameObject& canvas = createCanvas(engine, "SettingsCanvas");
    Button& sound = createButton(engine, "Sound", canvas, {0, 0}, {100, 100}, "");
    Button& restore = createButton(engine, "Restore", canvas, {0, -150}, {100, 100}, "RESTORE");
    Text& gems = addText(createUiObject(engine, "Gems", canvas, {0, 200}, {200, 50}), "scene text");
    std::shared_ptr<const Sprite> sceneFace = sprite("scene face");
    std::shared_ptr<const Sprite> sceneHighlight = sprite("scene highlight");
    SettingsController* ui = nullptr;

    // The scene's controller, created with "sound" already stored as given.
    void open(const char* storedSound) {
        engine.prefs().setString("sound", storedSound);
        engine.prefs().setInt("NumberOfPickUps", 321);
        // Placeholder faces, so that a test can tell whether the controller replaced them or left
        // them alone.
        sound.targetGraphic->sprite = sceneFace;
        sound.spriteState.highlightedSprite = sceneHighlight;
        ui = &canvas.addComponent<SettingsController>();
        ui->soundButton = sound;
        ui->restorePurchasesButton = restore;
        ui->soundOnUnPressed = sprite("on");
        ui->soundOnPressed = sprite("on pressed");
        ui->soundOffUnPressed = sprite("off");
        ui->soundOffPressed = sprite("off pressed");
        ui->numberOfGemsText = gems;
        engine.step(0.02f);
    }
    // What the toggle shows: its picture and its pressed face (other states must be empty).
    std::pair<std::string, std::string> face() const {
        const auto& s = sound.spriteState;
        EXPECT_EQ(s.highlightedSprite, nullptr);
        EXPECT_EQ(s.selectedSprite, nullptr);
        EXPECT_EQ(s.disabledSprite, nullptr);
        // A missing sprite gives an empty name, so the comparison fails plainly instead of reading
        // through null.
        return {sound.targetGraphic->sprite ? sound.targetGraphic->sprite->name : "",
                s.pressedSprite ? s.pressedSprite->name : ""};
    }
    using Face = std::pair<std::string, std::string>;
};

}  // namespace

TEST_F(SettingsTest, OpeningShowsStoredSoundGemsAndHidesRestore) {
    open("Off");
    EXPECT_FALSE(restore.gameObject().activeSelf());
    EXPECT_EQ(face(), (Face{"off", "off pressed"}));
    EXPECT_EQ(gems.text, "321");
}

TEST_F(SettingsTest, TogglingTwiceReturnsToTheFirstState) {
    for (const char* first : {"On", "Off"}) {
        SCOPED_TRACE(first);
        // The second pass adds another controller to the same canvas; ui then points to the newer
        // one.
        open(first);
        const Face firstFace = face();
        const bool on = std::string(first) == "On";
        const Face onFace{"on", "on pressed"}, offFace{"off", "off pressed"};
        EXPECT_EQ(firstFace, on ? onFace : offFace);
        ui->onSoundButtonClicked();
        // Starting from On, the stored value goes On, Off, On, and the faces must follow at each
        // click without a frame in between.
        EXPECT_EQ(engine.prefs().getString("sound"), on ? "Off" : "On");
        EXPECT_EQ(face(), on ? offFace : onFace);
        ui->onSoundButtonClicked();
        EXPECT_EQ(engine.prefs().getString("sound"), first);
        EXPECT_EQ(face(), firstFace);
    }
}

TEST_F(SettingsTest, UnknownSoundValueLeavesTheToggleInert) {
    open("Loud");
    ui->onSoundButtonClicked();
    EXPECT_EQ(engine.prefs().getString("sound"), "Loud");
    // Compared by pointer, so these must be the very sprites open put there. face() would not do
    // here, as it expects an empty highlighted sprite.
    EXPECT_EQ(sound.targetGraphic->sprite, sceneFace);
    EXPECT_EQ(sound.spriteState.highlightedSprite, sceneHighlight);
}

TEST_F(SettingsTest, PromotionOpensStoreLinkAndBackLoadsGamePlay) {
    auto opener = std::make_unique<RecordingUrlOpener>();
    // Ownership moves to the engine's services, so a plain pointer is kept for reading the
    // recorded links.
    RecordingUrlOpener* urls = opener.get();
    engine.services().urlOpener = std::move(opener);
    engine.scenes().add("GamePlay", [](Engine&) {});
    open("On");
    ui->onPromotionButtonClicked();
    ui->onRemoveAdsButtonClicked();
    ui->onRestorePurchasesButtonClicked();
    // Three handlers ran but exactly one link is expected, so the remove-ads and restore handlers
    // must open nothing.
    EXPECT_EQ(urls->urls, (std::vector<std::string>{"market://details?id=" + std::string(build::packageId())}));
    ui->onBackButtonClicked();
    engine.step(0.02f);
    EXPECT_EQ(engine.scenes().activeName(), "GamePlay");
}
