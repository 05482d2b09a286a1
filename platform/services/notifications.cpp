/*
 * Turns a relative delay into a due time on the engine's clock, keeps the messages in pending_,
 * and hands them back once a caller passes a time that has reached them. Nothing here runs by
 * itself: a message stays queued until due is called.
 */
#include "platform/services/notifications.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"

namespace platform {

void ScheduledNotifications::send(const NotificationParams& params) {
    int64_t delay = params.delaySeconds;
    if (delay < 0) {
        logWarning("Notification " + std::to_string(params.identifier) + ": negative delay " + std::to_string(delay) +
                   " s, showing it at once");
        delay = 0;
    }
    const int64_t now = engine_.clock().nowSeconds();
    constexpr int64_t kLatest = std::numeric_limits<int64_t>::max();
    // The sum is capped instead of overflowing: with now at 100, a delay above kLatest - 100 gives
    // kLatest. The now > 0 test comes first because kLatest minus a negative now would itself
    // overflow.
    const int64_t due = now > 0 && delay > kLatest - now ? kLatest : now + delay;

    std::erase_if(pending_, [&](const Scheduled& s) { return s.params.identifier == params.identifier; });
    pending_.push_back({params, due});
    log("Notification " + std::to_string(params.identifier) + " scheduled in " + std::to_string(delay) + " s: \"" +
        params.title + "\" - " + params.message);
}

std::vector<NotificationParams> ScheduledNotifications::due(int64_t nowSeconds) {
    std::vector<Scheduled> ready, waiting;
    for (Scheduled& s : pending_) (s.dueSeconds <= nowSeconds ? ready : waiting).push_back(std::move(s));
    pending_ = std::move(waiting);
    std::stable_sort(ready.begin(), ready.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.dueSeconds < b.dueSeconds; });
    std::vector<NotificationParams> out;
    out.reserve(ready.size());
    for (Scheduled& s : ready) out.push_back(std::move(s.params));
    return out;
}

}  // namespace platform
