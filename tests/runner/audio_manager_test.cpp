/*
 * Gives an AudioManager a list of sounds and checks, through a recording audio service, what would
 * be heard. On its first frame the manager creates one AudioSource per sound, and Play then looks
 * a sound up by name and starts its source. Sounds marked to play on awake start by themselves,
 * and the runner's sound switch stands in front of both ways. The sounds have to be set before the
 * first step, and the audio service replaced before that.
 */
#include "runner/audio_manager.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/services/fakes/recording_audio.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "runner/sound_switch.hpp"

namespace runner {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Each call makes a separate clip, so comparing pointers tells two sounds apart even though the
// tone is the same.
std::shared_ptr<const platform::AudioClip> clip(const char* name) {
    return std::make_shared<platform::AudioClip>(platform::makeToneClip(name, 440, 0.2f));
}

class AudioManagerTest : public testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<platform::RecordingAudio>();
        // The raw pointer is taken before ownership moves to the engine; the engine is a member of
        // the fixture, so it stays usable throughout the test.
        audio_ = fake.get();
        engine_.services().audio = std::move(fake);
    }

    AudioManager& addManager(std::vector<Sound> sounds) {
        auto& manager = engine_.createObject("Audio").addComponent<AudioManager>();
        // Filled in before the step, because the sources are made from this list when the manager
        // starts. Sounds added afterwards would have none from that start.
        manager.sounds = std::move(sounds);
        engine_.step(kFrame);
        return manager;
    }

    platform::Engine engine_;
    platform::RecordingAudio* audio_ = nullptr;
};

TEST_F(AudioManagerTest, EachSoundGetsASourceSetFromItsFields) {
    auto jump = clip("jump");
    auto walk = clip("walk");
    // The values in order are name, clip, volume, pitch, loop, play on awake and the source, which
    // is left empty for the manager to fill. Volume, pitch and loop differ between the entries, so
    // a mixed-up source would be noticed.
    AudioManager& manager = addManager({
        {"Jump", jump, 0.5f, 1.5f, false, false, {}},
        {"Walking", walk, 0.8f, 0.9f, true, false, {}},
    });

    auto sources = manager.gameObject().getComponents<platform::AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(manager.sounds[0].source.get(), sources[0]);
    EXPECT_EQ(manager.sounds[1].source.get(), sources[1]);
    EXPECT_EQ(sources[1]->clip, walk);
    EXPECT_FLOAT_EQ(sources[1]->volume, 0.8f);
    EXPECT_FLOAT_EQ(sources[1]->pitch, 0.9f);
    EXPECT_TRUE(sources[1]->loop);
    EXPECT_FALSE(sources[1]->playOnAwake);
    EXPECT_TRUE(audio_->plays.empty());  // nothing starts by itself

    manager.Play("Walking");
    ASSERT_EQ(audio_->plays.size(), 1u);
    EXPECT_EQ(audio_->plays[0].clip, walk);
    EXPECT_FLOAT_EQ(audio_->plays[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(audio_->plays[0].pitch, 0.9f);
    EXPECT_TRUE(audio_->plays[0].loop);
}

TEST_F(AudioManagerTest, PlayRestartsTheFirstExactMatchAndIgnoresOtherNames) {
    auto jump = clip("jump");
    auto other = clip("other jump");
    AudioManager& manager = addManager({
        {"Jump", jump, 1, 1, false, false, {}},
        {"Jump", other, 1, 1, false, false, {}},
    });

    manager.Play("Jump");
    manager.Play("Jump");
    ASSERT_EQ(audio_->plays.size(), 2u);
    EXPECT_EQ(audio_->plays[0].clip, jump);
    EXPECT_EQ(audio_->plays[1].clip, jump);  // never the second entry of that name
    // The second play cut the first one off: it started from the beginning again.
    EXPECT_EQ(audio_->stops, std::vector<int>{audio_->plays[0].voice});
    // Two plays but one voice: the restart uses the sound's single source, so a sound does not
    // overlap with itself.
    EXPECT_EQ(audio_->playingCount(), 1);

    platform::LogCapture log;
    // Names must match exactly, including case. Neither this name nor the empty one adds a play,
    // so the count stays at 2.
    manager.Play("jump");
    manager.Play("");
    EXPECT_EQ(audio_->plays.size(), 2u);
    EXPECT_TRUE(log.contains(platform::LogLevel::Warning, "No sound named \"jump\""));
}

TEST_F(AudioManagerTest, PlayOnAwakeSoundStartsByItselfAndPlayInSceneFindsTheManager) {
    auto music = clip("music");
    addManager({{"Music", music, 1, 1, true, true, {}}, {"Thud", clip("thud"), 1, 1, false, false, {}}});
    // One more frame lets the source that plays on awake begin. "Thud" is not marked so, hence the
    // single play.
    engine_.step(kFrame);
    ASSERT_EQ(audio_->plays.size(), 1u);
    EXPECT_EQ(audio_->plays[0].clip, music);

    AudioManager::PlayInScene(engine_, "Thud");
    EXPECT_EQ(audio_->plays.size(), 2u);

    // A second engine with nothing in it: the manager is looked up in the engine passed in, so the
    // one created above is not found and only a warning results.
    platform::Engine empty;
    platform::LogCapture log;
    AudioManager::PlayInScene(empty, "Thud");
    EXPECT_TRUE(log.contains(platform::LogLevel::Warning, "No AudioManager in the scene to play \"Thud\""));
}

TEST_F(AudioManagerTest, TheRunnersSoundSwitchSilencesEveryPlayAndLeavesTheHopSwitchAlone) {
    // The general "sound" setting is turned on first, so the silence below can only come from the
    // runner's own switch, and its value is read back to show that it was not touched.
    engine_.prefs().setString("sound", "On");
    // Switched off before the manager exists, so the sound that plays on awake is covered too.
    setRunnerSoundOn(engine_, false);
    EXPECT_FALSE(runnerSoundOn(engine_));
    AudioManager& manager = addManager({{"Music", clip("music"), 1, 1, true, true, {}}, {"Jump", clip("jump"), 1, 1, false, false, {}}});
    engine_.step(kFrame);
    manager.Play("Jump");
    AudioManager::PlayInScene(engine_, "Jump");
    EXPECT_TRUE(audio_->plays.empty()) << "neither the play-on-awake sound nor a play is heard";
    EXPECT_EQ(engine_.prefs().getString("sound"), "On");

    setRunnerSoundOn(engine_, true);
    // The count of one is this play alone: switching the sound back on does not start the music
    // that was silenced earlier.
    manager.Play("Jump");
    EXPECT_EQ(audio_->plays.size(), 1u) << "the switch is read at every play";
}

}  // namespace
}  // namespace runner
