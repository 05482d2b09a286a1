// The kit's configuration: any text is refused with a reason or gives settings the kit can run with.
#include "fuzz/fuzz_check.hpp"
#include "retention/kit_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::beginInput();
    retention::KitSettings settings;
    std::string error;
    const bool ok = retention::parseKitConfig(fuzzcheck::textOf(data, size), "/nonexistent", settings, error);
    fuzzcheck::require(ok == error.empty(), "a refusal says why, an acceptance says nothing");
    return 0;
}
