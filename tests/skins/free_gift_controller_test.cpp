// The free-gift timer against a clock that is set back and forward.
#include "skins/free_gift_controller.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/services/fakes/recording_notifications.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"

using namespace platform;
using skins::FreeGiftController;

namespace {

constexpr std::int64_t kHourTicks = 3600 * kTicksPerSecond;

// The controller keeps its state in statics, so every test resets it and sets a 30-second
// interval. The engine owns the clock and the notification recorder; the raw pointers here only
// reach into them and are valid while the engine holds those objects.
struct FreeGiftTest : ::testing::Test {
    Engine engine;
    ManualLocalClock* clock = nullptr;
    RecordingNotifications* notifications = nullptr;

    void SetUp() override {
        FreeGiftController::resetForTests();
        // A zone two hours ahead of UTC: the stored stamp is UTC, the arithmetic local.
        auto c = std::make_unique<ManualLocalClock>(civilToTicks(2026, 6, 15, 8, 30, 0), 2 * kHourTicks);
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        clock = c.get();
        engine.setClock(std::move(c));
        auto n = std::make_unique<RecordingNotifications>();
        notifications = n.get();
        engine.services().notifications = std::move(n);
        FreeGiftController::initialization(0, 0, 30);
    }
    SettingsStore& prefs() { return engine.prefs(); }
    // Whole seconds only; tests that care about fractions compare ticks instead.
    std::int64_t remainingSeconds() { return FreeGiftController::remainigTimeForFreeGift().totalSeconds(); }
};

}  // namespace

// Needs no engine, since setting the interval touches only the controller's statics.
TEST(FreeGiftInterval, TotalSecondsWrapLikeThirtyTwoBitArithmetic) {
    struct Case {
        int h, m, s;
        std::int64_t total;
    };
    const Case cases[] = {{0, 0, 30, 30},
                          {1, 2, 3, 3723},
                          {24, 0, 0, 86400},
                          {0, 0, 0, 0},
                          {596524, 0, 0, 596524LL * 3600 - 4294967296LL}};  // past INT32_MAX: wraps negative
    // The last case multiplies out to 2147486400, which is 2753 above the largest 32-bit value;
    // taking away 2 to the power 32 gives -2147480896.
    for (const Case& c : cases) {
        FreeGiftController::initialization(c.h, c.m, c.s);
        EXPECT_EQ(FreeGiftController::hours, c.h);
        EXPECT_EQ(FreeGiftController::minutes, c.m);
        EXPECT_EQ(FreeGiftController::seconds, c.s);
        EXPECT_EQ(FreeGiftController::totalTimeInSeconds, c.total);
    }
    // Without this the wrapped interval would stay in the statics after the test.
    FreeGiftController::resetForTests();
}

TEST_F(FreeGiftTest, FreshInstallIsAvailableAndTheFirstClaimIsAlwaysAccepted) {
    // With no claim stored there is nothing to compare the time with, so even a date decades back
    // cannot block the gift.
    clock->setLocalTicks(civilToTicks(1990, 1, 1));  // whatever the clock says
    EXPECT_TRUE(FreeGiftController::checkFreeGiftsStatus());
    EXPECT_TRUE(FreeGiftController::handleFreeGiftCollected());
    EXPECT_EQ(prefs().getInt("FreeGiftsPicked"), 1);

    // The stamp is a signed 64-bit number written as decimal text, so a set top bit shows as a
    // leading minus sign.
    const std::string stamp = prefs().getString("FreeGiftTimeStamp");
    ASSERT_FALSE(stamp.empty());
    EXPECT_EQ(stamp.front(), '-');  // bit 63 set
    const auto binary = parseInt64(stamp);
    ASSERT_TRUE(binary);
    // Encoding takes the clock as well as the time because it converts from local time to UTC;
    // decoding with the same clock must give back the very same tick.
    EXPECT_EQ(*binary, localTicksToBinary(clock->nowTicks(), *clock));
    EXPECT_EQ(binaryToLocalTicks(*binary, *clock), clock->nowTicks());
}

