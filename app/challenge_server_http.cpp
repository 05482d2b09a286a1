/*
 * Matches a conditional request against the current document's tag and makes a request target fit
 * for a log line. Matching cuts the header value at commas outside quotes, trims each piece, and
 * compares its quoted tag with the current one. No state is kept between calls.
 */
#include "app/challenge_server_http.hpp"

namespace app {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The opaque tag (quotes included) of an entity tag, or "" when it is not one.
std::string_view opaqueTag(std::string_view tag) {
    if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
    // The length test matters: a lone quote is both front and back.
    if (tag.size() < 2 || tag.front() != '"' || tag.back() != '"') return {};
    if (tag.substr(1, tag.size() - 2).find('"') != std::string_view::npos) return {};
    return tag;
}

}  // namespace

bool ifNoneMatchHits(std::string_view ifNoneMatch, std::string_view etag) {
    const std::string_view current = opaqueTag(etag);
    if (trimmed(ifNoneMatch) == "*") return true;
    // Members are separated by commas outside quotes (a tag may hold a comma).
    std::size_t start = 0;
    bool quoted = false;
    // Runs one step past the end so that the last member, which no comma follows, is compared too.
    // `"a,b", W/"c"` yields `"a,b"` and `W/"c"`.
    for (std::size_t i = 0; i <= ifNoneMatch.size(); ++i) {
        if (i < ifNoneMatch.size()) {
            if (ifNoneMatch[i] == '"') quoted = !quoted;
            if (quoted || ifNoneMatch[i] != ',') continue;
        }
        const std::string_view tag = opaqueTag(trimmed(ifNoneMatch.substr(start, i - start)));
        // A malformed member and a malformed etag both come out empty; without the first test they
        // would match.
        if (!tag.empty() && tag == current) return true;
        start = i + 1;
    }
    return false;
}

std::string printableTarget(std::string_view target) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(target.size());
    for (const char ch : target) {
        // A plain char may be negative for bytes from 0x80 up, which would spoil the range test
        // and the index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7f) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace app
