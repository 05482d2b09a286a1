#pragma once
// The replay options of a game command: --replay reads its file before the run is made (the
// run takes the recorded seed and plays the recorded frames, without a bot), --record-input
// writes one.
#include <string>

#include "app/options.hpp"

namespace app {

// The command word and its arguments ("runner store").
std::string commandWord(const Options& o);
// The command a replay file records: the command word and the options that shape play
// ("runner --level 3"); a replay must be given the same.
std::string recordedCommand(const Options& o);

// Checks the replay options and reads --replay's file into o.replayed; on a fault prints it
// and returns false (the command's exit status is then 2).
bool prepareReplay(Options& o);

}  // namespace app
