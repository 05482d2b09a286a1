#include "platform/services/game_services.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace platform {

void LocalGameServices::later(std::function<void(bool)> done, bool result) {
    if (!done) return;
    engine_.atEndOfFrame([done = std::move(done), result] { done(result); });
}

void LocalGameServices::signIn(std::function<void(bool)> done) {
    if (!signedIn_) log("Game services: signed in (local)");
    signedIn_ = true;
    later(std::move(done), true);
}

void LocalGameServices::reportProgress(std::string_view achievementId, double value, std::function<void(bool)> done) {
    const std::string id(achievementId);
    if (!signedIn_) {
        logWarning("Game services: progress for \"" + id + "\" reported before signing in");
        later(std::move(done), false);
        return;
    }
    if (id.empty() || !std::isfinite(value)) {
        logError("Game services: bad progress report for \"" + id + "\"");
        later(std::move(done), false);
        return;
    }
    value = std::clamp(value, 0.0, 100.0);
    auto [it, added] = progress_.try_emplace(id, value);
    if (!added) it->second = std::max(it->second, value);
    log("Game services: achievement \"" + id + "\" at " + std::to_string(it->second) + "%");
    later(std::move(done), true);
}

void LocalGameServices::showAchievements() {
    log("Game services: " + std::to_string(progress_.size()) + " achievement(s) with progress");
    for (const auto& [id, value] : progress_) log("  " + id + ": " + std::to_string(value) + "%");
}

double LocalGameServices::progress(std::string_view achievementId) const {
    auto it = progress_.find(achievementId);
    return it != progress_.end() ? it->second : 0.0;
}

}  // namespace platform
