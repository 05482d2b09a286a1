#pragma once
// A bot that plays the hop game the way a person would, through the same input the
// player has: it taps the buttons, and slides the ball with the horizontal axis toward
// the cube it will land on next. It reacts after a short delay, aims with a small seeded
// error and now and then slips, so games end by themselves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/random.hpp"

namespace platform {
class Engine;
class GameObject;
}

namespace hop {

struct HopBotConfig {
    uint64_t seed = 1;
    int maxScore = -1;                   // stop steering at this score (-1: never)
    int games = 1;                       // games to play before the bot is done
    float reactionSeconds = 0.12f;       // delay before reacting to a new landing
    float aimError = 0.25f;              // usual aim error, world units (uniform +-)
    float buttonDelaySeconds = 0.6f;     // pause before pressing a button
    int shopEveryGames = 3;              // visit the skin shop now and then
    float slipChancePerPoint = 0.0004f;  // chance of a bad slip per hop grows with the score past 30
    // Steering: a finger sliding on the screen, as on a phone, or the keyboard's horizontal axis.
    bool useTouch = true;
    float fingerPixelsPerFrame = 30.0f;  // how far the finger slides in one frame at most
};

struct HopGameResult {
    int score = 0;
    int bestScore = 0;
    int gems = 0;
    int gamesPlayed = 0;
    float gravityY = 0;
};

class HopBot {
public:
    explicit HopBot(HopBotConfig config);

    // Called before every frame: reads the scene and feeds input or presses buttons.
    void beforeFrame(platform::Engine& engine);
    bool done() const { return done_; }
    int gamesFinished() const { return gamesFinished_; }
    // Told once per finished game.
    std::function<void(const HopGameResult&)> onGameFinished;

private:
    void playGamePlay(platform::Engine& engine);
    void playShop(platform::Engine& engine);
    bool pressWhenReady(platform::Engine& engine, const std::string& buttonName);
    void steer(platform::Engine& engine);
    // Moves the ball by dx world units this frame (as far as the input allows).
    void slide(platform::Engine& engine, float dx, float unitsPerPixel);
    void liftFinger(platform::Engine& engine);

    HopBotConfig config_;
    platform::Random random_;
    bool done_ = false;
    int gamesFinished_ = 0;
    bool reportedThisGame_ = false;
    double waitUntil_ = 0;
    int lastScore_ = -2;
    double reactAt_ = 0;
    float landedZ_ = 0;
    float aimOffset_ = 0;
    bool slipping_ = false;
    bool visitShopNext_ = false;
    bool giftHandled_ = false;
    bool buyHandled_ = false;
    int shopTaps_ = 0;
    bool fingerDown_ = false;
    platform::Vec2 fingerAt_{0};
    std::vector<platform::GameObject*> cubes_;  // kept between frames: steering allocates nothing
};

}  // namespace hop
