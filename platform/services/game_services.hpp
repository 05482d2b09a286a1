#pragma once
// Player accounts and achievements on a game-services platform.
#include <functional>
#include <map>
#include <string>
#include <string_view>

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

// Keeps everything in memory: signing in always succeeds; progress never goes down and is
// clamped to 0..100; reports before signing in, with an empty id or a non-number fail.
// Callbacks run at the end of the current frame.
class LocalGameServices final : public GameServices {
public:
    explicit LocalGameServices(Engine& engine) : engine_(engine) {}
    void signIn(std::function<void(bool)> done) override;
    bool isSignedIn() const override { return signedIn_; }
    void reportProgress(std::string_view achievementId, double progress, std::function<void(bool)> done) override;
    void showAchievements() override;

    // Recorded progress of the achievement (0 when never reported).
    double progress(std::string_view achievementId) const;

private:
    void later(std::function<void(bool)> done, bool result);
    Engine& engine_;
    bool signedIn_ = false;
    std::map<std::string, double, std::less<>> progress_;
};

}  // namespace platform
