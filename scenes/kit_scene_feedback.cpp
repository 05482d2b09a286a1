#include "scenes/kit_scene_feedback.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/services/audio_source.hpp"
#include "platform/services/synth_clips.hpp"
#include "platform/ui/text.hpp"
#include "retention/character_selection.hpp"
#include "retention/daily_challenges.hpp"
#include "retention/daily_rewards.hpp"
#include "retention/example_script.hpp"
#include "retention/player_level.hpp"
#include "retention/retention.hpp"

namespace scenes {

using namespace platform;

namespace {

std::array<std::shared_ptr<const AudioClip>, kKitSoundCount> makeClips() {
    std::array<std::shared_ptr<const AudioClip>, kKitSoundCount> clips;
    auto set = [&](KitSound s, AudioClip clip) { clips[size_t(s)] = std::make_shared<const AudioClip>(std::move(clip)); };
    // A soft, low click: any button of the example.
    set(KitSound::Tap, makeBlipClip("KitTap", 900, 700, 0.05f));
    // A bright upward sweep: currency or a character paid out.
    set(KitSound::Reward, makeBlipClip("KitReward", 660, 1320, 0.25f));
    // A full major chord, held: a new level.
    set(KitSound::LevelUp, makeChordClip("KitLevelUp", {392.0f, 493.88f, 587.33f, 783.99f}, 0.8f));
    // A short open fifth: a challenge completed.
    set(KitSound::ChallengeDone, makeChordClip("KitChallengeDone", {587.33f, 880.0f}, 0.35f));
    return clips;
}

}  // namespace

const std::array<std::shared_ptr<const AudioClip>, kKitSoundCount>& kitSoundClips() {
    static const auto clips = makeClips();
    return clips;
}

void KitSceneFeedback::awake() {
    const auto& clips = kitSoundClips();
    for (size_t i = 0; i < kKitSoundCount; ++i) {
        auto& source = gameObject().addComponent<AudioSource>();
        source.playOnAwake = false;
        source.clip = clips[i];
        source.volume = volume;
        sources_[i] = source;
    }
}

void KitSceneFeedback::start() {
    using namespace retention;
    Ref<KitSceneFeedback> self(this);
    auto sound = [self](KitSound s) {
        if (KitSceneFeedback* f = self.get()) f->play(s);
    };
    if (DailyRewards::instance) DailyRewards::AddOnRewardReceiveListener([sound] { sound(KitSound::Reward); });
    if (PlayerLevel::instance)
        PlayerLevel::AddOnXpChangeListener([sound](const LevelInfo& info) {
            if (info.levelUp()) sound(KitSound::LevelUp);
        });
    if (DailyChallenges::instance)
        DailyChallenges::AddOnChallengeActionDoneListener([sound](const DailyChallengePtr& c, int) {
            if (c && c->completed) sound(KitSound::ChallengeDone);
        });
}

void KitSceneFeedback::update() {
    Text* label = equippedText.get();
    if (!label || !retention::CharacterSelection::instance) return;
    const retention::CharacterPtr equipped = retention::CharacterSelection::GetEquippedCharacter();
    const std::string& id = equipped ? equipped->characterId : equippedId_;
    if (!equipped || id == equippedId_) return;
    equippedId_ = id;
    label->text = "Equipped: " + (equipped->name.empty() ? equipped->characterId : equipped->name);
}

void KitSceneFeedback::play(KitSound sound) {
    const size_t i = size_t(sound);
    if (i < kKitSoundCount)
        if (AudioSource* s = sources_[i].get()) s->play();
}

void KitSceneFeedback::playInScene(Engine& engine, KitSound sound) {
    if (auto* f = engine.findObjectOfType<KitSceneFeedback>()) f->play(sound);
}

void KitSceneFeedback::newDay() {
    if (restarting_) return;
    restarting_ = true;
    if (auto* ex = engine().findObjectOfType<retention::ExampleScript>()) ex->CompleteOneDay();
    startSequence(restartKit(), "restartKit");
}

Sequence KitSceneFeedback::restartKit() {
    // The kit object lives across scene loads: it goes first, and the scene is built again
    // with a new one, which starts every service as a launch does.
    if (retention::Retention* kit = retention::Retention::instance.get()) engine().destroy(&kit->gameObject());
    co_await NextFrame{};
    retention::resetKitStatics();
    // The demonstration's clock is its own: a day on it brings the next day's challenges.
    if (auto* manual = dynamic_cast<ManualLocalClock*>(&engine().clock())) manual->advanceSeconds(86400);
    else log("Kit example: the device clock runs by itself; only the daily reward is due again");
    engine().scenes().load("Kit");
}

}  // namespace scenes
