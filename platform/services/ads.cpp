/*
 * Simulates rewarded ads with one refill timer shared by all placements: show records the time and
 * isReady measures from it. show itself does not check readiness, so callers ask isReady first.
 */
#include "platform/services/ads.hpp"

#include <string>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace platform {

bool LocalRewardedAds::isReady(std::string_view) {
    if (refillSeconds_ <= 0 || lastShownAt_ < 0) return true;
    return engine_.time().realtimeSinceStartup >= lastShownAt_ + refillSeconds_;
}

void LocalRewardedAds::show(std::string_view placement, std::function<void(AdResult)> done) {
    lastShownAt_ = engine_.time().realtimeSinceStartup;
    log("Rewarded ad shown (local, no network): " + std::string(placement));
    if (!done) return;
    // Deferred so that done never runs inside show.
    engine_.atEndOfFrame([done = std::move(done)] { done(AdResult::Finished); });
}

}  // namespace platform
