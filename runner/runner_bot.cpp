#include "runner/runner_bot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "hazards/door.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/button.hpp"
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/menu_uss.hpp"
#include "runner/player_controller.hpp"
#include "runner/spike_controller.hpp"

namespace runner {

using platform::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHorizon = 84;     // frames looked ahead (1.4 s)
constexpr int kSettle = 45;      // further frames to see a flight land
constexpr float kRadius = 0.5f;
constexpr float kMargin = 0.08f;  // kept from deadly things

struct Box {
    float x0, x1, y0, y1;
};

using Act = RunnerBot::Act;
using Step = RunnerBot::PlanStep;

struct Model {
    float x, y, vy, speed;
    bool canJump, doubleJump;
    float fuel, gravity;  // gravity y
    float jump, flySpeed, flyAcceleration, dFuel;
    bool grounded = false;
};

struct Course {
    std::vector<Box> solid, deadly;
};

bool touches(const Box& b, float x, float y, float r) {
    const float cx = std::clamp(x, b.x0, b.x1), cy = std::clamp(y, b.y0, b.y1);
    return (cx - x) * (cx - x) + (cy - y) * (cy - y) < r * r;
}

// One frame of the player's motion: the same rules as the real thing at frame granularity.
// Returns false when the player dies in it.
bool advance(Model& m, const Course& c, bool jet) {
    if (jet && m.fuel > 0) {
        m.vy += std::max(0.0f, std::min(m.vy + m.flyAcceleration * kFrame, m.flySpeed * kFrame));
        m.fuel = std::max(0.0f, m.fuel - m.dFuel * kFrame);
    }
    const float prevY = m.y;
    m.x += m.speed * kFrame;
    m.vy += m.gravity * kFrame;
    m.y += m.vy * kFrame;
    m.grounded = false;
    for (const Box& b : c.solid) {
        if (m.x < b.x0 - 0.1f || m.x > b.x1 + 0.1f) continue;
        const bool over = m.x >= b.x0 + 0.05f && m.x <= b.x1 - 0.15f;
        if (over && m.gravity < 0 && m.vy <= 0 && prevY - kRadius >= b.y1 - 0.35f && m.y - kRadius < b.y1) {
            m.y = b.y1 + kRadius;
            m.vy = 0;
            m.grounded = true;
        } else if (over && m.gravity > 0 && m.vy >= 0 && prevY + kRadius <= b.y0 + 0.35f && m.y + kRadius > b.y0) {
            m.y = b.y0 - kRadius;
            m.vy = 0;
            m.grounded = true;
        } else if (touches(b, m.x, m.y, kRadius - 0.15f)) {
            return false;  // into the side of a block
        }
        if (m.grounded) {
            m.canJump = true;
            m.fuel = 100;
        }
    }
    for (const Box& b : c.deadly)
        if (touches(b, m.x, m.y, kRadius + kMargin)) return false;
    // Flights stay well under the upper bound: the jet pack's thrust is not modelled exactly.
    return m.y >= -2 && m.y <= 14;
}

void apply(Model& m, Act a) {
    if (a == Act::Jump) {
        if (m.canJump) {
            m.canJump = false;
            m.doubleJump = true;
        } else if (m.doubleJump) {
            m.doubleJump = false;
        } else {
            return;
        }
        m.vy = m.jump;
    } else if (a == Act::Flip) {
        m.gravity = -m.gravity;
    }
}

// Frames survived by the plan (kHorizon + kSettle means it ends safely on something).
int survive(Model m, const Course& c, const Step* steps, int count) {
    int jetLeft = 0;
    for (int f = 0; f < kHorizon + kSettle; ++f) {
        bool acted = false;
        for (int i = 0; i < count; ++i)
            if (steps[i].at == f) {
                // An action pressed in frame f moves the player from the next frame on.
                if (steps[i].act == Act::Jet)
                    jetLeft = steps[i].frames;
                else
                    apply(m, steps[i].act);
                acted = true;
            }
        (void)acted;
        if (!advance(m, c, jetLeft > 0)) return f;
        if (jetLeft > 0) --jetLeft;
        if (f >= kHorizon && m.grounded && jetLeft == 0) return kHorizon + kSettle;
    }
    return m.grounded ? kHorizon + kSettle : kHorizon;
}

bool safe(const Model& m, const Course& c, const Step* steps, int count) {
    return survive(m, c, steps, count) >= kHorizon;
}

struct Options {
    bool jump = false, jet = false, flip = false;
    bool jetNow = true;  // the jet pack may start at this step
};

// The candidate presses at one frame: a jump, five jet-pack lengths and a flip at most.
struct Candidates {
    Step steps[7];
    int count = 0;
    void push(Step s) { steps[count++] = s; }
    const Step* begin() const { return steps; }
    const Step* end() const { return steps + count; }
};

// Candidate first steps at frame `at`.
void candidates(const Options& o, int at, Candidates& out) {
    out.count = 0;
    if (o.jump) out.push({Act::Jump, at, 0});
    // The jet pack from the ground or a fall, never on top of a rising jump.
    if (o.jet && o.jetNow)
        for (int k : {14, 32, 40, 46, 56}) out.push({Act::Jet, at, k});
    if (o.flip) out.push({Act::Flip, at, 0});
}

// A safe plan whose first step is at frame `at`: one step, or two. Fills `first`.
bool findPlan(const Model& m, const Course& c, const Options& o, int at, Step* plan, int& planSteps,
              int& bestSurvival, Step& bestFirst, long& searches, bool twoSteps = true) {
    Step& first = plan[0];
    Candidates firsts, seconds;
    candidates(o, at, firsts);
    for (const Step& a : firsts) {
        ++searches;
        const int s = survive(m, c, &a, 1);
        if (s >= kHorizon) {
            first = a;
            planSteps = 1;
            return true;
        }
        if (s > bestSurvival) {
            bestSurvival = s;
            bestFirst = a;
        }
    }
    if (!twoSteps) return false;
    for (const Step& a : firsts) {
        const int from = at + (a.act == Act::Jet ? std::max(4, a.frames / 2) : 4);
        for (int t = from; t < kHorizon; t += o.jet ? 5 : 2) {
            Options later = o;
            later.jetNow = true;  // a jet pack from the top of a jump is how a wall after a spike is cleared
            candidates(later, t, seconds);
            for (const Step& b : seconds) {
                const Step two[2] = {a, b};
                ++searches;
                const int s = survive(m, c, two, 2);
                if (s >= kHorizon) {
                    plan[0] = a;
                    plan[1] = b;
                    planSteps = 2;
                    return true;
                }
                if (s > bestSurvival) {
                    bestSurvival = s;
                    bestFirst = a;
                }
            }
        }
    }
    return false;
}

// A level's place in the order levels are played: 1 … 500, then 0 (the endless course).
int playOrder(int level) { return level <= 0 ? GameSceneManager::kLastLevel + 1 : level; }

platform::Button* findButton(platform::Engine& engine, const std::string& name) {
    platform::GameObject* g = engine.find(name);
    platform::Button* b = g ? g->getComponent<platform::Button>() : nullptr;
    return b && b->usable() ? b : nullptr;
}

}  // namespace

