/*
 * Brings the kit object to life once and ties it to the running scene. awake turns away a second
 * copy, replaces the settings from the file when one is named, publishes the singleton, then
 * switches the service children by their position under the object. The canvas is looked up at
 * that point and again whenever the active scene changes. resetKitStatics works on the class-wide
 * state instead, so that a later kit object can pass the singleton check in awake.
 */
#include "retention/retention.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/ui/canvas.hpp"
#include "retention/kit_config.hpp"

namespace retention {

using namespace platform;

// With several active canvases the one that comes first in the engine's object list wins; null
// entries are skipped.
Ref<GameObject> Retention::findCanvas() {
    // Objects of a scene that has just been built have not woken yet: look at the objects.
    for (GameObject* g : platform::engine().objects())
        if (g && !g->isTemplate() && g->activeInHierarchy() && g->getComponent<Canvas>()) return g->ref();
    return {};
}

void Retention::awake() {
    // instance is assigned only after loading has succeeded, so a kit object whose file cannot be
    // read never takes the slot.
    if (instance) {
        platform::engine().destroy(&gameObject());
        return;
    }
    if (!configFile.empty()) {
        KitSettings loaded;
        const KitConfigLoad result = loadKitConfig(configFile, loaded);
        if (!result.read) {
            logError(result.error + "; the game runs without the kit");
            // The game goes on without the kit: no service of it comes to life.
            for (auto& child : gameObject().transform().children())
                if (GameObject* g = child.get()) g->setActive(false);
            platform::engine().destroy(&gameObject());
            return;
        }
        // A bad field switches off only its own service.
        for (const std::string& line : result.problems) logError(line);
        // Without a configFile this list stays empty, so the currency manager is switched on.
        servicesOff_ = result.servicesOff;
        // Replaces the whole KitSettings part, including values set on the object beforehand;
        // configFile and canvas lie outside it and stay. It has to come before switchChildren,
        // which reads these values.
        static_cast<KitSettings&>(*this) = std::move(loaded);
    }
    instance = Ref<Retention>(this);
    platform::engine().dontDestroyOnLoad(gameObject());
    switchChildren();
    canvas = findCanvas();
    Ref<Retention> self(this);
    // The listener holds a Ref and not this, so a scene change after the kit object is gone does
    // nothing.
    platform::engine().scenes().addActiveSceneChangedListener([self](const std::string&, const std::string&) {
        if (Retention* r = self.get()) r->canvas = findCanvas();
    });
}

void Retention::switchChildren() {
    const auto& children = gameObject().transform().children();
    // Positions past the last child are ignored: with six children, the calls for 6, 8 and 9 do
    // nothing.
    auto set = [&](size_t position, bool on) {
        if (position < children.size())
            if (GameObject* g = children[position].get()) g->setActive(on);
    };
    // The currency manager always runs, unless its section was refused.
    const bool currencyOff = std::find(servicesOff_.begin(), servicesOff_.end(), "currency") != servicesOff_.end();
    set(2, !currencyOff);
    set(0, dailyReward.useDailyReward);
    set(1, playerLevel.usePlayerLevel);
    set(5, achievements->useAchievements);
    set(6, dailyChallenges.useDailyChallenges);
    set(8, characterSelection.useMultipleCharacters);
    set(9, collectibles.useCollectibles);
}

}  // namespace retention

#include "retention/achievements.hpp"
#include "retention/character_selection.hpp"
#include "retention/collectibles.hpp"
#include "retention/currency_manager.hpp"
#include "retention/daily_challenges.hpp"
#include "retention/daily_rewards.hpp"
#include "retention/player_level.hpp"
#include "retention/toast.hpp"

namespace retention {

void resetKitStatics() {
    Retention::instance.reset();
    Toast::instance.reset();
    CurrencyManager::instance.reset();
    CurrencyManager::OnCurrenciesChange.clear();
    CharacterSelection::resetStatics();
    Collectibles::resetStatics();
    DailyRewards::resetStatics();
    DailyChallenges::resetStatics();
    PlayerLevel::resetStatics();
    Achievements::resetStatics();
}

}  // namespace retention
