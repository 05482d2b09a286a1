#include "platform/services/ads.hpp"

#include <string>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace platform {

bool LocalRewardedAds::isReady(std::string_view) { return true; }

void LocalRewardedAds::show(std::string_view placement, std::function<void(AdResult)> done) {
    log("Rewarded ad shown (local, no network): " + std::string(placement));
    if (!done) return;
    engine_.atEndOfFrame([done = std::move(done)] { done(AdResult::Finished); });
}

}  // namespace platform
