#pragma once
// Floating-point numbers as text and back, the same on every target: the C locale is never
// changed by this program, and not every standard library has the floating-point forms of
// to_chars and from_chars.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The shortest text that reads back as exactly `value` ("0.5", "1e+20"); "nan" or "inf" when
// the value is not finite.
std::string formatDouble(double value);
// The same for a float: the shortest text that reads back as exactly that float ("0.1").
std::string formatFloat(float value);
// `value` rounded to `decimals` digits after the point ("12", "3.14").
std::string formatFixed(double value, int decimals);
// Appends the decimal digits of `value` ("-12") to `text`: a text with room for them (a label
// reserved at its scene's start) grows nothing.
void appendInteger(std::string& text, long long value);
// A number in plain decimal notation (digits, one optional sign, point and exponent), the whole
// text; nothing for anything else (hexadecimal, "inf", "nan", spaces, out of range).
std::optional<double> parseDouble(std::string_view text);

}  // namespace platform
