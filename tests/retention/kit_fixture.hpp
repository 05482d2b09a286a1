#pragma once
// A test fixture for the retention kit: each test is one or more "app runs" on a private
// data folder, with a manual local clock that the test moves. Every run gets a fresh engine
// and fresh class-wide kit state; the settings store and the kit's files carry over on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/storage/data_files.hpp"
#include "retention/retention.hpp"
#include "scenes/kit_scene.hpp"

namespace retention::testing_kit {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

// A currency without packages.
inline IGCurrency currency(std::string id, bool iap = false) {
    IGCurrency c;
    c.id = id;
    c.name = id;
    c.iap = iap;
    return c;
}

class KitTest : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() / ("cubehop-kit-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        engine_.reset();
        resetKitStatics();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Ends the current run and starts a new engine on the same folder, at the clock's time.
    platform::Engine& launch(uint64_t seed = 7) {
        engine_.reset();
        resetKitStatics();
        platform::EngineConfig config;
        config.dataFolder = dir_;
        config.seed = seed;
        engine_ = std::make_unique<platform::Engine>(config);
        auto clock = std::make_unique<platform::ManualLocalClock>(nowTicks_);
        clock_ = clock.get();
        engine_->setClock(std::move(clock));
        return *engine_;
    }
    // A run with a kit object whose settings `configure` fills; steps its first frames.
    Retention& launchKit(const std::function<void(KitSettings&)>& configure, int frames = 2, uint64_t seed = 7) {
        launch(seed);
        Retention& kit = scenes::createKitObject(*engine_);
        configure(kit);
        step(frames);
        return kit;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->step(kFrame);
    }
    void stepSeconds(float seconds) { step(int(seconds / kFrame + 0.5f)); }
    // Moves the local clock for the next launch (and the running one).
    void advanceClock(double seconds) {
        nowTicks_ += int64_t(seconds * double(platform::kTicksPerSecond));
        if (clock_) clock_->setLocalTicks(nowTicks_);
    }
    int64_t nowSeconds() const { return nowTicks_ / platform::kTicksPerSecond; }
    std::string file(const std::string& name) const { return platform::readTextFile(dir_ / name); }
    void writeFile(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(platform::writeFileAtomic(dir_ / name, text));
    }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    fs::path dir_;
    std::unique_ptr<platform::Engine> engine_;
    platform::ManualLocalClock* clock_ = nullptr;
    int64_t nowTicks_ = platform::civilToTicks(2026, 3, 2, 9, 0, 0);
};

}  // namespace retention::testing_kit
