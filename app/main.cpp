// The `game` executable: the hop game, the engine demo, and tools for players and support.
#include <cstdio>
#include <iostream>

#include "app/commands.hpp"
#include "app/frame_loop.hpp"
#include "app/options.hpp"
#include "platform/storage/data_folder_lock.hpp"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::parseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << "game: " << parsed.error << "\n\n" << app::usageText();
        return 2;
    }
    const app::Options& o = parsed.options;
    if (o.help) {
        std::cout << app::usageText();
        return 0;
    }
    platform::setDataFolderWait(o.dataDirWaitSeconds);
    app::setMemoryReport(o.reportMemoryEvery);
    return app::runCommand(o);
}
