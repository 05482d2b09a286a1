#pragma once
// Cannon names: cannon N is named "Buyable_" followed by N in decimal without leading zeros.
#include <optional>
#include <string>
#include <string_view>

namespace store {

// N for a name "Buyable_N" with N from 0 to 110; nothing for any other text.
std::optional<int> cannonNumberFromName(std::string_view name);
std::string cannonName(int number);

}  // namespace store
