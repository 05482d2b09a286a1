#pragma once
// The ball of the hop game: waits until the start, then hops from cube to cube with a
// velocity worked out from the world gravity, slides sideways under the finger or the
// horizontal axis, spins, collects gems, steps the gravity up every few points and ends
// the game when it falls below height 0.
#include "hop/game_play_ui_controller.hpp"
#include "platform/core/engine.hpp"

namespace platform {
class Collider;
}

namespace hop {

class PlayerControllerHoppy : public platform::Behaviour<PlayerControllerHoppy> {
public:
    platform::Ref<platform::GameObject> gemsExplosion;  // template spawned where a gem is taken
    float slidingSpeed = 0.03f;  // world units per pixel of finger movement
    float xPosLimit = 5;         // the ball's x stays within +-xPosLimit
    float jumpDistance = 4;      // z distance of one hop
    float jumpHeight = 2;        // apex of a hop above its launch point
    float minGravity = -35;      // world gravity y at the start
    float maxGravity = -85;      // the ramp never reaches or passes this
    int gravityRate = 10;        // the ramp steps at every positive multiple of this score
    int gravityStep = 10;        // subtracted from gravity y at each ramp step
    bool gameStarted = false;
    bool gameOver = false;
    bool useKeyboard = true;  // the "Horizontal" axis may slide the ball
    int score = -1;           // the first landing (on the starting cube) makes it 0
    platform::Ref<GamePlayUIController> uiController;

    // Bound to the start control. Sets the world gravity to (0, minGravity, 0), tells the
    // screen and marks the game started; does nothing the second time.
    void startGame();

    // First frame: zero gravity (the ball hangs still) and the selected skin's texture.
    void start() override;
    // Every frame: sliding, spin, game-over test.
    void update() override;
    // Landings on "cube" objects while running; gems ("Pick Up") at any time.
    void onTriggerEnter(platform::Collider& other) override;

    // Steps of the frame and of a landing (public for tests).
    void controlSliding();
    void controlBallRotation();
    void checkGameOver();
    void controlGravity();

private:
    void land(platform::GameObject& cube);
    void pickUpGem(platform::GameObject& gem);
    void applySelectedSkin();
};

}  // namespace hop
