/*
 * Fills lines greedily, adding a word while the joined text still measures within the width, and
 * cuts a word too wide for a line of its own into pieces, the last of which stays open for
 * following words.
 */
#include "frontend/text_wrap.hpp"

#include <vector>

namespace frontend {

namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of `word` that fits (at least one whole character), preferring to end
// just after a '/'.
size_t fittingPrefix(std::string_view word, float maxWidth, const std::function<float(std::string_view)>& measure) {
    size_t best = 0, slash = 0;
    for (size_t i = 1; i <= word.size(); ++i) {
        // Ends a piece only where the next byte starts a character, so UTF-8 sequences stay whole.
        if (i < word.size() && continuationByte(word[i])) continue;
        // The first character is taken unmeasured, so the piece is not empty even when nothing
        // fits.
        if (best > 0 && measure(word.substr(0, i)) > maxWidth) break;
        best = i;
        if (word[i - 1] == '/') slash = i;
    }
    // At one unit per character and a width of 5, "ab/cdef" is cut into "ab/" and "cdef", not
    // after the fifth character.
    return slash > 0 && best < word.size() ? slash : best;
}

}  // namespace

std::string wrapText(std::string_view text, float maxWidth, const std::function<float(std::string_view)>& measure) {
    std::string out, line;
    auto flush = [&] {
        if (!out.empty()) out += '\n';
        out += line;
        line.clear();
    };
    size_t at = 0;
    while (at < text.size()) {
        const size_t space = text.find(' ', at);
        std::string_view word = text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
        at = space == std::string_view::npos ? text.size() : space + 1;
        // Adjacent spaces give an empty word; skipping it collapses the run.
        if (word.empty()) continue;
        const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (measure(joined) <= maxWidth) {
            line = joined;
            continue;
        }
        if (!line.empty()) flush();
        while (measure(word) > maxWidth) {
            const size_t n = fittingPrefix(word, maxWidth, measure);
            line.assign(word.substr(0, n));
            flush();
            word.remove_prefix(n);
        }
        line.assign(word);
    }
    if (!line.empty() || out.empty()) flush();
    return out;
}

}  // namespace frontend
