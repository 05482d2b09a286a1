/*
 * Fills each slot of a Services struct with a new local object, destroying what the slot held
 * before; the engine must outlive them, since some keep a reference to it.
 */
#include "platform/services/services.hpp"

namespace platform {

void installLocalServices(Services& services, Engine& engine) {
    services.audio = std::make_unique<SilentAudio>(engine);
    services.ads = std::make_unique<LocalRewardedAds>(engine);
    services.gameServices = std::make_unique<LocalGameServices>(engine);
    services.shareSheet = std::make_unique<LocalShareSheet>(engine);
    services.urlOpener = std::make_unique<LocalUrlOpener>();
    services.notifications = std::make_unique<ScheduledNotifications>(engine);
    services.http = makePlatformHttpClient();
}

}  // namespace platform
