// The software mixer: timing of voice ends, resampling, volume, summing and clamping, and
// the voice limit.
#include "frontend/audio_mixer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"

using frontend::AudioMixer;
using platform::AudioClip;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// Wraps samples in a mono clip held in memory. The default rate equals the default output rate of
// mixFrames, so at pitch 1 one sample becomes one output frame and tests can count in samples.
std::shared_ptr<const AudioClip> clipOf(std::vector<float> samples, int rate = 8000) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "test";
    clip->sampleRate = rate;
    clip->samples = std::move(samples);
    return clip;
}

// One second of a constant value at `rate`.
std::shared_ptr<const AudioClip> constantClip(float value, int rate = 8000) {
    return clipOf(std::vector<float>(static_cast<size_t>(rate), value), rate);
}

// Mixes `frames` frames, starting from a buffer full of garbage so untouched samples show.
std::vector<float> mixFrames(AudioMixer& mixer, int frames, int rate = 8000) {
    // Two floats per frame, left then right. The filler 7.0 lies outside the range of -1 to 1, so
    // a sample that mix() leaves alone can't pass for silence or for a mixed value.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 7.0f);
    mixer.mix(out.data(), frames, rate);
    return out;
}

// Keeps the even indexes of the interleaved buffer, so entry i of the result is the left sample of
// frame i.
std::vector<float> left(const std::vector<float>& stereo) {
    std::vector<float> l;
    for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
    return l;
}

// The clip lasts one second, so framesToEnd is outputRate divided by the absolute pitch, whatever
// the clip's own rate: 8000 / 2 = 4000 and 8000 / 0.5 = 16000.
struct EndCase {
    int clipRate, outputRate;
    float pitch;
    int framesToEnd;  // output frames a one-second clip lasts
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndCase; without it a failing case is printed as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << "clip " << c.clipRate << " Hz, output " << c.outputRate << " Hz, pitch " << c.pitch;
}

class AudioMixerEnd : public testing::TestWithParam<EndCase> {};