// What the bot sees of the course each frame, kept between frames so that looking allocates
// nothing once the buffers have grown.
struct RunnerBot::Scratch {
    Course course;
    std::vector<platform::Collider*> colliders;
};

RunnerBot::RunnerBot(RunnerBotConfig config)
    : config_(config), random_(config.seed), scratch_(std::make_unique<Scratch>()) {}
RunnerBot::~RunnerBot() = default;

bool RunnerBot::press(platform::Engine& engine, const std::string& name) {
    platform::Button* b = findButton(engine, name);
    if (!b) return false;
    const double now = engine.time().realtimeSinceStartup;
    if (waitUntil_ == 0) {
        waitUntil_ = now + config_.buttonDelaySeconds * random_.range(0.7f, 1.3f);
        return false;
    }
    if (now < waitUntil_) return false;
    waitUntil_ = 0;
    b->press();
    return true;
}

void RunnerBot::release(platform::Engine&) {
    heldLast_.clear();
    for (auto& b : heldNow_)
        if (platform::Button* button = b.get()) {
            button->held = false;
            heldLast_.push_back(b);
        }
    heldNow_.clear();
}

bool RunnerBot::hold(platform::Button* button, bool continuing) {
    if (!button) return false;
    // A press needs the button up for a frame in between: a control acts on going down.
    if (!continuing && std::find(heldLast_.begin(), heldLast_.end(), platform::Ref<platform::Button>(button)) != heldLast_.end())
        return false;
    button->held = true;
    heldNow_.emplace_back(button);
    return true;
}