TEST_F(FreeGiftTest, IntervalOfThirtySecondsAndExactlyZeroIsAvailable) {
    ASSERT_TRUE(FreeGiftController::handleFreeGiftCollected());
    EXPECT_FALSE(FreeGiftController::checkFreeGiftsStatus());
    // No time has passed on the manual clock since the claim, so the full interval is left.
    EXPECT_EQ(FreeGiftController::remainigTimeForFreeGift().ticks, 30 * kTicksPerSecond);
    clock->advanceSeconds(29);
    EXPECT_FALSE(FreeGiftController::checkFreeGiftsStatus());
    EXPECT_EQ(remainingSeconds(), 1);
    clock->advanceSeconds(0.5);
    EXPECT_FALSE(FreeGiftController::checkFreeGiftsStatus());  // half a second is still time left
    clock->advanceSeconds(0.5);
    // The limit is inclusive: 29 + 0.5 + 0.5 seconds use up the 30 exactly, and zero left already
    // means available.
    EXPECT_EQ(FreeGiftController::remainigTimeForFreeGift().ticks, 0);
    EXPECT_TRUE(FreeGiftController::checkFreeGiftsStatus());

    ASSERT_TRUE(FreeGiftController::handleFreeGiftCollected());
    EXPECT_EQ(prefs().getInt("FreeGiftsPicked"), 2);
    // The second claim writes a new stamp, which starts the interval again.
    EXPECT_FALSE(FreeGiftController::checkFreeGiftsStatus());
}

TEST_F(FreeGiftTest, ClockSetBackKeepsTheGiftAwayAndRefusesTheClaim) {
    ASSERT_TRUE(FreeGiftController::handleFreeGiftCollected());
    const std::string stamp = prefs().getString("FreeGiftTimeStamp");
    clock->advanceSeconds(-3600);
    EXPECT_FALSE(FreeGiftController::checkFreeGiftsStatus());
    // The next gift is due 30 seconds after the claim and the clock now stands 3600 seconds before
    // it, which makes 3630.
    EXPECT_EQ(remainingSeconds(), 3630);  // the countdown grows

    // The cases run in this order for a reason: the accepted one comes last, since it replaces the
    // stamp and raises the count that the refused ones expect unchanged.
    struct Case {
        double secondsFromClaim;
        bool accepted;
    };
    // Back to before the claim or exactly on it: refused. Later (even if set back since): accepted.
    for (const Case c : {Case{-3600, false}, Case{-0.0000001, false}, Case{0, false}, Case{0.0000001, true}}) {
        SCOPED_TRACE(c.secondsFromClaim);
        // Every case starts again from the exact moment of the claim, so the offsets do not add
        // up. A ten-millionth of a second on either side then tests the boundary itself.
        clock->setLocalTicks(binaryToLocalTicks(*parseInt64(stamp), *clock));
        clock->advanceSeconds(c.secondsFromClaim);
        const size_t sent = notifications->sent.size();
        EXPECT_EQ(FreeGiftController::handleFreeGiftCollected(), c.accepted);
        EXPECT_EQ(prefs().getInt("FreeGiftsPicked"), c.accepted ? 2 : 1);
        // A refusal must leave the stamp as it was; an accepted claim must change it.
        EXPECT_EQ(prefs().getString("FreeGiftTimeStamp") == stamp, !c.accepted);
        EXPECT_EQ(notifications->sent.size(), sent + (c.accepted ? 1 : 0));
    }
}

