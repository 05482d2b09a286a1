// What the hop screens tell the player: no control whose handler does nothing, the sound
// switch in words, and the price on locked skins only.
#include "tests/hop/hop_scene_fixture.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "skins/free_gift_controller.hpp"
#include "skins/models_controller.hpp"

using namespace platform;

namespace {

// Loads hop scenes into the fixture's engine and reads their buttons and captions back by object
// name. load steps two frames after loading, so that the scene has run before a test looks at it.
// The tests call a button's press directly, then compare the label with the saved setting, or a
// caption with the skin's state.
struct HopScenesTest : hop::testing_scenes::HopSceneTest {
    void load(const char* scene) {
        engine.scenes().loadNow(scene);
        run(2);
    }
    std::string labelOf(const char* button) {
        GameObject* b = engine.find(button);
        GameObject* l = b ? b->transform().child(0) : nullptr;
        const Text* t = l ? l->getComponent<Text>() : nullptr;
        // A missing button, child or Text ends as "(none)", so the comparison fails with a
        // readable value instead of a null access.
        return t ? t->text : "(none)";
    }
};

}  // namespace

TEST_F(HopScenesTest, NoButtonWhoseHandlerDoesNothing) {
    for (const char* scene : {"GamePlay", "Settings", "Shop", "Gift"}) {
        load(scene);
        for (const char* dead : {"LeaderboardButton", "RewardedVideoButton", "RemoveAdsButton"})
            EXPECT_EQ(engine.find(dead), nullptr) << dead << " in " << scene;
    }
}

TEST_F(HopScenesTest, TheSoundSwitchSaysOnOrOff) {
    engine.prefs().setString("sound", "On");
    load("Settings");
    EXPECT_EQ(labelOf("SoundButton"), "SOUND: ON");
    auto* sound = engine.find("SoundButton")->getComponent<Button>();
    sound->press();
    EXPECT_EQ(labelOf("SoundButton"), "SOUND: OFF");
    EXPECT_EQ(engine.prefs().getString("sound", ""), "Off");
    sound->press();
    EXPECT_EQ(labelOf("SoundButton"), "SOUND: ON");
    // The stored value is changed behind the loaded scene's back; only the reload shows that the
    // label is built from the setting and not just toggled by presses.
    engine.prefs().setString("sound", "Off");
    load("Settings");
    EXPECT_EQ(labelOf("SoundButton"), "SOUND: OFF");
}

TEST_F(HopScenesTest, LockedSkinsShowTheirPriceUnlockedOnesDoNot) {
    load("Shop");
    const auto* models = skins::ModelsController::instance.get();
    ASSERT_NE(models, nullptr);
    int locked = 0, unlocked = 0;
    for (size_t k = 0; k < models->models.size(); ++k) {
        // models and modelsInfo run in parallel: index k must mean the same skin in both, as the
        // button is found by the name from one and judged by the lock from the other.
        GameObject* b = engine.find(models->modelsInfo[k].modelName + " Button");
        ASSERT_NE(b, nullptr);
        GameObject* caption = b->transform().child(1);
        ASSERT_NE(caption, nullptr);
        const bool isLocked = !models->models[k]->unlocked;
        (isLocked ? locked : unlocked) += 1;
        EXPECT_EQ(caption->activeSelf(), isLocked) << models->modelsInfo[k].modelName;
        if (isLocked) {
            EXPECT_NE(caption->getComponent<Text>()->text.find("GEMS"), std::string::npos);
        }
    }
    // Both kinds must occur, or the loop would have tested only one side of the rule.
    EXPECT_GT(locked, 0);
    EXPECT_GT(unlocked, 0);
}
