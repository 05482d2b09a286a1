/*
 * Holds the camera at a start pose, then eases it to a play pose once a static flag is set. All
 * instances share that flag and start() clears it, so StartGame() has to come after start() to
 * take effect.
 */
#include "scenery/game_init.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/rendering/camera.hpp"

namespace scenery {

void Game_Init::start() { gameStarted = false; }

void Game_Init::StartGame() { gameStarted = true; }

void Game_Init::update() {
    platform::GameObject* c = cam.get();
    if (!c) return;
    platform::Camera* camera = c->getComponent<platform::Camera>();
    if (!gameStarted) {
        c->transform().setPosition({OffSetX, OffSetY, OffSetZ});
        if (camera) camera->orthographicSize = kStartSize;
        return;
    }
    const float dt = engine().time().deltaTime;
    // The clamp stops a long frame from overshooting: at Speed 1, a 0.1 s frame covers a tenth of
    // the remaining way and a 2 s frame all of it.
    const float t = std::clamp(Speed * dt, 0.0f, 1.0f);
    const platform::Vec3 from = c->transform().position();
    c->transform().setPosition(from + (platform::Vec3(camOffSetX, camOffSetY, camOffSetZ) - from) * t);
    if (camera) {
        const float s = std::clamp(5 * dt, 0.0f, 1.0f);
        camera->orthographicSize += (kPlaySize - camera->orthographicSize) * s;
    }
}

}  // namespace scenery
