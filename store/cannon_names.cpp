/*
 * Converts between cannon numbers and names, accepting only the exact spelling that cannonName()
 * produces for a number in range.
 */
#include "store/cannon_names.hpp"

#include "runner/game_manager.hpp"

namespace store {

std::optional<int> cannonNumberFromName(std::string_view name) {
    constexpr std::string_view prefix = "Buyable_";
    if (!name.starts_with(prefix)) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    // At most three digits keeps n at 999 or less, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    // "Buyable_0" passes, "Buyable_07" does not.
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n >= runner::GameManager::kCannonCount) return std::nullopt;
    return n;
}

std::string cannonName(int number) { return "Buyable_" + std::to_string(number); }

}  // namespace store
