#pragma once
// A bot that plays the level runner through the on-screen controls only: it taps to start,
// and presses the jump, jet-pack and gravity-flip buttons the level shows. It looks ahead
// along the course (the ground, ceilings and deadly objects near the player), predicts the
// player's flight for a second and a half, and acts at the last moment from which a safe
// flight still exists. When it dies it revives through the rewarded video if one is ready,
// else it retries; after a win it goes on with the next level.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/random.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Engine;
class Button;
}  // namespace platform

namespace runner {

struct RunnerBotConfig {
    uint64_t seed = 1;
    int lastLevel = 500;             // done once a level past this is reached, in play order: 1 … 500, then 0
                                     // (the endless course the win of level 500 leads to)
    bool endless = false;            // plays the endless scene: attempts until the caller ends the run
    bool revive = true;              // revive through a ready rewarded video
    int maxAttemptsPerLevel = 8;     // then the bot gives up (never on the endless course: it can't be won)
    float buttonDelaySeconds = 0.3f; // before pressing a menu button (real time)
    float mistakeChance = 0.0f;      // chance per decision to act a frame late (balance runs)
};

struct RunnerAttempt {
    int level = 0;
    bool won = false;
    int score = 0;
    int coins = 0;        // banked during the attempt
    double gameSeconds = 0;
    int revives = 0;
    float deathX = 0;     // where the last death happened (when lost)
};

class RunnerBot {
public:
    explicit RunnerBot(RunnerBotConfig config);
    ~RunnerBot();

    // Reads the scene and presses controls or buttons; called before every frame.
    void beforeFrame(platform::Engine& engine);
    bool done() const { return done_; }
    bool gaveUp() const { return gaveUp_; }
    // An attempt is under way (started and not yet told through onAttempt).
    bool inAttempt() const { return inAttempt_; }
    // Told once per finished attempt (a win, or a death that was not revived).
    std::function<void(const RunnerAttempt&)> onAttempt;
    // The attempt being played, for a caller that stops the run early.
    RunnerAttempt current(platform::Engine& engine) const;

    // A press of a plan: the action, the frame from now it is pressed in, and how many
    // frames a jet pack is held.
    enum class Act : uint8_t { None, Jump, Jet, Flip };
    struct PlanStep {
        Act act = Act::None;
        int at = -1;
        int frames = 0;
    };
    struct Stats {
        long decisions = 0, searches = 0;
    };
    const Stats& stats() const { return stats_; }

private:
    void playLevel(platform::Engine& engine);
    void control(platform::Engine& engine);
    bool press(platform::Engine& engine, const std::string& name);
    void release(platform::Engine& engine);
    bool hold(platform::Button* button, bool continuing);
    void finish(platform::Engine& engine, bool won);

    RunnerBotConfig config_;
    platform::Random random_;
    bool done_ = false, gaveUp_ = false;
    double waitUntil_ = 0;
    // The attempt in progress.
    bool inAttempt_ = false;
    bool reported_ = false;
    int level_ = 0, attemptsAtLevel_ = 0, revives_ = 0, coinsAtStart_ = 0;
    double startedAt_ = 0;
    float lastDeathX_ = 0;
    bool wasOver_ = false;
    bool hitNoted_ = false;
    // Controls held down.
    std::vector<platform::Ref<platform::Button>> heldNow_, heldLast_;
    int jetFramesLeft_ = 0;
    PlanStep plan_[2];  // the plan being followed: up to two presses, frames counted from now
    int planSteps_ = 0;
    int sincePress_ = 100;  // frames since the last press
    Stats stats_;
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace runner
