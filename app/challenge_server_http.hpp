#pragma once
// The parts of the challenge server's HTTP handling that need no socket: conditional
// requests and request targets written into a log line.
#include <string>
#include <string_view>

namespace app {

// Whether an If-None-Match value names the current document, whose strong validator is
// `etag` (quoted, as the ETag header carries it): "*" matches, and so does any tag of a
// comma-separated list that equals `etag` by weak comparison (a W/ prefix on either side
// is ignored). Malformed members match nothing.
bool ifNoneMatchHits(std::string_view ifNoneMatch, std::string_view etag);

// A request target as it may stand in a log line: never decoded, and every byte outside
// printable ASCII written as %XX, so the text can neither start a line nor drive a
// terminal; an escape such as %0A stays visible as the client sent it.
std::string printableTarget(std::string_view target);

}  // namespace app
