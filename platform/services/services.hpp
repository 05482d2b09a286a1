#pragma once
// Platform services behind small interfaces, held by the engine (engine().services()).
// installLocalServices fills every slot with the local stand-ins; tests replace a slot by
// assigning a fake (see platform/fakes/). A slot may be empty: callers check before use.
#include <memory>

#include "platform/services/ads.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/game_services.hpp"
#include "platform/services/http_client.hpp"
#include "platform/services/notifications.hpp"
#include "platform/services/share_sheet.hpp"
#include "platform/services/url_opener.hpp"

namespace platform {

class Engine;

struct Services {
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<RewardedAds> ads;
    std::unique_ptr<GameServices> gameServices;
    std::unique_ptr<ShareSheet> shareSheet;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<LocalNotifications> notifications;
    std::unique_ptr<HttpClient> http;  // pumped by the engine once per frame, before the per-frame hooks
};

// Replaces every service with its local implementation (SilentAudio, LocalRewardedAds,
// LocalGameServices, LocalShareSheet, LocalUrlOpener, ScheduledNotifications, CurlHttpClient), bound to the engine.
void installLocalServices(Services& services, Engine& engine);

}  // namespace platform
