#pragma once
// The free-gift timer: a gift of gems may be claimed once per interval. All state is
// class-wide and shared by every screen that shows the gift; the claims live in the
// settings store ("FreeGiftsPicked", "FreeGiftTimeStamp"). "Now" is the engine's local clock.
#include <cstdint>
#include <string>

#include "platform/core/time_span.hpp"

namespace skins {

class FreeGiftController {
public:
    // The interval between two gifts, as last set by initialization() (0 before any call).
    static inline int hours = 0;
    static inline int minutes = 0;
    static inline int seconds = 0;
    // hours * 3600 + minutes * 60 + seconds, wrapped as 32-bit signed arithmetic wraps.
    static inline std::int64_t totalTimeInSeconds = 0;

    // Stores the interval; each screen calls it on its first frame.
    static void initialization(int hrs, int mins, int secs);

    // (last claim + interval) - now. Meaningful only after a claim; zero when the stored
    // moment cannot be read.
    static platform::TimeSpan remainigTimeForFreeGift();

    // True when no gift was claimed yet, when the remaining time is zero or less, or when
    // the stored moment of the last claim cannot be read (warning).
    static bool checkFreeGiftsStatus();

    // Records a claim at now and schedules the next-gift notification. False, with nothing
    // recorded, when a gift was claimed before and the clock reads that moment or earlier.
    // The interval is not checked here (callers offer the gift only when it is due).
    static bool handleFreeGiftCollected();

    // Sends the notification that tells the player the next gift is ready.
    static void receiveNotificationWhenFreeGift();

    // Back to the state of a fresh process (interval 0, no warning remembered).
    static void resetForTests();

private:
    // Local ticks of the last claim, or false when "FreeGiftTimeStamp" is not a signed
    // 64-bit decimal (logged once per distinct bad value).
    static bool lastClaimLocalTicks(std::int64_t& out);
    static inline std::string reportedBadStamp_;
    static inline bool badStampReported_ = false;
};

}  // namespace skins
