// Writes off the main thread: readers wait for them, a newer write of a file replaces one
// still waiting, and one under way finishes whole first.
#include "platform/storage/background_writer.hpp"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "platform/storage/data_files.hpp"

using namespace platform;

namespace {

struct BackgroundWriterTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bgwriter-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(BackgroundWriterTest, NewerWriteReplacesTheWaitingOneAndFollowsTheOneUnderWay) {
    const auto file = dir / "shot.png";
    std::vector<std::string> ran;  // touched by the writer thread only until waited for
    std::promise<void> release;
    std::promise<void> started;
    BackgroundWriter writer;
    writer.submit(file, [&, gate = release.get_future().share()] {
        started.set_value();
        gate.wait();
        writeFileAtomic(file, "first");
        ran.push_back("first");
    });
    started.get_future().wait();  // the first write is under way
    writer.submit(file, [&] {
        writeFileAtomic(file, "second");
        ran.push_back("second");
    });
    writer.submit(dir / "other.txt", [&] { ran.push_back("other"); });
    writer.submit(file, [&] {
        writeFileAtomic(file, "third");
        ran.push_back("third");
    });
    release.set_value();
    waitForBackgroundWrite(file);
    EXPECT_EQ(readFileBytes(file).value_or(""), "third");
    writer.waitAll();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third", "other"}))
        << "the waiting second write was replaced in its place in the queue";
}

TEST_F(BackgroundWriterTest, ReadersOfOtherFilesDoNotWaitAndTheWriterFinishesOnDestruction) {
    const auto file = dir / "a.txt";
    waitForBackgroundWrite(file);  // nothing outstanding: returns at once
    {
        BackgroundWriter writer;
        for (int i = 0; i < 5; ++i)
            writer.submit(dir / ("f" + std::to_string(i)), [&, i] {
                writeFileAtomic(dir / ("f" + std::to_string(i)), std::to_string(i));
            });
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(readFileBytes(dir / ("f" + std::to_string(i))).value_or(""), std::to_string(i));
}

}  // namespace
