#pragma once
// The cannon store scene "CannonStore": the card strip of the 111 cannons, the coin counter, the
// not-enough-coins panel and the equipped-cannon panel; its back button loads scene 0 (the
// runner's main menu).
#include <string_view>

namespace platform {
class Engine;
}

namespace scenes {

inline constexpr std::string_view kStoreScene = "CannonStore";

// Builds the store's objects into the running scene (the runner's build list holds it).
void buildStore(platform::Engine& engine);

}  // namespace scenes
