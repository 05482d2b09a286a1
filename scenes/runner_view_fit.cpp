#include "scenes/runner_view_fit.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/ui/screen.hpp"
#include "runner/game_scene_manager.hpp"

namespace scenes {

namespace {
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
constexpr float kMargin = 0.5f;  // the player's radius, so the whole ball shows
}  // namespace

RunnerViewFit::Fit RunnerViewFit::fitFor(float aspect) const {
    aspect = std::max(aspect, 0.1f);
    const float needed = (aheadVisible + behindVisible) / 2 + kMargin;  // half the width to show
    const float centred = (aheadVisible - behindVisible) / 2;           // lead that centres it
    const float halfWidth = distance * std::tan(fieldOfView * kRadiansPerDegree / 2) * aspect;
    if (halfWidth >= needed) {
        // Room to spare: keep the scene's lead as far as it leaves both ends in view.
        const float lo = aheadVisible + kMargin - halfWidth, hi = halfWidth - behindVisible - kMargin;
        return {fieldOfView, distance, std::clamp(lead, lo, hi)};
    }
    const float tanHalf = needed / (distance * aspect);
    const float fov = 2 * std::atan(tanHalf) / kRadiansPerDegree;
    if (fov <= maxFieldOfView) return {fov, distance, centred};
    const float farther = needed / (std::tan(maxFieldOfView * kRadiansPerDegree / 2) * aspect);
    return {maxFieldOfView, farther, centred};
}

void RunnerViewFit::apply() {
    const platform::Screen& screen = engine().screen();
    if (screen.width <= 0 || screen.height <= 0) return;
    const Fit fit = fitFor(float(screen.width) / float(screen.height));
    if (platform::Camera* cam = camera.get()) cam->fieldOfView = fit.fieldOfView;
    if (runner::GameSceneManager* gsm = manager.get()) {
        gsm->xPlayerCamOffset = fit.lead;
        gsm->zPlayerCamOffset = -fit.distance;
        gsm->OffSetZ = -startDistance * fit.distance / distance;
    }
}

}  // namespace scenes
