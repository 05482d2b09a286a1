/*
 * Keeps achievement progress as text in the settings store, one key per achievement under a common
 * prefix, and answers requests through the engine's end-of-frame queue. reportProgress() stores a
 * value only after its checks pass, and progress() and achievements() read the same keys back. The
 * signed-in state and the failure switches live in memory only.
 */
#include "platform/services/game_services.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/core/number_text.hpp"

namespace platform {

namespace {

constexpr std::string_view kProgressPrefix = "GameServices.progress.";

std::string formatPercent(double value) {
    return std::isfinite(value) ? formatDouble(value) : "0";
}

// Text that parseDouble() rejects counts as 0, and a stored 250 comes back as 100.
double parsePercent(const std::string& text) {
    const std::optional<double> v = parseDouble(text);
    return v ? std::clamp(*v, 0.0, 100.0) : 0.0;
}

}  // namespace

std::string LocalGameServices::progressKey(std::string_view achievementId) {
    return std::string(kProgressPrefix) + std::string(achievementId);
}

namespace {
// Runs at the end of a frame; a call made during a frame hears back at the end of the next one.
struct LaterCall {
    Engine* engine;
    decltype(Time::frameCount) frame;
    std::function<void(bool)> done;
    bool result;
    void operator()() {
        // Queued in frame 7, the call queues itself again if it runs while frameCount is still 7;
        // a run that finds 8 calls done.
        if (engine->time().frameCount == frame) {
            Engine* e = engine;
            e->atEndOfFrame(std::move(*this));
            return;
        }
        done(result);
    }
};
}  // namespace

void LocalGameServices::later(std::function<void(bool)> done, bool result) {
    // With no callback nothing is queued, which also keeps LaterCall from invoking an empty
    // function.
    if (!done) return;
    engine_.atEndOfFrame(LaterCall{&engine_, engine_.time().frameCount, std::move(done), result});
}

void LocalGameServices::signIn(std::function<void(bool)> done) {
    // A failed sign-in leaves signedIn_ as it was, so a player already signed in stays so.
    if (signInFails_) {
        logWarning("Game services: sign-in failed (local services set to fail)");
        later(std::move(done), false);
        return;
    }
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
    // NaN compares false with both bounds and would come out of the clamp below as NaN, so it has
    // to be refused here.
    if (id.empty() || !std::isfinite(value)) {
        logError("Game services: bad progress report for \"" + id + "\"");
        later(std::move(done), false);
        return;
    }
    if (reportsFail_) {
        logWarning("Game services: progress for \"" + id + "\" not accepted (local services set to fail)");
        later(std::move(done), false);
        return;
    }
    // With 60 stored, a report of 40 keeps 60 and one of 130 stores 100; both are confirmed with
    // true.
    const double kept = std::max(progress(id), std::clamp(value, 0.0, 100.0));
    engine_.prefs().setString(progressKey(id), formatPercent(kept));
    log("Game services: achievement \"" + id + "\" at " + formatPercent(kept) + "%");
    later(std::move(done), true);
}

void LocalGameServices::showAchievements() {
    const std::vector<AchievementProgress> list = achievements();
    log("Game services: " + std::to_string(list.size()) + " achievement(s) with progress");
    for (const AchievementProgress& a : list) log("  " + a.achievementId + ": " + formatPercent(a.progress) + "%");
    if (openScreen) openScreen(list);
}

double LocalGameServices::progress(std::string_view achievementId) const {
    const std::string key = progressKey(achievementId);
    return engine_.prefs().hasKey(key) ? parsePercent(engine_.prefs().getString(key)) : 0.0;
}

std::vector<AchievementProgress> LocalGameServices::achievements() const {
    std::vector<AchievementProgress> out;
    // Skips entries of other types and a key that is the bare prefix with no id after it.
    for (const SettingsStore::Entry& e : engine_.prefs().entries())
        if (e.type == SettingsStore::Type::String && e.key.starts_with(kProgressPrefix) && e.key.size() > kProgressPrefix.size())
            out.push_back({e.key.substr(kProgressPrefix.size()), parsePercent(e.stringValue)});
    return out;  // the store lists keys in byte order, so by id
}

}  // namespace platform
