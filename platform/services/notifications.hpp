#pragma once
// Local notifications: messages the device shows at a later time, even when the game is closed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

class Engine;

struct NotificationParams {
    int identifier = 0;  // a later notification with the same identifier replaces it
    int64_t delaySeconds = 0;
    std::string title, message, ticker;
    bool sound = true, vibrate = true, lights = true;
    std::string smallIcon;
    Color smallIconColor;
    std::string largeIcon;
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void send(const NotificationParams& params) = 0;
};

// Keeps scheduled notifications in memory, each due at local-clock seconds
// (engine.clock().nowSeconds() + delay, a negative delay counting as 0); the front-end
// asks for the due ones and shows them as a banner.
class ScheduledNotifications final : public LocalNotifications {
public:
    struct Scheduled {
        NotificationParams params;
        int64_t dueSeconds;
    };

    explicit ScheduledNotifications(Engine& engine) : engine_(engine) {}
    void send(const NotificationParams& params) override;

    // Removes and returns the notifications due at nowSeconds, earliest first
    // (equal times in the order they were sent).
    std::vector<NotificationParams> due(int64_t nowSeconds);
    // Still waiting, in the order they were sent.
    const std::vector<Scheduled>& pending() const { return pending_; }

private:
    Engine& engine_;
    std::vector<Scheduled> pending_;
};

}  // namespace platform
