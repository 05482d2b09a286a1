#pragma once
// Word wrapping for overlay texts: breaks a text into lines no wider than a width, at spaces
// where it can and inside a word (at a '/' or between characters) only when one word alone is
// too wide, so a long file path still fits.
#include <functional>
#include <string>
#include <string_view>

namespace frontend {

// Joins the lines with '\n'. `measure` gives the drawn width of a piece of text.
std::string wrapText(std::string_view text, float maxWidth, const std::function<float(std::string_view)>& measure);

}  // namespace frontend