RunnerAttempt RunnerBot::current(platform::Engine& engine) const {
    RunnerAttempt a;
    a.level = level_;
    a.revives = revives_;
    a.gameSeconds = engine.time().time - startedAt_;
    a.coins = int(GameManager::CoinCount) - coinsAtStart_;
    if (platform::GameObject* g = engine.findWithTag("GM"))
        if (auto* gsm = g->getComponent<GameSceneManager>()) a.score = gsm->score;
    a.deathX = lastDeathX_;
    return a;
}

void RunnerBot::finish(platform::Engine& engine, bool won) {
    if (!inAttempt_) return;
    RunnerAttempt a = current(engine);
    a.won = won;
    inAttempt_ = false;
    if (onAttempt) onAttempt(a);
    if (won) {
        attemptsAtLevel_ = 0;
    } else if (!config_.endless && level_ > 0 && ++attemptsAtLevel_ >= config_.maxAttemptsPerLevel) {
        gaveUp_ = done_ = true;
    }
}

void RunnerBot::beforeFrame(platform::Engine& engine) {
    if (done_) return;
    release(engine);
    const std::string& scene = engine.scenes().activeName();
    if (scene == "Level" || scene == "Endless") {
        playLevel(engine);
    } else if (scene == "MainMenu") {
        press(engine, config_.endless ? "EndlessButton" : "PlayButton");
    }
}

void RunnerBot::playLevel(platform::Engine& engine) {
    platform::GameObject* g = engine.findWithTag("GM");
    GameSceneManager* gsm = g ? g->getComponent<GameSceneManager>() : nullptr;
    MenuUSS* menu = gsm ? gsm->menu.get() : nullptr;
    PlayerController* pc = gsm ? gsm->player.get() : nullptr;
    if (!gsm || !menu || !pc) return;

    if (!GameSceneManager::gameStarted) {
        wasOver_ = false;
        if (gsm->levelmode && playOrder(gsm->levelBeingEntered()) > playOrder(config_.lastLevel)) {
            done_ = true;
            return;
        }
        if (!inAttempt_ && press(engine, "TapToStart")) {
            inAttempt_ = true;
            level_ = gsm->levelmode ? gsm->levelBeingEntered() : 0;
            revives_ = 0;
            coinsAtStart_ = GameManager::CoinCount;
            startedAt_ = engine.time().time;
        } else if (inAttempt_ && press(engine, "TapToStart")) {
            // a tap that did not take: keep the attempt
        }
        return;
    }
    // Where the player was hit (it runs on, hidden, for the second before the game over).
    if (const platform::Collider* body = pc->playerCollider.get(); body && !body->enabled()) {
        if (!hitNoted_) lastDeathX_ = pc->transform().position().x;
        hitNoted_ = true;
    } else if (!gsm->gameOver) {
        hitNoted_ = false;
    }
    if (gsm->gameOver && gsm->gameWinRunning()) {
        finish(engine, true);
        return;
    }
    if (!inAttempt_) {  // started by someone else: count from here
        inAttempt_ = true;
        level_ = gsm->levelmode ? gsm->currentLevel : 0;
        revives_ = 0;
        coinsAtStart_ = GameManager::CoinCount;
        startedAt_ = engine.time().time;
    }
    if (gsm->gameOver) {
        if (!wasOver_) {
            if (!hitNoted_) lastDeathX_ = pc->transform().position().x;
            if (std::getenv("RUNNER_BOT_DEATHS")) {
                const Vec3 q(lastDeathX_, pc->transform().position().y, 0);
                std::fprintf(stderr, "death at x %.2f y %.2f speed %.1f canJump %d dbl %d\n", q.x, q.y, pc->currentSpeed, pc->canJump, pc->doubleJump);
                for (platform::Collider* c : engine.findObjectsOfType<platform::Collider>()) {
                    const platform::Bounds b = c->bounds();
                    if (c->isTrigger || b.max().x < q.x - 8 || b.min().x > q.x + 8) continue;
                    const platform::GameObject* block = c->gameObject().transform().parent();
                    std::fprintf(stderr, "  %s/%s%s x %.2f..%.2f y %.2f..%.2f\n", block ? block->name().c_str() : "", c->gameObject().name().c_str(),
                                 c->gameObject().getComponent<SpikeController>() ? " (deadly)" : "", b.min().x, b.max().x, b.min().y, b.max().y);
                }
            }
        }
        wasOver_ = true;
        platform::RewardedAds* ads = engine.services().ads.get();
        const bool videoReady = ads && ads->isReady(kRewardedVideo);
        if (config_.revive && videoReady && findButton(engine, "ADButton")) {
            if (press(engine, "ADButton")) ++revives_;
            return;
        }
        if (findButton(engine, "RetryButton")) {
            if (press(engine, "RetryButton")) finish(engine, false);
        }
        return;
    }
    wasOver_ = false;
    if (menu->GameIsPaused) {
        press(engine, "ResumeButton");
        return;
    }
    control(engine);
}

