#pragma once
// RunnerViewFit: keeps the runner's course readable on any screen shape. A fixed stretch of
// course ahead of the player (and a little behind) always fits across the camera's view. A
// sideways screen shows more than that with the scene's own camera; an upright one gets a
// wider field of view, up to maxFieldOfView, and beyond that the camera steps back: the view
// widens, it is never cropped. Runs on creation and after every frame's movement, so a window
// that turns or resizes is followed at once.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Camera;
}
namespace runner {
class GameSceneManager;
}

namespace scenes {

class RunnerViewFit : public platform::Behaviour<RunnerViewFit> {
public:
    platform::Ref<runner::GameSceneManager> manager;  // its camera offsets are set here
    platform::Ref<platform::Camera> camera;
    float aheadVisible = 20;   // course ahead of the player's centre that must show, world units
    float behindVisible = 3;   // and behind it
    float fieldOfView = 55;    // the scene's vertical field of view, degrees
    float maxFieldOfView = 90;
    float lead = 7;            // the scene's camera x offset from the player
    float distance = 20;       // the scene's camera distance from the player (along -z)
    float startDistance = 16;  // the waiting camera's distance from the course

    // Camera settings for a screen of this aspect (width / height).
    struct Fit {
        float fieldOfView, distance, lead;
    };
    Fit fitFor(float aspect) const;

    void awake() override { apply(); }
    void lateUpdate() override { apply(); }

private:
    void apply();
};

}  // namespace scenes
