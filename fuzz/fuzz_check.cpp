#include "fuzz/fuzz_check.hpp"

#include "platform/core/log.hpp"

namespace fuzzcheck {

void beginInput() {
    static platform::LogCapture* capture = new platform::LogCapture(false);  // lives for the whole run
    capture->clear();
}

}  // namespace fuzzcheck
