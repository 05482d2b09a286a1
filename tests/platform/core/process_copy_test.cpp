// A copy of the process hands back its reply; a copy that is killed, throws or ends without a
// whole reply gives nothing; on every path the copy is reaped and its pipe closed.
#include "platform/core/process_copy.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.hpp"

namespace platform {
namespace {

size_t openFiles() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

bool anyChildLeft() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) != -1;  // -1 (no child at all) once every copy was reaped
}

TEST(ProcessCopyTest, TheCopysReplyComesBackAndItsWritesStayInTheCopy) {
    int counter = 1;
    std::vector<int> big(100000, 3);
    const std::optional<std::string> reply = runInProcessCopy([&](std::string& out) {
        counter = 99;
        ReplyWriter w(out);
        w.put(counter + 1);
        w.putAll(big);
    });
    ASSERT_TRUE(reply);
    ReplyReader r(*reply);
    EXPECT_EQ(r.get<int>(), 100);
    EXPECT_EQ(r.getAll<int>(), big);  // more than a pipe holds at once
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(counter, 1);
    r.get<int>();
    EXPECT_FALSE(r.ok());  // read past the end
}

TEST(ProcessCopyTest, AKilledOrFailedCopyGivesNothingAndLeavesNoProcessOrPipe) {
    LogCapture log;
    const size_t files = openFiles();
    const std::function<void(std::string&)> failures[] = {
        [](std::string& out) { out = "half"; ::raise(SIGKILL); },
        [](std::string&) { throw std::runtime_error("no"); },
        [](std::string&) { ::_exit(0); },  // gone before its reply
        [](std::string&) { ::_exit(3); },
    };
    for (const auto& work : failures) EXPECT_FALSE(runInProcessCopy(work));
    EXPECT_EQ(openFiles(), files);
    EXPECT_FALSE(anyChildLeft());
    EXPECT_EQ(log.records().size(), 4u);
    EXPECT_NE(log.records()[0].text.find("signal 9"), std::string::npos);
}

}  // namespace
}  // namespace platform
