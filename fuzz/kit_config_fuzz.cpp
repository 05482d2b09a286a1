// The kit's configuration: any text is refused with a reason, or read with a line for every bad field.
#include "fuzz/fuzz_check.hpp"
#include "retention/kit_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::beginInput();
    retention::KitSettings settings;
    const retention::KitConfigLoad load =
        retention::parseKitConfig(fuzzcheck::textOf(data, size), "/nonexistent", settings);
    fuzzcheck::require(load.read == load.error.empty(), "a refusal says why, a reading does not");
    fuzzcheck::require(load.read || load.problems.empty(), "a refused text reports no fields");
    fuzzcheck::require(load.servicesOff.size() <= load.problems.size(), "every service switched off was told why");
    return 0;
}
