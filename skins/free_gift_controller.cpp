/*
 * Runs a repeating free gift: it decides whether one is available, records a claim and schedules a
 * notice for the next one. The claim count and the time of the last claim live in the preferences,
 * while the length of the wait is held in memory and has to be set through initialization() first.
 * The availability check and the claim both read the stored time through one helper, which also
 * handles a stamp that can't be parsed.
 */
#include "skins/free_gift_controller.hpp"

#include <limits>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"

namespace skins {

namespace {

constexpr const char* kPickedKey = "FreeGiftsPicked";
constexpr const char* kStampKey = "FreeGiftTimeStamp";

// a - b without overflow (a damaged stamp may hold an extreme instant).
std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
    // The builtin returns true on overflow. Subtraction can only overflow upwards when b is
    // negative, so the sign of b picks the limit.
    std::int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

// Sets the wait used by both the remaining time and the notice's delay; 1 h 30 min 15 s gives
// 5415. A notice already scheduled keeps its old delay.
void FreeGiftController::initialization(int hrs, int mins, int secs) {
    hours = hrs;
    minutes = mins;
    seconds = secs;
    // 32-bit signed arithmetic: the sum wraps modulo 2^32 exactly as an int would, without
    // the undefined behaviour of overflowing one.
    const std::int64_t wide = std::int64_t{hrs} * 3600 + std::int64_t{mins} * 60 + std::int64_t{secs};
    // The 64-bit sum can't overflow for int inputs. 600000 hours make 2160000000 seconds, which
    // wraps to -2134967296.
    totalTimeInSeconds = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

// Returns false and leaves out untouched when the stamp can't be parsed.
bool FreeGiftController::lastClaimLocalTicks(std::int64_t& out) {
    platform::Engine& engine = platform::engine();
    const std::string stamp = engine.prefs().getString(kStampKey);
    const auto binary = platform::parseInt64(stamp);
    if (!binary) {
        // Repeated checks of the same bad stamp log once, a different one logs again. The separate
        // flag is needed because an empty stamp would equal a cleared reportedBadStamp_ and go
        // unreported.
        if (!badStampReported_ || reportedBadStamp_ != stamp) {
            platform::logWarning("FreeGiftController: \"" + std::string(kStampKey) + "\" is not a date value (\"" +
                                 stamp + "\"); the free gift is treated as available");
            reportedBadStamp_ = stamp;
            badStampReported_ = true;
        }
        return false;
    }
    out = platform::binaryToLocalTicks(*binary, engine.clock());
    return true;
}

// The result turns negative once the gift is overdue: with a 3600 s wait, 45 minutes after the
// claim it is 15 minutes, after 70 minutes it is -10. An unreadable stamp gives zero, which counts
// as due.
platform::TimeSpan FreeGiftController::remainigTimeForFreeGift() {
    std::int64_t last = 0;
    if (!lastClaimLocalTicks(last)) return platform::TimeSpan{0};
    const std::int64_t due = saturatingAdd(last, platform::TimeSpan::fromSeconds(totalTimeInSeconds).ticks);
    return platform::TimeSpan{saturatingSub(due, platform::engine().clock().nowTicks())};
}

// A stored count of zero makes the gift available without looking at the stamp.
bool FreeGiftController::checkFreeGiftsStatus() {
    if (platform::engine().prefs().getInt(kPickedKey) == 0) return true;
    return remainigTimeForFreeGift().ticks <= 0;
}

// Refuses only when the clock is not later than the last claim; the wait itself is tested in
// checkFreeGiftsStatus(), not here.
bool FreeGiftController::handleFreeGiftCollected() {
    platform::Engine& engine = platform::engine();
    const std::int32_t picked = engine.prefs().getInt(kPickedKey);
    const std::int64_t now = engine.clock().nowTicks();
    if (picked > 0) {
        std::int64_t last = 0;
        // An unreadable stamp cannot prove the clock was set back, so the claim goes through
        // and replaces the stamp with a good one.
        if (lastClaimLocalTicks(last) && saturatingSub(now, last) <= 0) return false;
    }
    // The count stops at the largest int, since adding one there would be undefined behaviour.
    const std::int32_t next = picked == std::numeric_limits<std::int32_t>::max() ? picked : picked + 1;
    engine.prefs().setInt(kPickedKey, next);
    engine.prefs().setString(kStampKey, std::to_string(platform::localTicksToBinary(now, engine.clock())));
    // Runs after both values are stored, so a claim stands even if no notice can be scheduled.
    receiveNotificationWhenFreeGift();
    return true;
}

void FreeGiftController::receiveNotificationWhenFreeGift() {
    platform::Engine& engine = platform::engine();
    platform::NotificationParams params;
    // The identifier isn't kept, so this class can't refer to the notice again later.
    params.identifier = engine.random().range(0, 2147483647);
    params.delaySeconds = totalTimeInSeconds;
    params.title = "Free Gift System";
    params.message = "Tap to claim your free gift!";
    params.ticker = "Claim your free gift!";
    params.sound = true;
    params.vibrate = true;
    params.lights = true;
    params.smallIcon = "notify_icon_small";
    params.smallIconColor = platform::Color{0.0f, 0.0f, 0.7f, 1.0f};
    params.largeIcon = "app_icon";
    if (!engine.services().notifications) {
        platform::logWarning("FreeGiftController: no notification service; the next-gift notice is not scheduled");
        return;
    }
    engine.services().notifications->send(params);
}

// Resets only the fields in memory; the stored count and stamp remain in the preferences.
void FreeGiftController::resetForTests() {
    hours = 0;
    minutes = 0;
    seconds = 0;
    totalTimeInSeconds = 0;
    reportedBadStamp_.clear();
    badStampReported_ = false;
}

}  // namespace skins
