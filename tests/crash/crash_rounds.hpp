#pragma once
// What one round of the crash writer leaves in a data folder, and how a folder is judged after a kill.
//
// Round n sets the settings store's round keys and the runner's coin record, then rewrites the skin save file and
// every retention file, each with content that names n. The writer reports a round once all of it is written and the
// frame that set the settings has committed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace crashtest {

// Writes round n through the game's own writers into the engine's data folder (the settings take effect when the
// engine's frame ends).
void writeRound(platform::Engine& engine, std::int64_t n);

// The problems found in a folder freshly launched by `engine` when `confirmed` was the last round reported (0: none
// yet, so every value may still be missing): each value and file must be round `confirmed` or the round after it,
// whole, and readable; the settings of one frame come from one round; no temporary or set-aside file is there.
std::vector<std::string> checkFolder(platform::Engine& engine, std::int64_t confirmed);

// The files a round writes, by name in the data folder.
std::vector<std::string> roundFileNames();

}  // namespace crashtest
