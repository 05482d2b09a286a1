#pragma once
// Values fixed when the game is built.
#include <string>
#include <string_view>

namespace build {

// The app's package identifier, used in store links.
std::string_view packageId();
// Display name of the script library recorded in the skin save file.
std::string_view libraryName();
// "market://details?id=" followed by the package identifier.
std::string storeLink();

}  // namespace build
