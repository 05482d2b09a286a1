#pragma once
// Test double for rewarded ads: readiness and outcome are set by the test, and shown ads
// complete only when the test says so.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/ads.hpp"

namespace platform {

class RecordingAds final : public RewardedAds {
public:
    bool ready = true;
    AdResult result = AdResult::Finished;
    std::vector<std::string> readyQueries;  // placements asked about
    std::vector<std::string> shows;         // placements shown

    bool isReady(std::string_view placement) override {
        readyQueries.emplace_back(placement);
        return ready;
    }
    void show(std::string_view placement, std::function<void(AdResult)> done) override {
        shows.emplace_back(placement);
        pending_.push_back(std::move(done));
    }

    size_t pendingCount() const { return pending_.size(); }
    // Completes every shown ad not yet completed with `result`, in show order.
    void completeAll() { completeAll(result); }
    void completeAll(AdResult outcome) {
        auto calls = std::exchange(pending_, {});
        for (auto& done : calls)
            if (done) done(outcome);
    }

private:
    std::vector<std::function<void(AdResult)>> pending_;
};

}  // namespace platform
