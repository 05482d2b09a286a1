// `game save inspect PATH` and `game save write PATH JSONFILE`: a skin save file as JSON.
#include <iostream>

#include "app/commands.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/storage/json.hpp"
#include "skins/models_file_format.hpp"
#include "skins/models_json.hpp"

namespace app {

// Returns the process's exit code: 0 when the work was done, 1 when a file could not be read,
// understood or written, 2 when the arguments fit neither form. The argument count is tested
// before a[0], so an empty list falls through to the usage line.
int runSave(const Options& o) {
    const auto& a = o.arguments;
    if (a.size() == 2 && a[0] == "inspect") {
        auto bytes = platform::readFileBytes(a[1], skins::kMaxModelsFileBytes);
        if (!bytes) {
            std::cerr << "game: cannot read " << a[1] << "\n";
            return 1;
        }
        skins::ModelsReadResult r = skins::readModelsFile(*bytes);
        if (!r.file) {
            std::cerr << "game: " << a[1] << " is not a skin save file: " << r.error << "\n";
            return 1;
        }
        std::cout << platform::writeJsonPretty(skins::modelsFileToJson(*r.file)) << "\n";
        return 0;
    }
    if (a.size() == 3 && a[0] == "write") {
        auto text = platform::readFileBytes(a[2]);
        if (!text) {
            std::cerr << "game: cannot read " << a[2] << "\n";
            return 1;
        }
        const auto json = platform::parseJson(*text, a[2]);
        if (!json) {
            std::cerr << "game: " << a[2] << " is not valid JSON\n";
            return 1;
        }
        // Text that parses as JSON may still not describe a skin save. This check comes before the
        // write, so a rejected document leaves PATH as it was.
        skins::ModelsFromJsonResult r = skins::modelsFileFromJson(*json);
        if (!r.file) {
            std::cerr << "game: " << r.error << "\n";
            return 1;
        }
        // The destination comes first on the command line: a[1] is written, a[2] was read.
        if (!platform::writeFileAtomic(a[1], skins::writeModelsFile(r.file->models, r.file->libraryName))) return 1;
        return 0;
    }
    std::cerr << "game: usage: game save inspect PATH | game save write PATH JSONFILE\n";
    return 2;
}

}  // namespace app
