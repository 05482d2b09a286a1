#include "retention/ui/ui_find.hpp"

#include <charconv>

namespace retention::UI {

std::string shortFloat(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

}  // namespace retention::UI
