// The `game challenge-server` command, run as players' tooling would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/storage/data_files.hpp"
#include "platform/storage/json.hpp"

namespace {

namespace fs = std::filesystem;

struct CommandRun {
    int exitCode = -1;
    std::string output;  // standard output and error
};

CommandRun game(const std::string& arguments) {
    CommandRun r;
    const std::string command = std::string(GAME_BINARY_DIR) + "/game " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class ChallengeServerCommandTest : public testing::Test {
protected:
    ~ChallengeServerCommandTest() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& text) {
        fs::create_directories(dir_);
        platform::writeFileAtomic(dir_ / name, text);
        return dir_ / name;
    }
    fs::path dir_ = fs::temp_directory_path() / ("cubehop-challenge-cmd-" + std::to_string(::getpid()));
};

TEST_F(ChallengeServerCommandTest, ExportWritesOneDocumentPerDayWithIncreasingDates) {
    std::string entries;
    for (int i = 0; i < 5; ++i)
        entries += std::string(i ? "," : "") + R"({"challengeId":"c)" + std::to_string(i) +
                   R"(","name":"n","actionId":"a","maxProgress":"3","rewardId":"coins","rewardAmount":"5"})";
    const fs::path catalogue = write("catalogue.json", R"({"challenges":[)" + entries + "]}");
    const CommandRun run = game("challenge-server --catalogue " + catalogue.string() + " --export " + (dir_ / "out").string() +
                         " --days 3 --seed 9");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir_ / "out")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 3u);
    long long previous = 0;
    for (const fs::path& f : files) {
        EXPECT_NE(run.output.find(f.string()), std::string::npos);
        auto doc = platform::parseJsonObject(platform::readTextFile(f), "exported document");
        ASSERT_TRUE(doc.has_value());
        const long long start = std::stoll((*doc)["startDate"].get<std::string>());
        if (previous) {
            EXPECT_EQ(start, previous + 86400) << f;
        }
        previous = start;
        EXPECT_EQ((*doc)["challenges"].size(), 3u);
    }
}

TEST_F(ChallengeServerCommandTest, ABadCatalogueOrAMissingArgumentStopsItWithTheReason) {
    const fs::path shortList = write("short.json", R"({"challenges":[]})");
    CommandRun run = game("challenge-server --port 1 --catalogue " + shortList.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("challenges: 0 entries, at least 3 needed"), std::string::npos) << run.output;

    run = game("challenge-server --port 1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("needs --catalogue FILE"), std::string::npos) << run.output;
}

}  // namespace
