#pragma once
// Player accounts and achievements on a game-services platform.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

class GameServices {
public:
    virtual ~GameServices() = default;
    // Signs the player in; done(true) on success. done is called later, never inside the call.
    virtual void signIn(std::function<void(bool)> done) = 0;
    virtual bool isSignedIn() const = 0;
    // Reports progress (0..100) of an achievement; done(true) when it was accepted.
    // done is called later, never inside the call.
    virtual void reportProgress(std::string_view achievementId, double progress, std::function<void(bool)> done) = 0;
    // Opens the platform's achievements list.
    virtual void showAchievements() = 0;
};

// An achievement as the local game services know it.
struct AchievementProgress {
    std::string achievementId;
    double progress = 0;  // 0..100
};

// Game services on this device. Signing in succeeds (the signed-in state lasts for the run);
// an accepted report is kept in the settings store, so progress survives restarts, and is
// confirmed on a later frame than the one it was made in. Progress never goes down and is
// clamped to 0..100; reports before signing in, with an empty id or a non-number fail.
// Switches make sign-in or reports fail, to play the offline path. Callbacks run at the end of
// the first frame that starts after the call.
class LocalGameServices final : public GameServices {
public:
    explicit LocalGameServices(Engine& engine) : engine_(engine) {}
    void signIn(std::function<void(bool)> done) override;
    bool isSignedIn() const override { return signedIn_; }
    void reportProgress(std::string_view achievementId, double progress, std::function<void(bool)> done) override;
    // Logs the list and opens the achievements screen (see openScreen).
    void showAchievements() override;

    // Recorded progress of the achievement (0 when never reported).
    double progress(std::string_view achievementId) const;
    // Every recorded achievement, by id.
    std::vector<AchievementProgress> achievements() const;

    void setSignInFails(bool fails) { signInFails_ = fails; }
    void setReportsFail(bool fail) { reportsFail_ = fail; }
    void signOut() { signedIn_ = false; }

    // Shows the list on screen; set by the engine (which owns the UI). Empty: the log only.
    std::function<void(const std::vector<AchievementProgress>&)> openScreen;

    // The settings-store key of an achievement's progress.
    static std::string progressKey(std::string_view achievementId);

private:
    void later(std::function<void(bool)> done, bool result);
    Engine& engine_;
    bool signedIn_ = false;
    bool signInFails_ = false;
    bool reportsFail_ = false;
};

}  // namespace platform
