#include "retention/kit_presser.hpp"

#include <charconv>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "retention/character_selection.hpp"
#include "retention/collectibles.hpp"
#include "retention/currency_manager.hpp"
#include "retention/daily_challenges.hpp"
#include "retention/daily_rewards.hpp"
#include "retention/example_script.hpp"
#include "retention/player_level.hpp"
#include "retention/ui/daily_rewards_panel.hpp"
#include "retention/ui/ui_find.hpp"

namespace retention {

using namespace platform;

namespace {
// What each button takes, one letter per word after its name: 'w' a non-empty word (an id or
// a panel name), 'n' a whole number.
struct PressSpec {
    const char* name;
    const char* words;
};
const PressSpec kPresses[] = {
    {"AddCurrency", "w"},   {"ShowCurrencyPanel", "w"}, {"BuyCurrency", "wn"},   {"DailyChallengeAction", "w"},
    {"SkipChallenge", "w"}, {"AddXp", "n"},             {"Die", ""},             {"SendCollectibleAction", "w"},
    {"ShowCollectibles", ""}, {"ShowPanel", "w"},       {"HidePanel", "w"},      {"CompleteOneDay", ""},
    {"ClaimReward", ""},    {"BuyCharacter", "w"},      {"EquipCharacter", "w"}, {"ServiceAchievements", ""},
    {"NewDay", ""},
};

std::optional<int> wholeNumber(const std::string& text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

std::string challengeText(const DailyChallenge& c) {
    return c.challengeId + " " + UI::shortFloat(c.progress) + "/" + UI::shortFloat(c.maxProgress);
}
}  // namespace

std::string kitPressNames() {
    std::string out;
    for (const auto& p : kPresses) out += std::string(out.empty() ? "" : ", ") + p.name;
    return out;
}

std::optional<KitPress> parseKitPress(const std::string& text, std::string& error) {
    KitPress p;
    size_t start = 0;
    while (true) {
        const size_t colon = text.find(':', start);
        std::string word = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (p.name.empty() && start == 0)
            p.name = word;
        else
            p.args.push_back(word);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    for (const auto& spec : kPresses) {
        if (p.name != spec.name) continue;
        const std::string kinds = spec.words;
        std::string form = p.name;
        for (char kind : kinds) form += kind == 'n' ? ":N" : ":WORD";
        const std::string usage = "--press " + text + ": " + p.name + " is pressed as " + form;
        for (size_t i = 0; i < kinds.size() && i < p.args.size(); ++i) {
            const std::string& word = p.args[i];
            if (kinds[i] == 'n' && !wholeNumber(word)) {
                error = "--press " + text + ": '" + word + "' is not a whole number";
                return std::nullopt;
            }
            if (kinds[i] == 'w' && word.empty()) {
                error = usage + " (a word is empty)";
                return std::nullopt;
            }
        }
        if (p.args.size() > kinds.size()) {
            error = usage + " ('" + p.args[kinds.size()] + "' is one word too many)";
            return std::nullopt;
        }
        if (p.args.size() < kinds.size()) {
            error = usage;
            return std::nullopt;
        }
        return p;
    }
    error = "unknown --press '" + p.name + "' (one of: " + kitPressNames() + ")";
    return std::nullopt;
}

void KitPresser::listen() {
    if (CurrencyManager::instance) {
        for (const auto& [id, c] : CurrencyManager::instance->currencies) shown_[id] = c.quantity;
        CurrencyManager::AddOnCurrenciesChangeListener([this](const std::vector<IGCurrency>&) {
            CurrencyManager* m = CurrencyManager::instance.get();
            if (!m) return;
            for (const auto& [id, c] : m->currencies) {
                int& was = shown_[id];
                if (was == c.quantity) continue;
                const int delta = c.quantity - was;
                was = c.quantity;
                print("currency " + id + " " + std::to_string(c.quantity) + " (" + (delta > 0 ? "+" : "") +
                      std::to_string(delta) + ")");
            }
        });
    }
    if (DailyRewards::instance)
        DailyRewards::AddOnRewardReceiveListener([this] {
            auto r = DailyRewards::instance ? DailyRewards::instance->reward : nullptr;
            if (!r) return;
            if (r->rewardType == Reward::CURRENCY)
                print("daily reward day " + r->dayNumber + ": " + std::to_string(r->rewardquantity) + " " +
                      r->rewardRelativeId);
            else if (r->rewardType == Reward::CHARACTER)
                print("daily reward day " + r->dayNumber + ": character " + r->rewardRelativeId);
        });
    if (DailyChallenges::instance) {
        DailyChallenges::AddOnTodaysChallengeFetchListener([this](const DCPtr& list) {
            std::string line = "challenges today:";
            for (const auto& c : list->challenges) line += " " + challengeText(*c) + (c->completed ? " done" : c->skipped ? " skipped" : "") + ",";
            if (line.back() == ',') line.pop_back();
            print(line);
        });
        DailyChallenges::AddOnChallengeActionDoneListener([this](const DailyChallengePtr& c, int i) {
            print("challenge " + std::to_string(i) + " " + challengeText(*c) +
                  (c->completed ? " completed, reward " + std::to_string(c->rewardAmount) + " " + c->rewardId : ""));
        });
        DailyChallenges::AddOnChallengeSkipListener([this](const DailyChallengePtr& c, int i) {
            print("challenge " + std::to_string(i) + " " + c->challengeId + " skipped");
        });
        DailyChallenges::AddOnNewChallengeArriveListener([this](const DailyChallengePtr& c, int i) {
            print("challenge " + std::to_string(i) + " new: " + challengeText(*c));
        });
    }
    if (Collectibles::instance)
        Collectibles::AddOnCollectibleUnlockListener([this](const std::string& id) { print("collectible unlocked " + id); });
    if (PlayerLevel::instance)
        PlayerLevel::AddOnXpChangeListener([this](const LevelInfo& li) {
            print("level " + std::to_string(li.playerLevel()) + ", xp " + std::to_string(li.currentXp()) + "/" +
                  std::to_string(li.nextLevelXP()) + " (" + (li.xpGained() >= 0 ? "+" : "") +
                  std::to_string(li.xpGained()) + (li.levelUp() ? ", level up" : "") + ")");
        });
}

bool KitPresser::press(Engine& engine, const KitPress& p) {
    ExampleScript* ex = engine.findObjectOfType<ExampleScript>();
    if (!ex) {
        logError("No example script in the scene");
        return false;
    }
    const std::string arg = p.args.empty() ? "" : p.args.front();
    print("press " + p.name + (arg.empty() ? "" : ":" + arg) + (p.args.size() > 1 ? ":" + p.args[1] : ""));
    if (p.name == "AddCurrency") ex->AddCurrency(arg);
    else if (p.name == "ShowCurrencyPanel") ex->ShowCurrencyPanel(arg);
    else if (p.name == "BuyCurrency") {
        const int index = wholeNumber(p.args[1]).value_or(0);
        CurrencyManager::BuyCurrency(arg, index, [this, arg, index](bool ok, IGCurrency bought, IGCurrency spent) {
            print(std::string("purchase ") + arg + " package " + std::to_string(index) + ": " +
                  (ok ? "bought, " + bought.id + " " + std::to_string(bought.quantity) + ", " + spent.id + " " +
                            std::to_string(spent.quantity)
                      : "refused, not enough " + spent.id));
        });
    } else if (p.name == "DailyChallengeAction") ex->DailyChallengeAction(arg);
    else if (p.name == "SkipChallenge") DailyChallenges::SkipChallenge(arg);
    else if (p.name == "AddXp") ex->AddXp(wholeNumber(arg).value_or(0));
    else if (p.name == "Die") ex->Die();
    else if (p.name == "SendCollectibleAction") ex->SendCollectibleAction(arg);
    else if (p.name == "ShowCollectibles") ex->ShowCollectibles();
    else if (p.name == "ShowPanel" || p.name == "HidePanel") {
        GameObject* panel = engine.find(arg);
        if (!panel)
            for (GameObject* g : engine.objects())
                if (g && g->name() == arg && !g->isTemplate()) panel = g;
        if (!panel) {
            logError("No panel named " + arg);
            return false;
        }
        if (p.name == "ShowPanel") ex->ShowPanel(*panel); else ex->HidePanel(*panel);
    } else if (p.name == "CompleteOneDay") ex->CompleteOneDay();
    else if (p.name == "ClaimReward") {
        auto* panel = engine.findObjectOfType<UI::DailyRewards>();
        if (!panel) {
            logError("No daily reward panel is open");
            return false;
        }
        auto reward = DailyRewards::instance ? DailyRewards::instance->reward : nullptr;
        panel->Claim();
        if (reward && reward->rewardType == Reward::CHARACTER)
            print("daily reward claimed: character " + reward->rewardRelativeId +
                  (CharacterSelection::IsCharacterUnlocked(reward->rewardRelativeId) ? " unlocked" : ""));
        else
            print("daily reward claimed");
    } else if (p.name == "BuyCharacter") {
        CharacterSelection::BuyCharacter(arg, [this, arg](bool ok, const std::string& message) {
            print("character " + arg + ": " + (ok ? "bought" : "refused") + ", " + message);
        });
    } else if (p.name == "EquipCharacter") {
        CharacterSelection::EquipCharacter(arg);
        if (auto c = CharacterSelection::GetEquippedCharacter()) print("character equipped " + c->characterId);
    } else if (p.name == "ServiceAchievements") ex->ServiceAchievements();
    else if (p.name == "NewDay") {
        if (!onNewDay || !onNewDay()) {
            logError("The scene has no New day");
            return false;
        }
    }
    return true;
}

}  // namespace retention
