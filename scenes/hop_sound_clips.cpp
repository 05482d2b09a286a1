#include "scenes/hop_sound_clips.hpp"

#include <string>

#include "platform/services/synth_clips.hpp"

namespace scenes {

using namespace platform;

namespace {

std::shared_ptr<const AudioClip> share(AudioClip clip) { return std::make_shared<const AudioClip>(std::move(clip)); }

std::array<std::shared_ptr<const AudioClip>, hop::kHopSoundCount> makeClips() {
    std::array<std::shared_ptr<const AudioClip>, hop::kHopSoundCount> clips;
    using S = hop::HopSound;
    auto name = [](S s) { return std::string(hop::hopSoundName(s)); };
    auto set = [&](S s, AudioClip clip) { clips[static_cast<size_t>(s)] = share(std::move(clip)); };
    // A soft knock that rises a little: the ball meets a cube.
    set(S::Landing, makeBlipClip(name(S::Landing), 330, 440, 0.08f));
    // A bright chirp upwards: a gem.
    set(S::Gem, makeBlipClip(name(S::Gem), 880, 1760, 0.12f));
    // A long slide down into a thud: the ball falls off the lane.
    set(S::Fall, makeBlipClip(name(S::Fall), 520, 90, 0.6f));
    // A major chord: a new best score.
    set(S::NewBest, makeChordClip(name(S::NewBest), {523.25f, 659.25f, 783.99f, 1046.5f}, 0.7f));
    // A short click: any button.
    set(S::ButtonTap, makeBlipClip(name(S::ButtonTap), 1200, 900, 0.04f));
    // A high, open chord: gems paid by the gift.
    set(S::GiftPaid, makeChordClip(name(S::GiftPaid), {659.25f, 987.77f, 1318.5f}, 0.5f));
    return clips;
}

}  // namespace

const std::array<std::shared_ptr<const AudioClip>, hop::kHopSoundCount>& hopSoundClips() {
    static const auto clips = makeClips();
    return clips;
}

}  // namespace scenes
