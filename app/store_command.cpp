// `game runner store`: the level runner's cannon store, in a window, or headless with
// --press Buy:N / Use:N pressing cards in order and printing what each press did, or with
// --autoplay the store bot spending the coins.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_run.hpp"
#include "app/commands.hpp"
#include "app/frame_loop.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/data_files.hpp"
#include "runner/game_manager.hpp"
#include "scenes/runner_scenes.hpp"
#include "scenes/store_scene.hpp"
#include "store/card_panel.hpp"
#include "store/cannon_names.hpp"
#include "store/store_bot.hpp"
#include "store/store_manager.hpp"


namespace app {

using namespace platform;
using runner::GameManager;

namespace {

// The longest a countdown may take before the next press is made anyway.
constexpr int kMaxSettleFrames = 600;

struct Press {
    std::string word;  // "Buy" or "Use"
    int card = 0;
};

std::optional<Press> parsePress(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    Press p{text.substr(0, colon), 0};
    if (p.word != "Buy" && p.word != "Use") return std::nullopt;
    const std::optional<int> n = store::cannonNumberFromName("Buyable_" + text.substr(colon + 1));
    if (!n) return std::nullopt;
    p.card = *n;
    return p;
}

std::string ownedList() {
    std::string out;
    for (int n = 0; n < GameManager::kCannonCount; ++n)
        if (n == 0 || GameManager::buyableCheck(n)->get() != 0) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
}

class CounterPrinter {
public:
    void check() {
        store::StoreManager* s = store::StoreManager::instance.get();
        const Text* t = s ? s->coinCountText.get() : nullptr;
        if (!t || t->text == shown_) return;
        shown_ = t->text;
        std::cout << "counter " << shown_ << "\n";
    }
    // Whether the counter shows the coins the records hold.
    bool showsRecord() const { return shown_ == std::to_string(GameManager::CoinCount); }

private:
    std::string shown_;
};

}  // namespace

int runStore(const Options& o) {
    std::vector<Press> presses;
    for (const std::string& text : o.presses) {
        std::optional<Press> p = parsePress(text);
        if (!p) {
            std::cerr << "game: --press needs Buy:N or Use:N with N from 0 to 110, not '" << text << "'\n";
            return 2;
        }
        presses.push_back(*p);
    }
    // Without --size: a phone held upright, fitted to the display by the front-end.
    WindowSpec window;
    if (!windowSizeFromOptions(o, window)) return 2;
    EngineConfig config;
    config.seed = announceSeed(o);
    // On the heap: a window's frames in a browser run after runStore has returned to the page.
    // A headless or bot run spends the coins of a data folder of its own unless one is named.
    auto run = std::make_shared<CommandRun>(o, config);
    Engine& engine = run->engine;
    setScreenSize(engine, window.width, window.height);
    scenes::registerRunnerScenes(engine);
    engine.scenes().loadNow(scenes::kStoreScene);
    engine.step(kFrameSeconds);  // first-launch records and the store's first frame
    if (o.coins) GameManager::CoinCount = *o.coins;
    run->openFrontend(o, window);
    if (run->windowed()) {
        run->fixedStep = false;
        return runFrames(
            [run] {
                float dt = kFrameSeconds;
                if (!run->beginFrame(dt)) return false;
                run->engine.step(dt);
                run->endFrame();
                return true;
            },
            [] { return 0; });
    }
    if (!o.headless) log("No window here: running the store headless");

    CounterPrinter counter;
    // Headless the presses run one after another; each frame still honours a frame limit.
    auto frame = [&] {
        float dt = kFrameSeconds;
        if (!run->beginFrame(dt)) return false;
        engine.step(dt);
        run->endFrame();
        counter.check();
        return true;
    };
    frame();  // the cards' creation
    std::cout << "store: " << GameManager::CoinCount << " coins, equipped " << GameManager::CANNON_INDEX_CHECK
              << ", owned " << ownedList() << "\n";
    for (const Press& p : presses) {
        GameObject* card = engine.find(store::cannonName(p.card) + " Panel");
        auto* panel = card ? card->getComponent<store::CardPanel>() : nullptr;
        Button* button = panel ? panel->buyAndUseButton.get() : nullptr;
        if (!button) {
            std::cout << "press " << p.word << ":" << p.card << ": no such card\n";
            continue;
        }
        const Text* label = button->gameObject().getComponentInChildren<Text>();
        const std::string reads = label ? label->text : "";
        const int coinsBefore = GameManager::CoinCount;
        const bool ownedBefore = p.card == 0 || GameManager::buyableCheck(p.card)->get() != 0;
        std::cout << "press " << p.word << ":" << p.card << " (card reads " << reads << ")\n";
        button->press();
        store::StoreManager* s = store::StoreManager::instance.get();
        GameObject* panelNec = s ? s->notEnoughCoinsPanel.get() : nullptr;
        const bool ownedAfter = p.card == 0 || GameManager::buyableCheck(p.card)->get() != 0;
        if (!ownedBefore && ownedAfter)
            std::cout << "bought " << store::cannonName(p.card) << " for " << coinsBefore - GameManager::CoinCount
                      << " coins, " << GameManager::CoinCount << " left\n";
        else if (panelNec && panelNec->activeSelf()) {
            std::cout << "refused " << store::cannonName(p.card) << ": not enough coins (" << coinsBefore << ")\n";
            if (s) s->CloseNECPanel();
        } else if (!ownedAfter)
            std::cout << "refused " << store::cannonName(p.card) << "\n";
        std::cout << "equipped " << GameManager::CANNON_INDEX_CHECK << "\n";
        // The counter's steps until it shows the record's figure (it is drawn a frame after
        // the countdown's last step).
        for (int i = 0; i < kMaxSettleFrames; ++i) {
            if (!frame()) break;
            if (s && !s->justBoughtCannon && !s->isInvoking("DecrementCoins") && counter.showsRecord()) break;
        }
    }
    if (o.autoplay) {
        store::StoreBot bot;
        bot.onEvent = [](const std::string& line) { std::cout << line << "\n"; };
        for (int i = 0; i < 60 * 600 && !bot.done(); ++i) {
            bot.beforeFrame(engine);
            frame();
        }
    }
    std::cout << "summary: " << GameManager::CoinCount << " coins, equipped " << GameManager::CANNON_INDEX_CHECK
              << ", owned " << ownedList() << "\n";
    return 0;
}

}  // namespace app
