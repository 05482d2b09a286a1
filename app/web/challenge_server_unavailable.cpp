// The browser build's `challenge-server`: a page cannot listen for connections.
#include <iostream>

#include "app/commands.hpp"

namespace app {

int runChallengeServer(const Options&) {
    std::cerr << "game: challenge-server needs a machine that can listen for connections; run the desktop build\n";
    return 1;
}

}  // namespace app
