#include "platform/storage/persistence.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

void requestDataFolderSync() {
#ifdef __EMSCRIPTEN__
    // The page owns the sync (it coalesces requests, since syncs must not overlap); a page
    // without one (node) keeps the files where they are.
    EM_ASM({
        if (typeof Module !== 'undefined' && Module['syncDataFolder']) Module['syncDataFolder']();
    });
#endif
}

}  // namespace platform
