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

// No ad network: always ready, and every ad "finishes" at the end of the current frame.
class LocalRewardedAds final : public RewardedAds {
public:
    explicit LocalRewardedAds(Engine& engine) : engine_(engine) {}
    bool isReady(std::string_view placement) override;
    void show(std::string_view placement, std::function<void(AdResult)> done) override;

private:
    Engine& engine_;
};

}  // namespace platform
