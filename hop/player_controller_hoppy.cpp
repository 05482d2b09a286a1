/*
 * Drives one round of the hop game from the ball's side. Gravity is off until startGame; from then
 * on a trigger contact with a cube relaunches the ball, while update slides it, spins it and tests
 * its height. The current gravity is kept in the physics world, not here: controlGravity and land
 * read it back, so launches follow the pull in force. The gameStarted and gameOver flags gate
 * sliding, spin and landings.
 */
#include "hop/player_controller_hoppy.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "hop/hop_sounds.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/saturating.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/physics/physics.hpp"
#include "platform/rendering/screen_capture.hpp"
#include "platform/storage/settings_store.hpp"
#include "skins/models_controller.hpp"

namespace hop {

using platform::Vec3;

void PlayerControllerHoppy::startGame() {
    // A second call must not reach setGravity, or it would put a ramped gravity back to minGravity
    // in mid-round.
    if (gameStarted) return;
    engine().physics().setGravity(Vec3(0, minGravity, 0));
    if (GamePlayUIController* ui = uiController.get()) ui->onGameStarted();
    gameStarted = true;
}

void PlayerControllerHoppy::start() {
    // The ball hangs still until the start control is pressed.
    engine().physics().setGravity(Vec3(0, 0, 0));
    applySelectedSkin();
    // The splash writes the gem count at a first launch; where play starts without it, the
    // key is written now, so that the first gem picked up adds no key in play.
    platform::SettingsStore& prefs = engine().prefs();
    if (!prefs.hasKey("NumberOfPickUps")) prefs.setInt("NumberOfPickUps", 0);
}

// The skin's modelNumber serves as an index into modelsInfo, so a list of 5 takes 0 to 4; a failed
// check logs and leaves the material untouched.
void PlayerControllerHoppy::applySelectedSkin() {
    skins::ModelsController* models = skins::ModelsController::instance.get();
    if (!models || !models->selectedModel) {
        platform::logWarning("PlayerControllerHoppy: no selected ball skin, the ball keeps its material");
        return;
    }
    const int number = models->selectedModel->modelNumber;
    if (number < 0 || static_cast<size_t>(number) >= models->modelsInfo.size()) {
        platform::logWarning("PlayerControllerHoppy: ball skin number " + std::to_string(number) +
                             " is not in the skin list, the ball keeps its material");
        return;
    }
    platform::MeshRenderer* renderer = gameObject().getComponentInChildren<platform::MeshRenderer>(true);
    if (!renderer) {
        platform::logWarning("PlayerControllerHoppy: the ball has no renderer to show its skin");
        return;
    }
    renderer->material.setTexture("_MainTex", models->modelsInfo[static_cast<size_t>(number)].modelTexture);
}

void PlayerControllerHoppy::update() {
    controlSliding();
    controlBallRotation();
    checkGameOver();
}

void PlayerControllerHoppy::controlSliding() {
    if (!gameStarted || gameOver) return;
    platform::Input& input = engine().input();
    platform::Transform& t = transform();
    // A moving finger wins over the axis; a resting one falls through to the keyboard branch. At
    // slidingSpeed 0.03, 10 pixels shift the ball 0.3 units, and a full axis value of 1 gives 0.21
    // per frame.
    if (input.touchCount() > 0 && input.getTouch(0).phase == platform::TouchPhase::Moved) {
        const float dx = input.getTouch(0).deltaPosition.x * slidingSpeed;
        if (dx != 0) t.translate(Vec3(dx, 0, 0), platform::Space::Self);
    } else if (useKeyboard) {
        // Per frame on purpose: the step does not depend on the frame time.
        const float dx = input.getAxis("Horizontal") * slidingSpeed * 7;
        if (dx != 0) t.translate(Vec3(dx, 0, 0), platform::Space::World);
    }
    // Read back after either kind of move, so both obey the same limit.
    Vec3 p = t.position();
    const float clamped = std::min(std::max(p.x, -xPosLimit), xPosLimit);
    if (clamped != p.x) {
        p.x = clamped;
        t.setPosition(p);
    }
}

void PlayerControllerHoppy::controlBallRotation() {
    if (!gameStarted || gameOver) return;
    // 500 degrees per second about the world x axis, the top rolling forward.
    transform().rotate(Vec3(1, 0, 0), 500 * engine().time().deltaTime, platform::Space::World);
}

void PlayerControllerHoppy::checkGameOver() {
    // The flag makes the rest run once, although the ball may keep updating until the delayed
    // destroy removes it.
    if (gameOver || !(transform().position().y < 0)) return;
    platform::Engine& e = engine();
    platform::captureScreenshot(e, "screenshot.png");
    if (auto* body = gameObject().getComponent<platform::Rigidbody>()) body->setVelocity(Vec3(0));
    e.physics().setGravity(Vec3(0, maxGravity - 50, 0));
    if (GamePlayUIController* ui = uiController.get()) ui->onGameOver();
    HopSounds::playInScene(e, HopSound::Fall);
    gameOver = true;
    e.destroy(&gameObject(), 1.0f);
}

void PlayerControllerHoppy::controlGravity() {
    const float g = engine().physics().gravity().y;
    // The test for a positive score keeps the first landing, at score 0, from stepping. The bound
    // is strict: from -35 in steps of 10, scores 10 to 40 lead to -75, and at 50 the next value,
    // -85, is refused.
    if (score > 0 && gravityRate != 0 && score % gravityRate == 0 && g - gravityStep > maxGravity)
        engine().physics().setGravity(Vec3(0, g - gravityStep, 0));
}

void PlayerControllerHoppy::onTriggerEnter(platform::Collider& other) {
    platform::GameObject& o = other.gameObject();
    if (o.compareTag("cube") && gameStarted && !gameOver) land(o);
    if (o.compareTag("Pick Up")) pickUpGem(o);
}

void PlayerControllerHoppy::land(platform::GameObject& cube) {
    ++score;
    if (GamePlayUIController* ui = uiController.get()) {
        ui->score = score;
        ui->updateScoreUITexts();
    }
    // The ramp steps before the launch velocity is worked out below, so this hop already fits the
    // new gravity.
    controlGravity();
    HopSounds::playInScene(engine(), HopSound::Landing);

    // Sit on top of the cube (its centre is at y = 0), on its z.
    platform::Transform& t = transform();
    const platform::Collider* cubeCollider = cube.getComponent<platform::Collider>();
    const platform::Collider* ballCollider = gameObject().getComponent<platform::Collider>();
    const float cubeHeight = cubeCollider ? cubeCollider->bounds().size().y : 0.0f;
    const float ballHeight = ballCollider ? ballCollider->bounds().size().y : 0.0f;
    const Vec3 p = t.position();
    // Half of each height gives the resting centre: heights 1 and 0.5 put the ball at y 0.75.
    // Taking the cube's z keeps landing errors from adding up over hops.
    t.setPosition(Vec3(p.x, (cubeHeight + ballHeight) * 0.5f, cube.transform().position().z));

    if (platform::GameObject* mark = cube.transform().child(0)) mark->setActive(true);

    // A hop of flight time T rises jumpHeight and covers jumpDistance under gravity g.
    const float g = glm::length(engine().physics().gravity());
    if (!(g > 0)) {
        platform::logWarning("PlayerControllerHoppy: the world gravity is zero, the ball cannot hop");
        return;
    }
    // The rise is g * T * T / 8, solved for T. With g 35 and height 2, T is about 0.676, the
    // upward speed 11.8 and the forward speed 5.9; stronger gravity shortens T but keeps height
    // and distance.
    const float flightTime = std::sqrt(8 * jumpHeight / g);
    if (auto* body = gameObject().getComponent<platform::Rigidbody>())
        body->setVelocity(Vec3(0, g * flightTime * 0.5f, jumpDistance / flightTime));
}

void PlayerControllerHoppy::pickUpGem(platform::GameObject& gem) {
    platform::Engine& e = engine();
    gem.setActive(false);
    // The saturating add keeps a full counter at its maximum instead of overflowing.
    e.prefs().setInt("NumberOfPickUps", platform::addSaturating(e.prefs().getInt("NumberOfPickUps", 0), 1));
    if (GamePlayUIController* ui = uiController.get()) ui->updateNumberOfGemsUITexts();
    HopSounds::playInScene(e, HopSound::Gem);
    if (platform::GameObject* effect = gemsExplosion.get()) {
        // The effect takes x and z from the ball, but height and rotation from its template.
        const Vec3 ball = transform().position();
        const platform::Transform& et = effect->transform();
        platform::GameObject& spawned =
            e.instantiate(*effect, Vec3(ball.x, et.position().y, ball.z), et.rotation());
        e.destroy(&spawned, 1.0f);
    }
}

}  // namespace hop
