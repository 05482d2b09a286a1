/*
 * Turns the configured percentages into number bands, draws one band at start when a day has
 * passed, and keeps the outcome in a shared Reward. The two band builders run before the roll,
 * because it draws against the totals they leave. Rolling and paying are separate steps: the roll
 * stores the type, id and quantity and fires OnRewardReceive, while ClaimReward later hands them
 * to the currency or character code. The last reward time and the day count live in the
 * preferences, so they carry over between runs. The static functions reach the component through
 * instance, which awake sets.
 */
#include "retention/daily_rewards.hpp"

#include <cstdint>
#include <limits>

#include "platform/core/engine.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/storage/settings_store.hpp"
#include "retention/character_selection.hpp"
#include "retention/constants.hpp"
#include "retention/currency_manager.hpp"
#include "retention/retention.hpp"

namespace retention {

using namespace platform;

namespace {
// A rolling span counted from the last reward, not from midnight.
constexpr int64_t kDaySeconds = 86400;
}

void DailyRewards::resetStatics() {
    instance.reset();
    OnRewardReceive.clear();
}

void DailyRewards::awake() {
    instance = Ref<DailyRewards>(this);
    // A fresh Reward has type -1, which GetReward and AddOnRewardReceiveListener read as nothing
    // rolled.
    reward = std::make_shared<Reward>();
}

void DailyRewards::start() {
    GenerateChances();
    GenerateCurrencyChances();
    time = engine().clock().nowSeconds();
    SettingsStore& prefs = engine().prefs();
    const int64_t last = parseInt64(prefs.getString(Constants::DAILY_REWARD_TIME, "0")).value_or(0);
    day = prefs.getInt(Constants::DAILY_OPEN_COUNT, 0);
    // A stored time of 0 means a reward is due: it comes from a first run, from text that is not a
    // number, or from ExampleScript::CompleteOneDay. Otherwise 86,399 elapsed seconds are too few
    // and 86,400 are enough. On this early return rewardType stays -1, so no event fires.
    if (last != 0 && time - last < kDaySeconds) {
        reward->dayNumber = std::to_string(day);
        return;
    }
    day += 1;
    prefs.setString(Constants::DAILY_REWARD_TIME, std::to_string(time));
    prefs.setInt(Constants::DAILY_OPEN_COUNT, day);
    // Set before the roll, because GenerateReward fires the event and its listeners may read the
    // day number.
    reward->dayNumber = std::to_string(day);
    log("You are getting reward for day: " + std::to_string(day));
    GenerateReward();
}

// Bands are inclusive and follow each other from 1. With 70 for currency and 30 for characters
// they are 1..70 and 71..100. A kind that has nothing to give gets no band and adds nothing to the
// total, so without locked characters the draw is 1..70 and currency is certain.
void DailyRewards::GenerateChances() {
    maxPercentage = 0;
    rewardTypes.clear();
    const Retention* kit = retention.get();
    if (!kit) return;
    const auto& d = kit->dailyReward;
    if (d.currency && !kit->currency.currencies.empty() && !d.currencyRewards.empty()) {
        rewardTypes.push_back({Reward::CURRENCY, 1, d.currencyRewardPerc});
        maxPercentage += d.currencyRewardPerc;
    }
    if (kit->characterSelection.useMultipleCharacters && d.character && !kit->characterSelection.characters.empty() &&
        !CharacterSelection::GetLockedCharacters().empty()) {
        rewardTypes.push_back({Reward::CHARACTER, maxPercentage + 1, maxPercentage + d.characterRewardPerc});
        maxPercentage += d.characterRewardPerc;
    }
}

void DailyRewards::GenerateCurrencyChances() {
    currencyMaxPercentage = 0;
    currencyType.clear();
    const Retention* kit = retention.get();
    if (!kit) return;
    for (const auto& configured : kit->dailyReward.currencyRewards) {
        // Works on a copy, so the corrections below leave the configured settings as they were.
        DailyRewardProps::Currency c = *configured;
        if (c.randomQuantity && c.multipleOf <= 0) {
            logWarning("Daily reward " + c.currencyId + ": multipleOf " + std::to_string(c.multipleOf) +
                       " is taken as 1");
            // GenerateReward divides by multipleOf, so it must not be 0.
            c.multipleOf = 1;
        }
        if (c.randomQuantity && c.maxQuantity <= c.minQuantity) {
            logWarning("Daily reward " + c.currencyId + ": maxQuantity " + std::to_string(c.maxQuantity) +
                       " is not above minQuantity " + std::to_string(c.minQuantity) + "; the reward is minQuantity");
            c.maxQuantity = c.minQuantity;
        }
        currencyType.push_back({c, currencyMaxPercentage + 1, currencyMaxPercentage + c.percentage});
        currencyMaxPercentage += c.percentage;
    }
}

void DailyRewards::GenerateReward() {
    Random& random = engine().random();
    // The upper bound of range is exclusive, hence the + 1. Without a total, r is 0, which lies
    // below the first band and matches none.
    const int r = maxPercentage > 0 ? random.range(1, maxPercentage + 1) : 0;
    const RandomSelector* band = nullptr;
    for (const auto& b : rewardTypes)
        if (b.min <= r && r <= b.max) {
            band = &b;
            break;
        }
    if (!band) return;
    reward->rewardType = band->type;
    if (band->type == Reward::CURRENCY) {
        const int c = currencyMaxPercentage > 0 ? random.range(1, currencyMaxPercentage + 1) : 0;
        const RandomCurrencySelector* pick = nullptr;
        for (const auto& b : currencyType)
            if (b.min <= c && c <= b.max) {
                pick = &b;
                break;
            }
        if (!pick) {
            log("Null");
            return;
        }
        const auto& cur = pick->currency;
        int q = cur.minQuantity;
        if (cur.randomQuantity && cur.maxQuantity > cur.minQuantity) {
            // With minQuantity 10, maxQuantity 50 and multipleOf 20 the draw is 10 to 49. A 37
            // leaves 17 over, so it becomes 37 + 20 - 17 = 40.
            q = random.range(cur.minQuantity, cur.maxQuantity);
            if (q % cur.multipleOf != 0) {
                // Rounded up to the multiple, or down where up would pass the int range.
                const std::int64_t up = std::int64_t{q} + cur.multipleOf - q % cur.multipleOf;
                q = up <= std::numeric_limits<int>::max() ? int(up) : q - q % cur.multipleOf;
            }
        }
        reward->rewardquantity = q;
        reward->rewardRelativeId = cur.currencyId;
        OnRewardReceive.invoke();
        log(std::to_string(q) + " " + cur.currencyId + " currency added in daily reward");
    } else {
        const std::vector<std::string> locked = CharacterSelection::GetLockedCharacters();
        if (locked.empty()) return;
        const std::string id = locked[size_t(random.range(0, int(locked.size())))];
        reward->rewardRelativeId = id;
        OnRewardReceive.invoke();
        log(id + " character unlocked in daily reward");
    }
}

void DailyRewards::AddOnRewardReceiveListener(std::function<void()> listener) {
    DailyRewards* self = instance.get();
    if (!self) {
        log("Daily Reward is disabled in inspector!");
        return;
    }
    OnRewardReceive.add(std::move(listener));
    // The roll may already have happened in start, so a late listener gets the event now. It is
    // fired as a whole, not just for the newcomer.
    if (self->reward && self->reward->rewardType != -1) OnRewardReceive.invoke();
}

std::shared_ptr<Reward> DailyRewards::GetReward() {
    DailyRewards* self = instance.get();
    if (!self || !self->reward || self->reward->rewardType == -1) {
        logError("No reward received!");
        return nullptr;
    }
    return self->reward;
}

void DailyRewards::ClaimReward() {
    DailyRewards* self = instance.get();
    if (!self) {
        log("Daily Reward is disabled in inspector!");
        return;
    }
    if (!self->reward) {
        logError("Reward Null!");
        return;
    }
    const Reward& r = *self->reward;
    // A type of -1 matches neither branch, so a claim without a roll pays nothing.
    if (r.rewardType == Reward::CURRENCY)
        CurrencyManager::AddQuantity(r.rewardRelativeId, r.rewardquantity);
    else if (r.rewardType == Reward::CHARACTER)
        CharacterSelection::UnlockCharacter(r.rewardRelativeId);
}

}  // namespace retention
