#pragma once
// Rewarded ads: the player chooses to watch an ad in return for a reward.
#include <functional>
#include <string_view>

namespace platform {

class Engine;

enum class AdResult { Finished, Skipped, Failed };

class RewardedAds {
public:
    virtual ~RewardedAds() = default;
    // Whether an ad can be shown for the placement right now.
    virtual bool isReady(std::string_view placement) = 0;
    // Shows an ad; done is called once with the outcome, always later (never inside show).
    // The reward is due only for AdResult::Finished.
    virtual void show(std::string_view placement, std::function<void(AdResult)> done) = 0;
};

// No ad network: every ad "finishes" at the end of the current frame. Ready at once, or,
// with a refill delay, only once that many seconds of real time have passed since the last
// ad was shown (as a network that needs a while to load the next video).
class LocalRewardedAds final : public RewardedAds {
public:
    explicit LocalRewardedAds(Engine& engine, double refillSeconds = 0) : engine_(engine), refillSeconds_(refillSeconds) {}
    bool isReady(std::string_view placement) override;
    void show(std::string_view placement, std::function<void(AdResult)> done) override;

private:
    Engine& engine_;
    double refillSeconds_;
    double lastShownAt_ = -1;  // engine real time of the last show; negative: none yet
};

}  // namespace platform