TEST_F(FreeGiftTest, SetBackByLessThanTheTimeElapsedStillClaims) {
    ASSERT_TRUE(FreeGiftController::handleFreeGiftCollected());
    clock->advanceSeconds(100);
    // The clock ends 100 - 60 = 40 seconds after the claim. Only the present difference counts,
    // not that the clock went backwards on the way.
    clock->advanceSeconds(-60);
    EXPECT_TRUE(FreeGiftController::checkFreeGiftsStatus());
    EXPECT_TRUE(FreeGiftController::handleFreeGiftCollected());
}

TEST_F(FreeGiftTest, ClaimSchedulesTheNextGiftNotification) {
    FreeGiftController::initialization(1, 30, 5);
    ASSERT_TRUE(FreeGiftController::handleFreeGiftCollected());
    ASSERT_EQ(notifications->sent.size(), 1u);
    const NotificationParams& p = notifications->sent[0];
    // The identifier is not a fixed number, so only its range is checked: not negative and below
    // the largest 32-bit value.
    EXPECT_GE(p.identifier, 0);
    EXPECT_LT(p.identifier, 2147483647);
    // 1 hour, 30 minutes and 5 seconds are 3600 + 1800 + 5 seconds.
    EXPECT_EQ(p.delaySeconds, 5405);
    EXPECT_EQ(p.title, "Free Gift System");
    EXPECT_EQ(p.message, "Tap to claim your free gift!");
    EXPECT_EQ(p.ticker, "Claim your free gift!");
    EXPECT_TRUE(p.sound);
    EXPECT_TRUE(p.vibrate);
    EXPECT_TRUE(p.lights);
    EXPECT_EQ(p.smallIcon, "notify_icon_small");
    EXPECT_TRUE(p.smallIconColor.exactlyEquals(Color{0.0f, 0.0f, 0.7f, 1.0f}));
    EXPECT_EQ(p.largeIcon, "app_icon");
}

TEST_F(FreeGiftTest, UnreadableStampMeansAvailableAndTheClaimRepairsIt) {
    // The twenty-digit number does not fit in 64 bits. The plus sign, the leading space and the
    // fraction are refused too, although the standard library's integer parsers would accept all
    // or part of them.
    for (const char* bad : {"garbage", "", "99999999999999999999", "+5", " -5", "12.5"}) {
        SCOPED_TRACE(bad);
        // Resetting for each value keeps one case from inheriting what the controller remembered
        // in the case before.
        FreeGiftController::resetForTests();
        FreeGiftController::initialization(0, 0, 30);
        // A count above zero says gifts were claimed before, so availability here comes from the
        // bad stamp and not from a fresh install.
        prefs().setInt("FreeGiftsPicked", 3);
        prefs().setString("FreeGiftTimeStamp", bad);
        LogCapture capture;
        EXPECT_TRUE(FreeGiftController::checkFreeGiftsStatus());
        EXPECT_TRUE(FreeGiftController::checkFreeGiftsStatus());
        EXPECT_EQ(capture.count(LogLevel::Warning), 1u);  // once per bad value, not once a second
        EXPECT_EQ(FreeGiftController::remainigTimeForFreeGift().ticks, 0);

        EXPECT_TRUE(FreeGiftController::handleFreeGiftCollected());
        EXPECT_EQ(prefs().getInt("FreeGiftsPicked"), 4);
        // The claim overwrites the bad text with a stamp for the present time, and the countdown
        // works again.
        EXPECT_EQ(parseInt64(prefs().getString("FreeGiftTimeStamp")), localTicksToBinary(clock->nowTicks(), *clock));
        EXPECT_FALSE(FreeGiftController::checkFreeGiftsStatus());
    }
}

TEST_F(FreeGiftTest, MissingNotificationServiceStillRecordsTheClaim) {
    // The service pointer is now null. The claim must still be counted, with one warning in place
    // of the notification.
    engine.services().notifications.reset();
    LogCapture capture;
    EXPECT_TRUE(FreeGiftController::handleFreeGiftCollected());
    EXPECT_EQ(prefs().getInt("FreeGiftsPicked"), 1);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
}
