// The SDL sound device, on SDL's dummy driver so no sound card is needed.
#include "frontend/sdl_audio.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/core/log.hpp"

using frontend::SdlAudio;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied before setenv() runs, because the pointer from getenv() may not survive a change
        // to the environment. An empty optional means the variable was unset, which differs from
        // being set to an empty string.
        if (const char* old = std::getenv(name)) previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Held as a bare pointer and used again in the destructor, so the name must outlive this
    // object; the string literals passed here do.
    const char* name_;
    std::optional<std::string> previous_;
};

// Declare it before the SdlAudio: the variable must be in place when open() runs, and reverse
// destruction order then closes the device before the old value comes back.
struct AudioDriverEnv : ScopedEnv {
    explicit AudioDriverEnv(const char* driver) : ScopedEnv("SDL_AUDIODRIVER", driver) {}
};

TEST(SdlAudio, PlaysAClipToItsEndOnTheDummyDriver) {
    AudioDriverEnv env("dummy");
    auto audio = SdlAudio::open();
    if (!audio) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    EXPECT_EQ(audio->driver(), "dummy");
    EXPECT_GT(audio->outputRate(), 0);

    auto clip = std::make_shared<const platform::AudioClip>(platform::makeToneClip("beep", 440, 0.1f));
    const int voice = audio->play(clip, 1, 2, false);  // 50 ms of output
    ASSERT_GT(voice, 0);
    EXPECT_TRUE(audio->isPlaying(voice));
    // Bounds the wait, so a device that does not consume the clip fails the check after five
    // seconds instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio->isPlaying(voice) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(audio->isPlaying(voice)) << "the device never consumed the clip";

    const int looping = audio->play(clip, 0.5f, 1, true);
    // 200 ms is twice the clip's 100 ms at normal speed, so a voice that did not loop should have
    // ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(audio->isPlaying(looping));
    audio->stop(looping);
    EXPECT_FALSE(audio->isPlaying(looping));

    LogCapture logs;
    // A clip without samples gets no voice: play() returns 0, below the positive ids of real
    // voices, and warns once.
    EXPECT_EQ(audio->play(std::make_shared<const platform::AudioClip>(), 1, 1, false), 0);
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);

    // Closing with a voice still playing stops the device cleanly.
    audio->play(clip, 1, 0, false);
    audio.reset();
}

TEST(SdlAudio, ReopensAfterClosing) {
    AudioDriverEnv env("dummy");
    for (int i = 0; i < 3; ++i) {
        auto audio = SdlAudio::open();
        if (!audio) GTEST_SKIP() << "SDL's dummy audio driver is not available";
        EXPECT_GT(audio->play(std::make_shared<const platform::AudioClip>(platform::makeToneClip("t", 440, 0.05f)),
                              1, 1, false),
                  0);
    }
}

// Asked for by name, the disk driver is honoured: what it writes is exactly what was mixed.
TEST(SdlAudio, MixedSoundReachesTheDevice) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("cubehop-audio-" + std::to_string(::getpid()) + ".raw");
    AudioDriverEnv env("disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file.string());
    {
        // The inner scope destroys the device before the file is read back, so nothing is still
        // writing to it by then.
        auto audio = SdlAudio::open();
        if (!audio) GTEST_SKIP() << "SDL's disk audio driver is not available";
        ASSERT_EQ(audio->outputRate(), SdlAudio::kRate);
        auto clip = std::make_shared<platform::AudioClip>();
        clip->sampleRate = SdlAudio::kRate;
        // With every sample at 0.25, which a float holds exactly, volume 1 and equal rates must
        // give 0.25 wherever in the loop the mixer reads.
        clip->samples.assign(4410, 0.25f);
        const int voice = audio->play(clip, 1, 1, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_TRUE(audio->isPlaying(voice));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    std::error_code ec;
    fs::remove(file, ec);
    ASSERT_FALSE(samples.empty());
    size_t loud = 0;
    // Samples come as interleaved channel pairs, so i steps by two and loud counts pairs; the i +
    // 1 test keeps an unpaired last sample out.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        ASSERT_TRUE(samples[i] == 0.0f || samples[i] == 0.25f) << "sample " << i << " = " << samples[i];
        EXPECT_EQ(samples[i], samples[i + 1]);
        if (samples[i] == 0.25f) ++loud;
    }
    EXPECT_GT(loud, 1000u) << "the clip never reached the device";
}

TEST(SdlAudio, UnknownDriverGivesNullAndOneWarning) {
    AudioDriverEnv env("no-such-driver");
    LogCapture logs;
    EXPECT_EQ(SdlAudio::open(), nullptr);
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    EXPECT_EQ(logs.count(LogLevel::Error), 0u);
}

}  // namespace