TEST_P(AudioMixerEnd, OneSecondClipLastsItsLengthOverPitch) {
    const EndCase c = GetParam();
    AudioMixer mixer;
    // The case with the negative pitch logs a warning. It is caught here and not checked, since
    // NegativePitchWarnsOnce counts it.
    LogCapture logs;
    const int voice = mixer.play(constantClip(0.5f, c.clipRate), 1, c.pitch, false);
    ASSERT_GT(voice, 0);
    // One frame short of the end. A 4000 Hz clip at pitch 2 into 8000 Hz advances 4000 * 2 / 8000
    // = 1 sample per frame, so after 3999 frames the position is 3999, still inside the 4000
    // samples.
    const auto first = mixFrames(mixer, c.framesToEnd - 1, c.outputRate);
    EXPECT_TRUE(mixer.isPlaying(voice)) << "ended early";
    EXPECT_FLOAT_EQ(first.back(), 0.5f);
    // This frame brings the position to the clip's length. The voice has to end within this same
    // mix call, not at the start of the next one.
    mixFrames(mixer, 1, c.outputRate);
    EXPECT_FALSE(mixer.isPlaying(voice)) << "still playing past its end";
    const auto after = mixFrames(mixer, 16, c.outputRate);
    for (float s : after) EXPECT_EQ(s, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(AudioMixerRates, AudioMixerEnd,
                         testing::Values(EndCase{8000, 8000, 2.0f, 4000},    // an octave up: half a second
                                         EndCase{4000, 8000, 2.0f, 4000},    // clip rate below output rate
                                         EndCase{8000, 4000, 1.0f, 4000},    // output rate below clip rate
                                         EndCase{8000, 8000, 0.5f, 16000},   // an octave down: two seconds
                                         EndCase{8000, 8000, -2.0f, 4000}));  // negative: as its absolute value

TEST(AudioMixer, InterpolatesLinearlyBetweenSamples) {
    AudioMixer mixer;
    // Equal rates and pitch 0.5 advance half a sample per frame, so frame k reads position k / 2.
    // Frame 7 reads 3.5, half-way between -0.8 and the silence after it: -0.4.
    mixer.play(clipOf({0.0f, 0.8f, 0.0f, -0.8f}), 1, 0.5f, false);
    const auto out = mixFrames(mixer, 8);
    // Half speed lands on every sample and half-way between; past the last sample it fades to 0.
    const std::vector<float> expected = {0.0f, 0.4f, 0.8f, 0.4f, 0.0f, -0.4f, -0.8f, -0.4f};
    const auto l = left(out);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(l[i], expected[i], 1e-6f) << "frame " << i;
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "both channels carry the mono voice";
    }
}

TEST(AudioMixer, LoopWrapsAndKeepsPlaying) {
    AudioMixer mixer;
    const int voice = mixer.play(clipOf({0.1f, 0.2f, 0.3f, 0.4f}), 1, 1, true);
    const auto l = left(mixFrames(mixer, 10));
    // Four samples and ten frames: frame 8 is back at 8 mod 4 = 0 and reads 0.1 again, with no gap
    // or repeated sample at the joint.
    const std::vector<float> expected = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(l[i], expected[i]) << "frame " << i;
    EXPECT_TRUE(mixer.isPlaying(voice));

    // Interpolating across the wrap blends the last sample into the first, not into silence.
    AudioMixer half;
    // Frame 3 reads position 1.5, which is (0.6 + 0.2) / 2 = 0.4; blending into silence would give
    // 0.3. Frame 4 reaches position 2, which wraps to 0 and gives 0.2.
    half.play(clipOf({0.2f, 0.6f}), 1, 0.5f, true);
    const auto h = left(mixFrames(half, 5));
    EXPECT_NEAR(h[3], 0.4f, 1e-6f);
    EXPECT_NEAR(h[4], 0.2f, 1e-6f);

    // A step longer than the clip still wraps into it.
    AudioMixer fast;
    // Pitch 7 advances seven samples per frame in a clip of three. Taking the length off once
    // would leave position 4, still out of range, so the wrap has to be a true remainder.
    const int fastVoice = fast.play(clipOf({0.1f, 0.2f, 0.3f}), 1, 7, true);
    const auto f = left(mixFrames(fast, 3));
    EXPECT_FLOAT_EQ(f[1], 0.2f);  // 7 mod 3 = 1
    EXPECT_FLOAT_EQ(f[2], 0.3f);  // 14 mod 3 = 2
    EXPECT_TRUE(fast.isPlaying(fastVoice));
}

TEST(AudioMixer, VolumeScalesAndIsClamped) {
    // Volume is held between 0 and 1: 2 plays like 1, and -1 is mute, not an inverted signal.
    const struct {
        float volume, expected;
    } cases[] = {{1, 0.8f}, {0.5f, 0.4f}, {0, 0}, {2, 0.8f}, {-1, 0}};
    for (const auto& c : cases) {
        AudioMixer mixer;
        mixer.play(constantClip(0.8f), c.volume, 1, false);
        EXPECT_FLOAT_EQ(mixFrames(mixer, 4)[2], c.expected) << "volume " << c.volume;
    }
    AudioMixer mixer;
    LogCapture logs;
    // NaN fails ordinary range comparisons, so it needs handling of its own. The voice is still
    // started and gets a valid id; it is muted, not refused.
    EXPECT_GT(mixer.play(constantClip(0.8f), std::nanf(""), 1, false), 0);
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    EXPECT_FLOAT_EQ(mixFrames(mixer, 4)[2], 0.0f) << "NaN volume plays muted";
}

TEST(AudioMixer, VoicesSumAndTheSumIsClamped) {
    // Each input is in range by itself, so the limit shows in the sum: 0.8 + 0.8 = 1.6 comes out
    // as 1. The pair 0.9 and -0.5 checks that opposite signs cancel normally.
    const struct {
        float a, b, expected;
    } cases[] = {{0.3f, 0.4f, 0.7f}, {0.8f, 0.8f, 1.0f}, {-0.8f, -0.8f, -1.0f}, {0.9f, -0.5f, 0.4f}};
    for (const auto& c : cases) {
        AudioMixer mixer;
        mixer.play(constantClip(c.a), 1, 1, false);
        mixer.play(constantClip(c.b), 1, 1, false);
        const auto out = mixFrames(mixer, 4);
        // Indexes 4 and 5 are the left and right samples of frame 2.
        EXPECT_FLOAT_EQ(out[4], c.expected) << c.a << " + " << c.b;
        EXPECT_FLOAT_EQ(out[5], c.expected) << c.a << " + " << c.b;
    }
    // A clip holding NaN must not reach the device.
    AudioMixer mixer;
    // Looping keeps the two-sample NaN clip alive for all four frames. std::clamp passes NaN
    // through, so limiting the sum that way would not be enough; the test asks for no NaN and
    // leaves the replacement value open.
    mixer.play(clipOf({std::nanf(""), std::nanf("")}), 1, 1, true);
    mixer.play(constantClip(0.25f), 1, 1, false);
    for (float s : mixFrames(mixer, 4)) EXPECT_FALSE(std::isnan(s));
}

TEST(AudioMixer, StopSilencesAndIgnoresUnknownVoices) {
    AudioMixer mixer;
    const int voice = mixer.play(constantClip(0.5f), 1, 1, true);
    const int other = mixer.play(constantClip(0.25f), 1, 1, false);
    // 100 frames are 200 floats, so index 198 is the left sample of the last frame: 0.5 + 0.25
    // while both voices play.
    EXPECT_FLOAT_EQ(mixFrames(mixer, 100)[198], 0.75f);
    mixer.stop(voice);
    EXPECT_FALSE(mixer.isPlaying(voice));
    EXPECT_TRUE(mixer.isPlaying(other));
    // Index 0 is the first frame after the stop, so the stopped voice must be gone at once,
    // without a fading tail.
    EXPECT_FLOAT_EQ(mixFrames(mixer, 4)[0], 0.25f);
    mixer.stop(voice);  // again: ignored
    // play() returns 0 for a refusal and positive ids otherwise. Stopping 0, a negative id or one
    // that was not handed out must therefore do nothing, and must leave the other voice alone.
    mixer.stop(0);
    mixer.stop(-5);
    mixer.stop(12345);
    EXPECT_TRUE(mixer.isPlaying(other));
    mixer.stopAll();
    EXPECT_FALSE(mixer.isPlaying(other));
    EXPECT_EQ(mixer.playingCount(), 0);
    for (float s : mixFrames(mixer, 8)) EXPECT_EQ(s, 0.0f) << "silence must overwrite the buffer";
}

TEST(AudioMixer, PitchZeroHoldsSilentlyUntilStopped) {
    AudioMixer mixer;
    const int voice = mixer.play(constantClip(0.5f), 1, 0, false);
    // At normal speed the clip would end after 8000 frames. With pitch 0 the position stands
    // still, so the voice outlives 20000 frames, and it gives silence, not a held 0.5. ASSERT
    // stops at the first bad sample instead of reporting up to 40000.
    for (float s : mixFrames(mixer, 20000)) ASSERT_EQ(s, 0.0f);
    EXPECT_TRUE(mixer.isPlaying(voice));
    mixer.stop(voice);
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST(AudioMixer, NegativePitchWarnsOnce) {
    AudioMixer mixer;
    LogCapture logs;
    // Both voices start despite the negative pitch, and the two calls on this mixer share a single
    // warning.
    EXPECT_GT(mixer.play(constantClip(0.5f), 1, -1, false), 0);
    EXPECT_GT(mixer.play(constantClip(0.5f), 1, -3, false), 0);
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
}

TEST(AudioMixer, BadClipsAreRefusedWithAWarning) {
    // A copy of a valid clip, so the rate is the one thing wrong with it.
    auto noRate = std::make_shared<AudioClip>(*constantClip(0.5f));
    noRate->sampleRate = 0;
    auto negativeRate = std::make_shared<AudioClip>(*constantClip(0.5f));
    negativeRate->sampleRate = -44100;
    const std::shared_ptr<const AudioClip> bad[] = {nullptr, clipOf({}), noRate, negativeRate};
    AudioMixer mixer;
    for (const auto& clip : bad) {
        // A fresh capture on every pass, so the count belongs to this clip alone: each refusal
        // warns, unlike the negative pitch, which warns once.
        LogCapture logs;
        EXPECT_EQ(mixer.play(clip, 1, 1, false), 0);
        EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    }
    EXPECT_EQ(mixer.playingCount(), 0);
    // A non-finite pitch plays at normal speed, with a warning.
    LogCapture logs;
    const int voice = mixer.play(constantClip(0.5f), 1, std::nanf(""), false);
    EXPECT_GT(voice, 0);
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    // 7999 frames and then one more pin the speed to exactly 1, because the clip holds 8000
    // samples at the output rate.
    mixFrames(mixer, 7999);
    EXPECT_TRUE(mixer.isPlaying(voice));
    mixFrames(mixer, 1);
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST(AudioMixer, ThirtyThirdVoiceEvictsTheOldestNonLoopingOne) {
    AudioMixer mixer;
    std::vector<int> ids;
    ids.push_back(mixer.play(constantClip(0.01f), 1, 1, true));  // oldest, but looping
    // Starts at 1 because the looping voice already takes one place. The ids are stored in order
    // of age, which the checks below rely on.
    for (int i = 1; i < AudioMixer::kMaxVoices; ++i) ids.push_back(mixer.play(constantClip(0.01f), 1, 1, false));
    ASSERT_EQ(mixer.playingCount(), AudioMixer::kMaxVoices);

    const int extra = mixer.play(constantClip(0.01f), 1, 1, false);
    ASSERT_GT(extra, 0);
    EXPECT_TRUE(mixer.isPlaying(extra));
    EXPECT_TRUE(mixer.isPlaying(ids[0])) << "a looping voice never gives way";
    EXPECT_FALSE(mixer.isPlaying(ids[1])) << "the oldest non-looping voice gives way";
    for (size_t i = 2; i < ids.size(); ++i) EXPECT_TRUE(mixer.isPlaying(ids[i])) << "voice " << i;
    EXPECT_EQ(mixer.playingCount(), AudioMixer::kMaxVoices);
    // Ids stay unique across slot reuse.
    for (int id : ids) EXPECT_NE(id, extra);

    // The next one evicts the next oldest.
    mixer.play(constantClip(0.01f), 1, 1, false);
    // Age decides, not the place in the mixer: the place freed first now holds the newest voice,
    // so the next to go is ids[2]. One call evicts one voice, so ids[3] stays.
    EXPECT_FALSE(mixer.isPlaying(ids[2]));
    EXPECT_TRUE(mixer.isPlaying(ids[3]));
}

TEST(AudioMixer, EndedVoicesGiveWayBeforePlayingOnes) {
    AudioMixer mixer;
    // Started first, so it is the oldest voice; its two samples are used up by the two frames
    // mixed below.
    const int shortVoice = mixer.play(clipOf({0.1f, 0.1f}), 1, 1, false);
    std::vector<int> ids;
    for (int i = 1; i < AudioMixer::kMaxVoices; ++i) ids.push_back(mixer.play(constantClip(0.01f), 1, 1, false));
    mixFrames(mixer, 2);
    ASSERT_FALSE(mixer.isPlaying(shortVoice));
    // The mixer was filled to its limit, but the ended voice no longer counts. Were its place not
    // reused, the oldest playing voice, ids[0], would be evicted here.
    EXPECT_GT(mixer.play(constantClip(0.01f), 1, 1, false), 0);
    for (int id : ids) EXPECT_TRUE(mixer.isPlaying(id));
}

TEST(AudioMixer, AllLoopingVoicesRefuseAnother) {
    AudioMixer mixer;
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) ASSERT_GT(mixer.play(constantClip(0.01f), 1, 1, true), 0);
    LogCapture logs;
    // With no non-looping voice to evict, the newcomer is the one that loses: play() returns 0 and
    // the playing voices are untouched.
    EXPECT_EQ(mixer.play(constantClip(0.01f), 1, 1, false), 0);
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    EXPECT_EQ(mixer.playingCount(), AudioMixer::kMaxVoices);
}

TEST(AudioMixer, BadOutputRateGivesSilenceAndOneWarning) {
    AudioMixer mixer;
    const int voice = mixer.play(constantClip(0.5f), 1, 1, false);
    LogCapture logs;
    // Both bad rates run under one capture, so the single warning covers 32 samples of output from
    // two calls, not one warning per call. A device callback would otherwise flood the log.
    for (int rate : {0, -44100}) {
        for (float s : mixFrames(mixer, 8, rate)) EXPECT_EQ(s, 0.0f);
    }
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(mixer.isPlaying(voice));
    // A null buffer and a frame count of zero both have to return without writing; data() of an
    // empty vector may itself be null.
    mixer.mix(nullptr, 8, 8000);  // ignored
    std::vector<float> none;
    mixer.mix(none.data(), 0, 8000);
}

TEST(AudioMixer, MixingOnAnotherThreadWhileVoicesComeAndGo) {
    AudioMixer mixer;
    LogCapture logs;
    std::atomic<bool> done{false};
    std::atomic<bool> outOfRange{false};
    // Plays the part of the sound device: it mixes without pause while the test thread starts,
    // stops and queries voices on the same mixer.
    std::thread device([&] {
        std::vector<float> buffer(512);
        while (!done) {
            mixer.mix(buffer.data(), 256, 8000);
            // The condition is written as a negated range test so that NaN, which fails both
            // comparisons, also counts as out of range.
            for (float s : buffer)
                if (!(s >= -1.0f && s <= 1.0f)) outOfRange = true;
        }
    });
    std::vector<int> ids;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 64 to 563 samples and pitches from 0.5 to 3.5, with every fiftieth
        // voice looping, so voices end at scattered moments while others are being started.
        ids.push_back(mixer.play(clipOf(std::vector<float>(static_cast<size_t>(64 + i % 500), 0.3f)), 1,
                                 0.5f + static_cast<float>(i % 4), i % 50 == 0));
        // Reaches back to the voice at half the index, for example ids[150] when i is 300. That
        // voice may still play or may be long gone, so stop() meets both live and stale ids.
        if (i % 3 == 0) mixer.stop(ids[static_cast<size_t>(i / 2)]);
        if (i % 500 == 499) mixer.stopAll();
        (void)mixer.isPlaying(ids.back());
    }
    // The flag has to be set before join(), or the mixing loop would not end. outOfRange is read
    // after the join, when the thread can no longer change it.
    done = true;
    device.join();
    EXPECT_FALSE(outOfRange);
    EXPECT_LE(mixer.playingCount(), AudioMixer::kMaxVoices);
}

}  // namespace
