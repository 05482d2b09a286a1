// The desktop stand-ins for rewarded videos and shares: a video pays out only after its
// countdown (or reports a skip), never inside show(), and banners expire.
#include "frontend/window_services.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace platform;
using frontend::OverlayState;
using frontend::Overlays;

// Drives the overlay state with times passed in by hand, so countdowns and expiry are tested
// without waiting. Requests go in through the state itself or through the ads, share and link
// services that share it, and update() then settles what is due and fills an Overlays value with
// what to show. A video's outcome is delivered by a later update() or engine step, not by the call
// that starts it. The cases include the exact moment of expiry as well as times before it.
TEST(WindowServices, VideoFinishesAfterItsCountdownOrReportsASkip) {
    struct Case {
        bool skip;
        double at;  // when update() runs after the start at t = 10
        std::optional<AdResult> result;
    } cases[] = {
        {false, 10.0, std::nullopt},
        {false, 10.0 + OverlayState::kVideoSeconds - 0.01, std::nullopt},
        {false, 10.0 + OverlayState::kVideoSeconds, AdResult::Finished},
        {true, 10.5, AdResult::Skipped},
    };
    for (const Case& c : cases) {
        OverlayState state;
        std::optional<AdResult> got;
        int calls = 0;
        state.startVideo("Rewarded video", 10.0, [&](AdResult r) {
            got = r;
            ++calls;
        });
        EXPECT_EQ(calls, 0) << "never inside show";
        if (c.skip) state.skipVideo();
        Overlays out;
        state.update(c.at, out);
        EXPECT_EQ(got, c.result) << "at " << c.at;
        EXPECT_EQ(out.video.has_value(), !c.result.has_value());
        // By now every countdown is over. The undecided cases finish here for the first time,
        // while the decided ones must not report again, so both end at one call.
        state.update(c.at + 100, out);
        EXPECT_EQ(calls, 1) << "exactly one outcome";
    }
}

TEST(WindowServices, OneVideoAtATimeAndTheSecondRequestFailsLater) {
    LogCapture log;
    Engine engine;
    auto state = std::make_shared<OverlayState>();
    frontend::WindowRewardedAds ads(engine, state);
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
    std::vector<AdResult> results;
    ads.show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    // The first video is still running, so this request is refused, but its callback waits for the
    // next engine step.
    ads.show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    Overlays out;
    // The service starts videos on the engine's real time, so a time past the countdown is built
    // from that clock.
    state->update(engine.time().realtimeSinceStartup + OverlayState::kVideoSeconds + 1, out);
    EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Failed, AdResult::Finished}));
}

TEST(WindowServices, BannersShowUntilTheyExpire) {
    OverlayState state;
    state.addBanner("first", 0);
    state.addBanner("second", 2);
    Overlays out;
    state.update(1, out);
    EXPECT_EQ(out.banners, (std::vector<std::string>{"first", "second"}));
    state.update(OverlayState::kBannerSeconds + 1, out);
    EXPECT_EQ(out.banners, std::vector<std::string>{"second"});
    // The second banner was added at 2, so its age is now exactly kBannerSeconds, and that already
    // counts as expired. The same Overlays is reused, so update() has to replace the old list.
    state.update(OverlayState::kBannerSeconds + 2, out);
    EXPECT_TRUE(out.banners.empty());
}

TEST(WindowServices, ShareIsSavedInTheDataFolderAndABannerSaysWhere) {
    LogCapture log;
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("cubehop-window-share-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        EngineConfig config;
        config.dataFolder = dir;
        Engine engine(config);
        auto state = std::make_shared<OverlayState>();
        frontend::WindowShareSheet sheet(engine, state);
        // The image does not exist, yet the text must still be saved and announced.
        sheet.shareImageWithText("I just scored 12", dir / "missing.png");
        EXPECT_TRUE(std::filesystem::exists(dir / "shares" / "share-0001.txt"));
        Overlays out;
        state->update(engine.time().realtimeSinceStartup, out);
        ASSERT_EQ(out.banners.size(), 1u);
        EXPECT_NE(out.banners[0].find((dir / "shares").string()), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

TEST(WindowServices, LinksThatCannotOpenSaySoAndRefusedOnesShowNothing) {
    LogCapture log;
    setenv("CUBEHOP_NO_URL_OPEN", "1", 1);  // never start a browser from a test
    Engine engine;
    auto state = std::make_shared<OverlayState>();
    frontend::WindowUrlOpener opener(engine, state);
    opener.open("market://details?id=com.cubehop.game");
    // A refused link is logged as an error and adds no banner, so the single banner below belongs
    // to the first link.
    opener.open("javascript:alert(1)");
    Overlays out;
    state->update(engine.time().realtimeSinceStartup, out);
    EXPECT_EQ(out.banners, std::vector<std::string>{"No app on this desktop opens market://details?id=com.cubehop.game"});
    EXPECT_EQ(log.count(LogLevel::Error), 1u) << "the refused link";
    unsetenv("CUBEHOP_NO_URL_OPEN");
}
