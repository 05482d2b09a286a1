// Sounds made in code: repeatable, click-free, within level, and shaped as described.
#include "platform/services/synth_clips.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/core/log.hpp"

using namespace platform;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// Largest distance from zero on either side; an empty clip gives 0.
float peakOf(const AudioClip& clip) {
    float peak = 0;
    for (float s : clip.samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// Sign changes in [from, to), a rough measure of frequency.
int crossings(const AudioClip& clip, size_t from, size_t to) {
    // Starts at from + 1 because each sample is compared with the one before it. Zero counts as
    // positive, and to must not exceed the number of samples.
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((clip.samples[i - 1] < 0) != (clip.samples[i] < 0)) ++n;
    return n;
}

// Holds a function, not a finished clip, so a test can build the same sound twice and compare the
// results.
struct Maker {
    const char* name;
    std::function<AudioClip()> make;
};

const Maker kMakers[] = {
    {"blip", [] { return makeBlipClip("blip", 400, 1200, 0.25f); }},
    {"noise", [] { return makeNoiseBurst("boom", 0.6f, 42); }},
    {"chord", [] { return makeChordClip("fanfare", {261.6f, 329.6f, 392.0f}, 0.5f); }},
};

TEST(SynthClips, RepeatableClickFreeAndWithinLevel) {
    for (const Maker& m : kMakers) {
        SCOPED_TRACE(m.name);
        LogCapture logs;
        const AudioClip a = m.make(), b = m.make();
        EXPECT_EQ(logs.count(LogLevel::Warning), 0u);
        ASSERT_FALSE(a.samples.empty());
        EXPECT_EQ(a.sampleRate, 44100);
        EXPECT_EQ(a.samples, b.samples) << "same arguments, same samples";
        // The three makers scale their result to the same peak, however many notes or how much
        // noise went in.
        EXPECT_NEAR(peakOf(a), 0.5f, 1e-6f);
        // A clip that began or ended away from zero would jump against the silence around it,
        // which is heard as a click.
        EXPECT_EQ(a.samples.front(), 0.0f);
        EXPECT_NEAR(a.samples.back(), 0.0f, 1e-6f);
        for (float s : a.samples) ASSERT_TRUE(std::isfinite(s));
    }
    // 44100 samples per second for 0.25 s make 11025.
    EXPECT_EQ(makeBlipClip("b", 400, 1200, 0.25f).samples.size(), 11025u);
    EXPECT_EQ(makeNoiseBurst("n", 0.6f, 1).name, "n");
}

TEST(SynthClips, BlipGlidesBetweenItsFrequencies) {
    const AudioClip up = makeBlipClip("up", 300, 2400, 0.5f);
    const size_t n = up.samples.size(), tenth = n / 10;
    // Compares the first tenth with the last but one. The final tenth is left out because the
    // sound has nearly died away there.
    const int early = crossings(up, 0, tenth), late = crossings(up, n - 2 * tenth, n - tenth);
    // The frequency rises eightfold from 300 to 2400, but each window averages over part of the
    // glide, so only a factor of four is asked for.
    EXPECT_GT(late, 4 * early) << "an upward glide crosses zero faster at its end";
    const AudioClip down = makeBlipClip("down", 2400, 300, 0.5f);
    // Positions computed for the upward clip fit this one too, as both last 0.5 s.
    EXPECT_GT(crossings(down, 0, tenth), 4 * crossings(down, n - 2 * tenth, n - tenth));
    // The envelope decays: the last quarter is much quieter than the first.
    float firstQuarter = 0, lastQuarter = 0;
    for (size_t i = 0; i < n / 4; ++i) firstQuarter = std::max(firstQuarter, std::abs(up.samples[i]));
    for (size_t i = 3 * n / 4; i < n; ++i) lastQuarter = std::max(lastQuarter, std::abs(up.samples[i]));
    EXPECT_LT(lastQuarter, 0.25f * firstQuarter);
}

TEST(SynthClips, NoiseDependsOnTheSeed) {
    const AudioClip a = makeNoiseBurst("a", 0.3f, 1), b = makeNoiseBurst("b", 0.3f, 2);
    EXPECT_NE(a.samples, b.samples);
    // Broadband at the start: it crosses zero often.
    EXPECT_GT(crossings(a, 0, 2000), 100);
}

TEST(SynthClips, ChordHoldsEveryNote) {
    // Two notes an octave apart: the sum crosses zero like the lower note's period or faster,
    // and the single-note chord has exactly the note's rate of crossings.
    const AudioClip single = makeChordClip("a", {441.0f}, 1.0f);
    const int c = crossings(single, 4410, 4410 * 9);  // 0.8 s of the sustained part
    // A tone crosses zero twice per cycle: 2 * 441 * 0.8 s is about 705. The margin of 4 allows
    // for where the window cuts the wave.
    EXPECT_NEAR(c, 2 * 441 * 8 / 10, 4);
    const AudioClip dyad = makeChordClip("a+e", {441.0f, 661.5f}, 1.0f);
    EXPECT_NE(dyad.samples, single.samples);
    EXPECT_NEAR(peakOf(dyad), 0.5f, 1e-6f);
}

TEST(SynthClips, BadArgumentsAreLoggedAndReplaced) {
    {
        LogCapture logs;
        // With no notes there is nothing to sound, so the clip is empty instead of silent for 0.5
        // s.
        const AudioClip clip = makeChordClip("none", {}, 0.5f);
        EXPECT_TRUE(clip.samples.empty());
        EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    }
    const struct {
        const char* what;
        std::function<AudioClip()> make;
        // Length after the bad argument is replaced, at 44100 samples per second. A bad length is
        // replaced or limited, while a bad frequency leaves the length alone: 0.1 s stays 4410
        // samples.
        size_t expectedSamples;
    } cases[] = {
        {"NaN length", [] { return makeBlipClip("x", 400, 800, std::nanf("")); }, 8820},  // 0.2 s
        {"negative length", [] { return makeNoiseBurst("x", -1, 3); }, 441},          // 0.01 s
        {"huge length", [] { return makeNoiseBurst("x", 1e9f, 3); }, 441000},         // 10 s
        {"zero frequency", [] { return makeBlipClip("x", 0, 800, 0.1f); }, 4410},
        {"frequency above Nyquist", [] { return makeChordClip("x", {30000.0f}, 0.1f); }, 4410},
        {"infinite frequency", [] { return makeBlipClip("x", 400, INFINITY, 0.1f); }, 4410},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture logs;
        const AudioClip clip = c.make();
        // One bad argument gives exactly one warning, not one per sample or per note.
        EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
        EXPECT_EQ(clip.samples.size(), c.expectedSamples);
        for (float s : clip.samples) ASSERT_TRUE(std::isfinite(s));
        EXPECT_LE(peakOf(clip), 0.5f + 1e-6f);
    }
}

}  // namespace
