/*
 * Computes short sounds as sample arrays from arithmetic alone. A maker first repairs its
 * arguments, then allocates a zeroed clip, fills it with a waveform times a volume envelope, and
 * lastly scales it to a common peak. The envelope has to reach 0 at both ends by itself, because
 * scaling keeps a zero at zero but cannot remove a step. Nothing is shared between calls: even the
 * noise generator is built anew from its seed.
 */
#include "platform/services/synth_clips.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"

namespace platform {
namespace {

constexpr int kRate = 44100;
constexpr float kPeak = 0.5f;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

float sanitizeSeconds(const std::string& name, float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.01f || seconds > 10.0f) {
        // A length of 25 becomes 10 and -3 becomes 0.01. NaN and infinity take 0.2 instead, since
        // a NaN has no place in the range for clamp to find.
        const float fixed = std::isfinite(seconds) ? std::clamp(seconds, 0.01f, 10.0f) : 0.2f;
        platform::logWarning("Synth clip \"" + name + "\": length " + std::to_string(seconds) + " s, using " +
                             std::to_string(fixed) + " s");
        return fixed;
    }
    return seconds;
}

float sanitizeFrequency(const std::string& name, float freq) {
    constexpr float kLow = 20.0f, kHigh = kRate / 2.0f;
    if (!std::isfinite(freq) || freq < kLow || freq > kHigh) {
        const float fixed = std::isfinite(freq) ? std::clamp(freq, kLow, kHigh) : 440.0f;
        platform::logWarning("Synth clip \"" + name + "\": frequency " + std::to_string(freq) + " Hz, using " +
                             std::to_string(fixed) + " Hz");
        return fixed;
    }
    return freq;
}

AudioClip emptyClip(std::string name, float seconds) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = kRate;
    // Lengths arrive here already repaired, so the count runs from 441 samples (0.01 s) to 441000
    // (10 s) and is never 0; edgeEnvelope relies on that when it computes count - 1.
    clip.samples.resize(static_cast<size_t>(std::lround(static_cast<double>(seconds) * kRate)));
    return clip;
}

// Linear rise over `attack` samples, linear fall over the last `release` samples, 1 between;
// the first and last samples are exactly 0.
double edgeEnvelope(size_t i, size_t count, size_t attack, size_t release) {
    double g = 1.0;
    if (attack > 0 && i < attack) g = std::min(g, static_cast<double>(i) / static_cast<double>(attack));
    const size_t fromEnd = count - 1 - i;
    if (release > 0 && fromEnd < release) g = std::min(g, static_cast<double>(fromEnd) / static_cast<double>(release));
    return g;
}

// Scales the clip so its loudest sample is exactly kPeak (silence stays silence).
void normalize(AudioClip& clip) {
    float peak = 0;
    for (float s : clip.samples) peak = std::max(peak, std::abs(s));
    if (peak <= 0) return;
    // Quiet clips are raised as well: a peak of 0.25 gives a gain of 2.
    const float gain = kPeak / peak;
    for (float& s : clip.samples) s *= gain;
}

}  // namespace

AudioClip makeBlipClip(std::string name, float freqStart, float freqEnd, float seconds) {
    seconds = sanitizeSeconds(name, seconds);
    freqStart = sanitizeFrequency(name, freqStart);
    freqEnd = sanitizeFrequency(name, freqEnd);
    // The name is moved away here, so the checks that put it in their warnings have to come first.
    AudioClip clip = emptyClip(std::move(name), seconds);
    const size_t count = clip.samples.size();
    // 220 samples, or a quarter of a shorter clip: 0.01 s has 441 samples and gets an attack of
    // 110.
    const size_t attack = std::min(count / 4, static_cast<size_t>(kRate / 200));  // 5 ms
    // From 200 to 800 Hz the ratio is 4, so halfway through the tone is at 400 Hz, one octave from
    // either end, not at 500.
    const double ratio = static_cast<double>(freqEnd) / freqStart;
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        // Exponential glide: equal steps in pitch; phase accumulates so the glide has no jumps.
        const double freq = freqStart * std::pow(ratio, t);
        // After the attack, a decay that reaches exactly 0 on the last sample: (1 - t)^2.
        double gain = edgeEnvelope(i, count, attack, 0) * (1.0 - t) * (1.0 - t);
        clip.samples[i] = static_cast<float>(std::sin(phase) * gain);
        phase = std::fmod(phase + kTwoPi * freq / kRate, kTwoPi);
    }
    normalize(clip);
    return clip;
}

AudioClip makeNoiseBurst(std::string name, float seconds, std::uint64_t seed) {
    seconds = sanitizeSeconds(name, seconds);
    AudioClip clip = emptyClip(std::move(name), seconds);
    const size_t count = clip.samples.size();
    const size_t attack = std::min(count / 4, static_cast<size_t>(kRate / 500));  // 2 ms
    platform::Random random(seed);
    double filtered = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        // One-pole low-pass, bright at the bang and dull as it dies away.
        const double cutoff = 0.6 * (1.0 - t) + 0.03;
        // Moves a fraction of the way to a fresh random value: 0.63 at the start, 0.03 at the end.
        // The fraction stays below 1, so filtered never leaves -1..1.
        filtered += cutoff * (static_cast<double>(random.range(-1.0f, 1.0f)) - filtered);
        // exp(-5) is still about 0.007 at the end, so the factor (1 - t) is what brings the last
        // sample to 0.
        const double decay = std::exp(-5.0 * t) * (1.0 - t);
        clip.samples[i] = static_cast<float>(filtered * edgeEnvelope(i, count, attack, 0) * decay);
    }
    normalize(clip);
    return clip;
}

AudioClip makeChordClip(std::string name, const std::vector<float>& freqs, float seconds) {
    if (freqs.empty()) {
        platform::logWarning("Synth clip \"" + name + "\": a chord without notes; the clip is empty");
        AudioClip clip;
        clip.name = std::move(name);
        clip.sampleRate = kRate;
        return clip;
    }
    seconds = sanitizeSeconds(name, seconds);
    std::vector<double> steps;
    steps.reserve(freqs.size());
    for (float f : freqs) steps.push_back(kTwoPi * sanitizeFrequency(name, f) / kRate);
    AudioClip clip = emptyClip(std::move(name), seconds);
    const size_t count = clip.samples.size();
    const size_t attack = std::min(count / 4, static_cast<size_t>(kRate / 50));   // 20 ms
    // The caps of a quarter and a half keep rise and fall from overlapping: at 0.1 s, 4410
    // samples, the rise takes 882 and the fall 2205.
    const size_t release = std::min(count / 2, static_cast<size_t>(kRate / 8));   // 125 ms
    for (size_t i = 0; i < count; ++i) {
        double sum = 0;
        // The pitch is constant, so the phase comes straight from the index and no rounding error
        // builds up from sample to sample.
        for (double step : steps) sum += std::sin(std::fmod(step * static_cast<double>(i), kTwoPi));
        clip.samples[i] = static_cast<float>(sum / static_cast<double>(steps.size()) *
                                             edgeEnvelope(i, count, attack, release));
    }
    normalize(clip);
    return clip;
}

}  // namespace platform
