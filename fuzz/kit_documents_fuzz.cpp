// The kit's documents, the first byte choosing which: 0 today's challenges, 1 the server document, 2 a saved id
// list, 3 the achievements. Each is refused or read; what is read is converted and written back and converts the
// same.
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_check.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/storage/json.hpp"
#include "retention/achievements.hpp"
#include "retention/daily_challenges.hpp"
#include "retention/kit_files.hpp"

namespace {

// Challenges that were read are written as today's file, and that file reads as the same challenges.
void requireSameWhenWrittenBack(const retention::DC& read, std::string_view what) {
    const std::string written = retention::DailyChallenges::WriteTodays(read);
    const auto again = retention::DailyChallenges::ReadTodays(written);
    fuzzcheck::require(again && retention::DailyChallenges::WriteTodays(*again) == written, what);
}

void todays(std::string_view text) {
    if (const auto read = retention::DailyChallenges::ReadTodays(std::string(text)))
        requireSameWhenWrittenBack(*read, "today's challenges written back read the same");
}

void serverDocument(std::string_view text) {
    const auto doc = platform::parseJsonObject(text, "server document");
    if (!doc) return;
    if (const auto converted = retention::DailyChallenges::ConvertServerDocument(*doc))
        requireSameWhenWrittenBack(*converted, "a converted server document written back reads the same");
}

void idList(std::string_view text) {
    // The list is read from a file, as the kit does; in memory where there is a memory file system, since
    // every write is synced.
    static const std::string path = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/cubehop-fuzz-ids-" + std::to_string(::getpid()) + ".txt";
    platform::writeFileAtomic(path, text);
    const std::vector<std::string> ids = retention::readIdList(path);
    platform::deleteFile(path + ".corrupt");
    retention::writeIdList(path, ids);
    fuzzcheck::require(retention::readIdList(path) == ids, "an id list written back reads the same");
}

void achievements(std::string_view text) {
    const auto value = platform::parseJson(text, "achievements");
    if (!value) return;
    retention::AchievementsSettings read;
    if (!retention::Achievements::FromJson(*value, read)) return;
    const std::string written = platform::writeJson(retention::Achievements::ToJson(read));
    retention::AchievementsSettings again;
    const auto reparsed = platform::parseJson(written, "written back");
    fuzzcheck::require(reparsed && retention::Achievements::FromJson(*reparsed, again) &&
                           platform::writeJson(retention::Achievements::ToJson(again)) == written,
                       "achievements written back read the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::beginInput();
    if (size == 0) return 0;
    const std::string_view text = fuzzcheck::textOf(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0: todays(text); break;
        case 1: serverDocument(text); break;
        case 2: idList(text); break;
        default: achievements(text); break;
    }
    return 0;
}