void RunnerBot::control(platform::Engine& engine) {
    platform::GameObject* g = engine.findWithTag("GM");
    GameSceneManager* gsm = g ? g->getComponent<GameSceneManager>() : nullptr;
    PlayerController* pc = gsm ? gsm->player.get() : nullptr;
    if (!pc || !pc->isActiveAndEnabled()) return;
    platform::Button* jumpB = findButton(engine, "JumpButton");
    platform::Button* jetB = findButton(engine, "JetPackButton");
    platform::Button* flipB = findButton(engine, "GravityButton");

    if (jetFramesLeft_ > 0 && jetB) {
        --jetFramesLeft_;
        hold(jetB, true);
        return;
    }
    jetFramesLeft_ = 0;

    // The course near the player, as the bot sees it.
    const Vec3 p = pc->transform().position();
    Course& course = scratch_->course;
    course.solid.clear();
    course.deadly.clear();
    engine.findObjectsOfType(scratch_->colliders);
    for (platform::Collider* c : scratch_->colliders) {
        if (c->isTrigger) continue;
        platform::GameObject& o = c->gameObject();
        if (o.transform().isChildOf(pc->gameObject()) || &o == &pc->gameObject()) continue;
        const platform::Bounds b = c->bounds();
        if (b.max().x < p.x - 3 || b.min().x > p.x + 40) continue;
        const Box box{b.min().x, b.max().x, b.min().y, b.max().y};
        if (o.getComponent<SpikeController>()) {
            // A door's bar opens for a player who holds a key.
            if (GameSceneManager::keyCount > 0 && o.getComponentInParent<hazards::Door>()) continue;
            course.deadly.push_back(box);
        } else if (o.name() == "Bound" || o.compareTag("Bound")) {
            course.solid.push_back(box);
        }
    }

    Model m{};
    m.x = p.x;
    m.y = p.y;
    platform::Rigidbody* body = pc->rb.get();
    m.vy = body ? body->velocity().y : 0;
    m.speed = pc->currentSpeed;
    m.canJump = pc->canJump;
    m.doubleJump = pc->doubleJump;
    m.fuel = pc->currentFuel;
    m.gravity = engine.physics().gravity().y;
    m.jump = pc->JUMP_SPEED;
    m.flySpeed = pc->FLY_SPEED;
    m.flyAcceleration = pc->FLY_ACCELERATION;
    m.dFuel = pc->dFuel;

    Options o;
    auto upNow = [&](platform::Button* b) {
        return b && std::find(heldLast_.begin(), heldLast_.end(), platform::Ref<platform::Button>(b)) == heldLast_.end();
    };
    o.jump = upNow(jumpB) && (m.canJump || m.doubleJump);
    o.jet = jetB && m.fuel > 0;
    o.flip = upNow(flipB);
    // The jet pack for what a double jump can't clear (a tall wall, a long pit), the flip
    // only under a ceiling: otherwise they are left alone.
    bool tall = false, ceiling = false, longPit = false;
    for (const Box& b : course.deadly) tall |= b.y1 > 4.0f;
    for (const Box& b : course.solid) ceiling |= b.y0 > 2.0f;
    float reach = p.x;
    for (const Box& b : course.solid)
        if (b.y1 < 0 && b.x0 <= reach + 1 && b.x1 > reach) reach = b.x1;
    float next = 1e9f;
    for (const Box& b : course.solid)
        if (b.y1 < 0 && b.x0 > reach + 0.5f) next = std::min(next, b.x0);
    longPit = next < 1e8f && next - reach > 9;
    o.jet = o.jet && (tall || ceiling || longPit);
    o.flip = o.flip && ceiling;
    o.jetNow = m.vy <= 4;
    ++stats_.decisions;
    for (int i = 0; i < planSteps_; ++i) --plan_[i].at;
    if (safe(m, course, nullptr, 0)) {
        planSteps_ = 0;
        return;
    }
    if (config_.mistakeChance > 0 && random_.value() < config_.mistakeChance) return;

    // The plan of the last frame, one frame on, when it still holds; else a new search.
    // A press now moves the player from the next frame or the one after (physics steps at
    // 50 Hz, frames at 60): wait while a safe plan still starts two frames later.
    // Just after a press the player has not moved on it yet (it acts at the next physics
    // step): the plan it belongs to is kept without a check for those frames.
    ++sincePress_;
    const bool fresh = sincePress_ <= 2;
    bool planned = planSteps_ > 0 && plan_[0].at >= 1 && (fresh || survive(m, course, plan_, planSteps_) >= kHorizon);
    int best = -1;
    Step bestFirst;
    if (!planned) {
        planSteps_ = 0;
        // Jumps and flips first; the jet pack only where they do not get through.
        Options light = o;
        light.jet = false;
        for (const Options* opts : {&light, &o}) {
            if (opts == &o && !o.jet) break;
            planned = findPlan(m, course, *opts, 3, plan_, planSteps_, best, bestFirst, stats_.searches) ||
                      findPlan(m, course, *opts, 1, plan_, planSteps_, best, bestFirst, stats_.searches) ||
                      findPlan(m, course, *opts, 2, plan_, planSteps_, best, bestFirst, stats_.searches);
            if (planned) break;
        }
        // A single press further ahead: wait for it rather than press now what does not get through.
        for (int at = 4; !planned && at < 48; at += 2) {
            int ignored = -1;
            Step ignoredFirst;
            planned = findPlan(m, course, o, at, plan_, planSteps_, ignored, ignoredFirst, stats_.searches, false);
        }
        ++stats_.searches;
    }
    Step first;
    if (planned) {
        if (plan_[0].at > 2) return;
        // A jump the player can't make this frame (a landing is told a step late) waits: a
        // press now would do nothing and keep the button from going down next frame.
        if (plan_[0].act == Act::Jump && !o.jump) return;
        first = plan_[0];
        plan_[0] = plan_[1];
        --planSteps_;
    } else {
        // No safe way: the press that lives longest, but never more jet pack high up (that only
        // ends above the upper bound).
        if (best < 0 || (bestFirst.act == Act::Jet && m.y > 4)) return;
        first = bestFirst;
    }
    switch (first.act) {
        case Act::Jump:
            if (hold(jumpB, false)) sincePress_ = 0;
            break;
        case Act::Jet:
            if (hold(jetB, true)) {
                jetFramesLeft_ = first.frames - 1;
                sincePress_ = 0;
            }
            break;
        case Act::Flip:
            if (hold(flipB, false)) sincePress_ = 0;
            break;
        default: break;
    }
}

}  // namespace runner
