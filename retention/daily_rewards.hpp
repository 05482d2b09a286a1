#pragma once
// DailyRewards: at most once per 86,400 seconds of the local clock, rolls one weighted reward
// (an amount of a currency or a locked character) and announces it; the reward panel pays it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "retention/kit_event.hpp"
#include "retention/settings.hpp"

namespace retention {

class Retention;

struct Reward {
    static constexpr int CURRENCY = 0;
    static constexpr int CHARACTER = 1;
    int rewardType = -1;  // CURRENCY, CHARACTER, or -1: nothing rolled
    int rewardquantity = 0;
    std::string rewardRelativeId;
    std::string dayNumber;
};

struct RandomSelector {
    int type = 0, min = 0, max = 0;
};
struct RandomCurrencySelector {
    DailyRewardProps::Currency currency;
    int min = 0, max = 0;
};

class DailyRewards : public platform::Behaviour<DailyRewards> {
public:
    static inline platform::Ref<DailyRewards> instance;
    static inline KitEvent<> OnRewardReceive;

    int maxPercentage = 0;
    int currencyMaxPercentage = 0;
    std::vector<RandomSelector> rewardTypes;
    std::vector<RandomCurrencySelector> currencyType;
    platform::Ref<Retention> retention;
    int64_t time = 0;
    int day = 0;
    std::shared_ptr<Reward> reward;

    void awake() override;
    void start() override;  // the due check, and the roll when due

    static void AddOnRewardReceiveListener(std::function<void()> listener);
    static std::shared_ptr<Reward> GetReward();  // nullptr (error) when nothing was rolled
    static void ClaimReward();

    void GenerateChances();
    void GenerateCurrencyChances();
    void GenerateReward();

    static void resetStatics();
};

}  // namespace retention
