// The hop game's sounds: a played game is heard in order while sound is on, and not at all
// once it is switched off.
#include "hop/hop_sounds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hop/hop_bot.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/services/fakes/recording_audio.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "scenes/hop_scenes.hpp"
#include "skins/models_controller.hpp"

using namespace platform;

namespace {

// One case: the stored setting and whether a game played under it should record any sound.
struct Played {
    const char* sound;  // stored "sound" value; nullptr: none stored
    bool heard;
};

struct HopSoundsTest : ::testing::TestWithParam<Played> {
    void SetUp() override { skins::ModelsController::instance = {}; }
    void TearDown() override { skins::ModelsController::instance = {}; }
};

// The clip names a bot game from the start screen to its game over played.
std::vector<std::string> soundsOfOneGame(const char* setting) {
    // Plays one bot game against a recording audio service and returns the clip names in playing
    // order. A null setting leaves the key unstored, which exercises the default.
    LogCapture quiet;
    EngineConfig config;
    config.seed = 4;
    Engine engine(config);
    auto audio = std::make_unique<RecordingAudio>();
    // Taken before the move below: the engine's services own the recorder from then on, and this
    // pointer is valid only while the engine lives.
    RecordingAudio* recording = audio.get();
    engine.services().audio = std::move(audio);
    // Stored before the scene loads, so the setting already holds when the scene's objects start.
    if (setting) engine.prefs().setString("sound", setting);
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("GamePlay");
    hop::HopBotConfig bc;
    bc.seed = 2;
    bc.games = 1;
    bc.maxScore = 40;  // then it stops steering and the ball falls
    bc.slipChancePerPoint = 0;
    hop::HopBot bot(bc);
    for (int frame = 0; frame < 60 * 120 && !bot.done(); ++frame) {
        bot.beforeFrame(engine);
        engine.step(1.0f / 60.0f);
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(bot.done());
    std::vector<std::string> names;
    // A play without a clip is kept as an empty name, so it still counts as a sound in the muted
    // case.
    for (const auto& p : recording->plays) names.push_back(p.clip ? p.clip->name : "");
    return names;
}

}  // namespace

TEST_P(HopSoundsTest, AGameIsHeardInOrderOnlyWhileSoundIsOn) {
    const auto names = soundsOfOneGame(GetParam().sound);
    if (!GetParam().heard) {
        // The message is built only on failure, when names has at least one entry, so front() is
        // never called on an empty vector.
        EXPECT_TRUE(names.empty()) << names.size() << " sounds, the first " << names.front();
        return;
    }
    // Index of the first play of a clip, or the full count if it never played.
    auto first = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    // Index of the last play, or -1 if there is none. With five names and the last "Landing" at
    // index 3, the reverse search stops one step in, leaving 4 to rend, minus 1 gives 3.
    auto last = [&](const char* n) { return names.rend() - std::find(names.rbegin(), names.rend(), n) - 1; };
    const long count = long(names.size());
    // These three must be present first: a missing clip's -1 from last() would pass the order
    // checks below without proving anything.
    ASSERT_LT(first("Landing"), count);
    ASSERT_LT(first("Gem"), count) << "the bot's game picks up a gem";
    ASSERT_LT(first("Fall"), count);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Fall"), 1);
    // Also proves the tap was played, since a missing one would yield the count, which is not
    // below the first landing.
    EXPECT_LT(first("ButtonTap"), first("Landing")) << "the start button taps first";
    EXPECT_LT(first("Landing"), first("Gem"));
    EXPECT_LT(last("Landing"), first("Fall")) << "nothing lands after the fall";
    EXPECT_LT(last("Gem"), first("Fall"));
    EXPECT_LT(first("Fall"), first("NewBest")) << "a first game beats the best of 0";
}

INSTANTIATE_TEST_SUITE_P(Settings, HopSoundsTest,
                         ::testing::Values(Played{"On", true}, Played{nullptr, true}, Played{"Off", false}),
                         [](const ::testing::TestParamInfo<Played>& info) {
                             // A std::string can't be built from a null pointer, so the case
                             // without a stored value gets its own name.
                             return std::string(info.param.sound ? info.param.sound : "Unset");
                         });

TEST(HopSoundsAcrossScenes, ATapThatChangesTheSceneIsHeardOut) {
    skins::ModelsController::instance = {};
    LogCapture quiet;
    Engine engine;
    auto audio = std::make_unique<RecordingAudio>();
    RecordingAudio* recording = audio.get();
    engine.services().audio = std::move(audio);
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("GamePlay");
    engine.step(1.0f / 60.0f);
    engine.find("SettingsButton")->getComponent<Button>()->press();
    // The tap is recorded during press() itself, before any further frame runs.
    ASSERT_EQ(recording->plays.size(), 1u);
    engine.step(1.0f / 60.0f);
    engine.step(1.0f / 60.0f);
    ASSERT_EQ(engine.scenes().activeName(), "Settings");
    EXPECT_TRUE(recording->isPlaying(recording->plays[0].voice)) << "the tap was cut off by the scene load";
    // Exactly one sound object may exist after the change: the one carried over, with no second
    // one added by the new scene.
    EXPECT_EQ(engine.findObjectsOfType<hop::HopSounds>().size(), 1u);
    engine.find("BackButton")->getComponent<Button>()->press();
    EXPECT_EQ(recording->plays.size(), 2u) << "the kept sounds still play in the next scene";
    skins::ModelsController::instance = {};
}

// Pressing the switch changes the setting and may also tap; the new value decides whether that tap
// is heard. From "On", the first press leaves zero plays and the second brings the total to one.
TEST(HopSoundsAcrossScenes, TheSoundSwitchIsHeardTurningOnNotOff) {
    skins::ModelsController::instance = {};
    LogCapture quiet;
    Engine engine;
    auto audio = std::make_unique<RecordingAudio>();
    RecordingAudio* recording = audio.get();
    engine.services().audio = std::move(audio);
    engine.prefs().setString("sound", "On");
    scenes::registerHopScenes(engine);
    engine.scenes().loadNow("Settings");
    engine.step(1.0f / 60.0f);
    Button* sound = engine.find("SoundButton")->getComponent<Button>();
    sound->press();
    EXPECT_EQ(engine.prefs().getString("sound"), "Off");
    EXPECT_TRUE(recording->plays.empty());
    sound->press();
    EXPECT_EQ(engine.prefs().getString("sound"), "On");
    EXPECT_EQ(recording->plays.size(), 1u);
    skins::ModelsController::instance = {};
}
