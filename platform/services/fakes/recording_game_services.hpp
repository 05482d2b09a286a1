/*
 * Stands in for game services by queuing a closure for each sign-in and progress report. The
 * outcome is read from the switches when the call is made, so changing them before
 * completePending() does not affect requests already waiting. A successful sign-in sets signedIn_
 * only when its closure runs, while setSignedIn() changes it at once.
 */
#pragma once
// Test double for game services: records calls; callbacks wait until completePending().
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/game_services.hpp"

namespace platform {

class RecordingGameServices final : public GameServices {
public:
    struct Report {
        std::string achievementId;
        double progress;
    };
    bool signInSucceeds = true;
    bool reportsSucceed = true;
    int signInCalls = 0;
    int showAchievementsCalls = 0;
    std::vector<Report> reports;

    void signIn(std::function<void(bool)> done) override {
        ++signInCalls;
        const bool ok = signInSucceeds;
        pending_.push_back([this, ok, done = std::move(done)] {
            if (ok) signedIn_ = true;
            if (done) done(ok);
        });
    }
    bool isSignedIn() const override { return signedIn_; }
    void reportProgress(std::string_view achievementId, double progress, std::function<void(bool)> done) override {
        reports.push_back({std::string(achievementId), progress});
        const bool ok = reportsSucceed;
        pending_.push_back([ok, done = std::move(done)] {
            if (done) done(ok);
        });
    }
    void showAchievements() override { ++showAchievementsCalls; }

    void setSignedIn(bool on) { signedIn_ = on; }
    size_t pendingCount() const { return pending_.size(); }
    // Runs the waiting callbacks in call order (ones added meanwhile wait for the next call).
    void completePending() {
        // The queue is emptied first so that a callback may call signIn() or reportProgress(): the
        // push lands in pending_, not in the vector being iterated.
        auto calls = std::exchange(pending_, {});
        for (auto& c : calls) c();
    }

private:
    bool signedIn_ = false;
    std::vector<std::function<void()>> pending_;
};

}  // namespace platform
