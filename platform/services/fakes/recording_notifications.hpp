#pragma once
// Test double for local notifications: records every notification sent.
#include <vector>

#include "platform/services/notifications.hpp"

namespace platform {

class RecordingNotifications final : public LocalNotifications {
public:
    std::vector<NotificationParams> sent;
    void send(const NotificationParams& params) override { sent.push_back(params); }
};

}  // namespace platform
