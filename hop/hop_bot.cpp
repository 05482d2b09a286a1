/*
 * Plays the game one frame at a time, choosing what to do from the active scene's name and the
 * ball's flags. In the GamePlay scene it presses start, steers until game over, then reports the
 * result once and works through prize, gift, purchase, shop visit and restart in that order. Flags
 * reset before each start keep a step from repeating within one game. Steering plans once per
 * landing and corrects the course each frame.
 */
#include "hop/hop_bot.hpp"

#include <algorithm>
#include <cmath>

#include "hop/game_play_ui_controller.hpp"
#include "hop/player_controller_hoppy.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "skins/models_controller.hpp"

namespace hop {

using namespace platform;

namespace {
constexpr int kFinger = 1;

Button* findButton(Engine& engine, const std::string& name) {
    GameObject* g = engine.find(name);
    if (!g) return nullptr;
    Button* b = g->getComponent<Button>();
    return b && b->usable() ? b : nullptr;
}
}  // namespace

HopBot::HopBot(HopBotConfig config) : config_(config), random_(config.seed) {}

// Needs repeated calls: the first sets a deadline and later ones press once it has passed, with a
// default pause of 0.42 to 0.78 seconds. waitUntil_ is 0 when idle and is shared by all buttons,
// so a caller should ask for one button at a time until this returns true.
bool HopBot::pressWhenReady(Engine& engine, const std::string& buttonName) {
    Button* b = findButton(engine, buttonName);
    if (!b) return false;
    double now = engine.time().realtimeSinceStartup;
    if (waitUntil_ == 0) {
        waitUntil_ = now + config_.buttonDelaySeconds * random_.range(0.7f, 1.3f);
        return false;
    }
    if (now < waitUntil_) return false;
    waitUntil_ = 0;
    b->press();
    return true;
}

void HopBot::beforeFrame(Engine& engine) {
    if (done_) return;
    const std::string& scene = engine.scenes().activeName();
    if (scene == "GamePlay")
        playGamePlay(engine);
    else if (scene == "Shop")
        playShop(engine);
    else
        liftFinger(engine);
}

void HopBot::liftFinger(Engine& engine) {
    engine.input().setAxis("Horizontal", 0);
    if (fingerDown_) engine.input().touchUp(kFinger);
    fingerDown_ = false;
}

void HopBot::slide(Engine& engine, float dx, float unitsPerPixel) {
    Input& input = engine.input();
    if (!config_.useTouch) {
        const float perFrame = unitsPerPixel * 7.0f;  // what one frame of full axis moves the ball
        float axis = std::clamp(dx / perFrame, -1.0f, 1.0f);
        if (std::fabs(dx) < 0.02f) axis = 0;
        input.setAxis("Horizontal", axis);
        return;
    }
    if (!fingerDown_) {
        // The finger goes down in the lower middle of the screen; it starts moving next frame.
        fingerAt_ = Vec2(640, 200);
        input.touchDown(kFinger, fingerAt_);
        fingerDown_ = true;
        return;
    }
    if (std::fabs(dx) < 0.02f || unitsPerPixel <= 0) return;
    // With 0.01 units per pixel, dx = 0.6 asks for 60 pixels and is cut to 30; the next frame's
    // steer measures what is left.
    const float px = std::clamp(dx / unitsPerPixel, -config_.fingerPixelsPerFrame, config_.fingerPixelsPerFrame);
    fingerAt_.x += px;
    input.touchMoveTo(kFinger, fingerAt_);
}

void HopBot::playShop(Engine& engine) {
    auto* catalogue = skins::ModelsController::instance.get();
    if (catalogue && shopTaps_ == 0) {
        // Pick an unlocked skin at random and tap its button.
        std::vector<std::string> unlocked;
        for (auto& m : catalogue->models)
            if (m && m->unlocked) unlocked.push_back(m->modelName);
        if (!unlocked.empty()) {
            // Drawn anew each frame while the delay runs, so the skin tapped is the one drawn in
            // the frame the press succeeds.
            const std::string& name = unlocked[random_.range(0, int(unlocked.size()))];
            if (pressWhenReady(engine, name + " Button")) ++shopTaps_;
            return;
        }
        ++shopTaps_;
    }
    if (pressWhenReady(engine, "BackButton")) shopTaps_ = 0;
}

void HopBot::steer(Engine& engine) {
    auto* ball = engine.findObjectOfType<PlayerControllerHoppy>();
    if (!ball) return;
    Transform& bt = ball->transform();
    Vec3 p = bt.position();
    double now = engine.time().time;

    // The score is the landing signal. playGamePlay sets lastScore_ to -2 before a game so that a
    // first score of -1 or 0 still counts as a change.
    if (ball->score != lastScore_) {
        // A landing: plan the next hop after a short reaction time.
        lastScore_ = ball->score;
        landedZ_ = p.z;
        reactAt_ = now + config_.reactionSeconds * random_.range(0.6f, 1.4f);
        // Fixed for the whole hop; a fresh draw each frame would make the aim jitter.
        aimOffset_ = random_.range(-config_.aimError, config_.aimError);
        // Attention fades as the game speeds up: now and then the bot slips badly.
        float slipChance = std::clamp((float(ball->score) - 30.0f) * config_.slipChancePerPoint, 0.0f, 0.03f);
        // At the default rate a score of 80 gives 50 x 0.0004 = 0.02. The 0.03 cap is reached at
        // 105, and up to 30 there are no slips.
        slipping_ = random_.value() < slipChance;
        if (slipping_) aimOffset_ = (random_.value() < 0.5f ? -1.0f : 1.0f) * random_.range(1.8f, 2.6f);
    }
    if (config_.maxScore >= 0 && ball->score >= config_.maxScore) {
        liftFinger(engine);
        return;
    }
    if (ball->score < 0 || now < reactAt_) {  // falling onto the starting cube, or not reacted yet
        // In touch mode this already puts the finger down, so it can move as soon as the reaction
        // time is over.
        slide(engine, 0, ball->slidingSpeed);
        return;
    }
    // The cube to land on: the one nearest to where this hop ends, one hop past the landing.
    GameObject* target = nullptr;
    float best = 1e9f;
    // A hop is taken to cover 4 units of z: after landing at 20, the target is the cube nearest to
    // 24.
    const float aimZ = landedZ_ + 4.0f;
    engine.findAllWithTag("cube", cubes_);
    for (GameObject* c : cubes_) {
        float dz = std::fabs(c->transform().position().z - aimZ);
        if (dz < best) {
            best = dz;
            target = c;
        }
    }
    const float aim = target ? target->transform().position().x + aimOffset_ : p.x;
    slide(engine, aim - p.x, ball->slidingSpeed);
}

void HopBot::playGamePlay(Engine& engine) {
    auto* ball = engine.findObjectOfType<PlayerControllerHoppy>();
    auto* ui = engine.findObjectOfType<GamePlayUIController>();
    if (!ui) return;
    if (ball && !ball->gameStarted) {
        reportedThisGame_ = false;
        giftHandled_ = false;
        buyHandled_ = false;
        lastScore_ = -2;
        liftFinger(engine);
        if (gamesFinished_ >= config_.games) {
            done_ = true;
            return;
        }
        pressWhenReady(engine, "StartButton");
        return;
    }
    if (ball && !ball->gameOver) {
        steer(engine);
        return;
    }
    liftFinger(engine);
    // Game over (the ball may already be gone).
    if (!reportedThisGame_) {
        reportedThisGame_ = true;
        ++gamesFinished_;
        HopGameResult r;
        r.score = ui->score;
        r.bestScore = engine.prefs().getInt("Best Score");
        r.gems = engine.prefs().getInt("NumberOfPickUps");
        r.gamesPlayed = engine.prefs().getInt("GamesPlayed");
        r.gravityY = engine.physics().gravity().y;
        if (onGameFinished) onGameFinished(r);
        visitShopNext_ = config_.shopEveryGames > 0 && gamesFinished_ % config_.shopEveryGames == 0;
    }
    if (pressWhenReady(engine, "PrizeDoneButton")) return;
    if (!giftHandled_) {
        // Checking for the button first tells a running delay apart from no button at all. Once
        // pressed or found missing, the gift is not tried again this game, even if the button
        // returns after a wrong-clock notice.
        if (findButton(engine, "FreeGiftButton")) {
            if (pressWhenReady(engine, "FreeGiftButton")) giftHandled_ = true;
            return;
        }
        giftHandled_ = true;
    }
    // Waits for the prize menu to close, so the delay begun for its button is not spent on another
    // one.
    if (GameObject* prize = ui->prizeMenu.get(); prize && prize->activeInHierarchy()) return;
    if (!buyHandled_) {
        if (findButton(engine, "NewBallButton") && ui->EnoughGems && ui->EnoughGems->activeInHierarchy()) {
            if (pressWhenReady(engine, "NewBallButton")) buyHandled_ = true;
            return;
        }
        buyHandled_ = true;
    }
    if (gamesFinished_ >= config_.games) {
        done_ = true;
        return;
    }
    if (visitShopNext_) {
        if (pressWhenReady(engine, "ShopButton")) visitShopNext_ = false;
        return;
    }
    pressWhenReady(engine, "RestartButton");
}

}  // namespace hop
