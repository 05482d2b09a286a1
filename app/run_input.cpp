/*
 * Settles a game command's replay options before anything is run. The recorded command is kept as
 * plain text, built by commandWord and extended by recordedCommand, and prepareReplay accepts a
 * file only if its text equals the one built from the current options. On success the options
 * themselves are changed, so code that reads the seed or the length of the run must come after
 * prepareReplay.
 */
#include "app/run_input.hpp"

#include <iostream>

#include "platform/core/input_recording.hpp"
#include "platform/core/log.hpp"

namespace app {

std::string commandWord(const Options& o) {
    std::string out = o.command.empty() ? "hop" : o.command;
    for (const std::string& a : o.arguments) out += " " + a;
    return out;
}

// The order and spelling here are part of the replay format, since the texts are compared whole:
// changing either makes existing recordings fail to match. Levels 1 to 5 with the shop give
// "runner --levels 1..5 --shop".
std::string recordedCommand(const Options& o) {
    std::string out = commandWord(o);
    if (o.level) out += " --level " + std::to_string(*o.level);
    if (o.endless) out += " --endless";
    if (o.levels) out += " --levels " + std::to_string(o.levels->first) + ".." + std::to_string(o.levels->second);
    if (o.shop) out += " --shop";
    if (o.coins) out += " --coins " + std::to_string(*o.coins);
    for (const std::string& p : o.presses) out += " --press " + p;
    for (const std::string& c : o.clockOffsets) out += " --clock " + c;
    if (o.kitConfig) out += " --kit-config " + o.kitConfig->string();
    return out;
}

bool prepareReplay(Options& o) {
    const std::string command = commandWord(o);
    // The arguments count too, so "runner store" is refused although "runner" is accepted.
    const bool replayable = command == "hop" || command == "runner" || command == "hazards" || command == "kit";
    if ((o.replay || o.recordInput || o.trace) && !replayable) {
        std::cerr << "game: --record-input, --replay and --trace go with hop, runner, hazards and kit, not '"
                  << command << "'\n";
        return false;
    }
    if (!o.replay) return true;
    if (o.autoplay) {
        std::cerr << "game: --replay plays what was recorded; it takes no --autoplay\n";
        return false;
    }
    std::string error;
    auto recording = platform::readInputRecording(*o.replay, error);
    if (!recording) {
        std::cerr << "game: --replay " << error << "\n";
        return false;
    }
    // A recording that names no command is accepted with whatever options were given.
    if (!recording->command.empty() && recording->command != recordedCommand(o)) {
        std::cerr << "game: --replay " << o.replay->string() << " was recorded with '" << recording->command
                  << "', not '" << recordedCommand(o) << "' (give the options it was recorded with)\n";
        return false;
    }
    if (recording->seed) {
        if (o.seedGiven && o.seed != *recording->seed)
            platform::logWarning("--replay: the recording's seed " + std::to_string(*recording->seed) +
                                 " is used, not --seed " + std::to_string(o.seed));
        o.seed = *recording->seed;
        o.seedGiven = true;
    }
    // The recorded frames, and no more: a frame limit only shortens them.
    const long frames = long(recording->frameSeconds.size());
    // With 600 recorded frames, --frames 200 plays 200 and --frames 1000 plays 600.
    o.frames = o.frames ? std::min(*o.frames, frames) : frames;
    o.seconds.reset();
    // The recording is moved from here, so its seed and frame count have to be read above.
    o.replayed = std::make_shared<const platform::InputRecording>(std::move(*recording));
    return true;
}

}  // namespace app
