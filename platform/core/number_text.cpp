/*
 * Turns numbers into text and back through the C library's printf and strto calls. The shortest
 * forms are found by trial: print with one more digit each round, read the text back, and stop at
 * the first that gives the same value. Plain notation is tried first, exponent notation after it.
 */
#include "platform/core/number_text.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

void appendInteger(std::string& text, long long value) {
    // The longest value takes 20 characters, a sign and 19 digits, so the conversion cannot run
    // out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

std::string formatDouble(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[64];
    const double magnitude = std::fabs(value);
    // Outside this range plain notation would be long: 1e20 skips it and comes out below as
    // "1e+20".
    if (magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15)) {
        // Plain notation with the fewest decimals that read back exactly.
        for (int decimals = 0; decimals <= 20; ++decimals) {
            std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
            if (std::strtod(buf, nullptr) == value) return buf;
        }
    }
    // Seventeen significant digits identify any double, so the buffer holds an exact text when the
    // loop ends.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

std::string formatFloat(float value) {
    if (!std::isfinite(value)) return formatDouble(value);
    char buf[64];
    const float magnitude = std::fabs(value);
    if (magnitude == 0 || (magnitude >= 1e-5f && magnitude < 1e7f)) {
        for (int decimals = 0; decimals <= 12; ++decimals) {
            std::snprintf(buf, sizeof buf, "%.*f", decimals, double(value));
            // Reading back as a float is what keeps 0.1f at "0.1"; compared as doubles the two
            // would differ.
            if (std::strtof(buf, nullptr) == value) return buf;
        }
    }
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, double(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

std::string formatFixed(double value, int decimals) {
    // Room for the largest double: 309 digits, a sign, the point, 17 decimals and the terminator
    // make 329.
    char buf[352];
    std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals > 17 ? 17 : decimals, value);
    return buf;
}

std::optional<double> parseDouble(std::string_view text) {
    // strtod by itself would also take leading spaces, hexadecimal, "inf" and "nan"; none of them
    // passes this character check.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    // The end check refuses leftovers, such as the "-2" of "1.5-2"; the range checks refuse
    // "1e999".
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace platform
