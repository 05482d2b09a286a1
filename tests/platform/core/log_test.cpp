#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Runs `body` and returns what it wrote to stderr.
template <typename Body>
std::string stderrOf(Body body) {
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

TEST(LogTest, EachLevelWritesOnePrefixedLineToStderr) {
    const std::string out = stderrOf([] {
        log("hello");
        logWarning("careful");
        logError("broken: 42");
    });
    EXPECT_EQ(out, "[info] hello\n[warning] careful\n[error] broken: 42\n");
}

TEST(LogTest, QuietHidesOnlyInfoLines) {
    const std::string out = stderrOf([] {
        setLogQuiet(true);
        log("chatter");
        logWarning("w");
        logError("e");
        setLogQuiet(false);
        log("back");
    });
    EXPECT_EQ(out, "[warning] w\n[error] e\n[info] back\n");
}

TEST(LogTest, CaptureRecordsLinesWithoutEchoing) {
    std::string out;
    {
        LogCapture capture;
        out = stderrOf([] {
            log("a");
            logWarning("b");
            logWarning("b2");
            logError("c");
        });
        ASSERT_EQ(capture.records().size(), 4u);
        EXPECT_EQ(capture.records()[0].level, LogLevel::Info);
        EXPECT_EQ(capture.records()[0].text, "a");
        EXPECT_TRUE(capture.contains(LogLevel::Warning, "b"));
        EXPECT_FALSE(capture.contains(LogLevel::Error, "b"));  // level must match too
        EXPECT_FALSE(capture.contains(LogLevel::Warning, "b "));  // exact text, no prefix/substring match
        EXPECT_EQ(capture.count(LogLevel::Info), 1u);
        EXPECT_EQ(capture.count(LogLevel::Warning), 2u);
        EXPECT_EQ(capture.count(LogLevel::Error), 1u);
        capture.clear();
        EXPECT_TRUE(capture.records().empty());
        EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
    }
    EXPECT_EQ(out, "");
    // Once the capture is gone, lines reach stderr again.
    EXPECT_EQ(stderrOf([] { logError("after"); }), "[error] after\n");
}

TEST(LogTest, EchoingCaptureAlsoWritesToStderrAndHonoursQuiet) {
    LogCapture capture(/*echo=*/true);
    const std::string out = stderrOf([] {
        logWarning("seen");
        setLogQuiet(true);
        log("recorded only");
        setLogQuiet(false);
    });
    EXPECT_EQ(out, "[warning] seen\n");
    EXPECT_TRUE(capture.contains(LogLevel::Info, "recorded only"));
}

TEST(LogTest, NestedCapturesSendLinesToTheInnermostAndRestoreTheOuter) {
    LogCapture outer;
    log("one");
    {
        LogCapture inner;
        log("two");
        EXPECT_TRUE(inner.contains(LogLevel::Info, "two"));
        EXPECT_EQ(inner.records().size(), 1u);
    }
    log("three");
    ASSERT_EQ(outer.records().size(), 2u);
    EXPECT_EQ(outer.records()[0].text, "one");
    EXPECT_EQ(outer.records()[1].text, "three");
}

TEST(LogTest, LinesFromWorkerThreadsAreAllRecorded) {
    LogCapture capture;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < 250; ++i) logWarning("worker " + std::to_string(t));
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(capture.count(LogLevel::Warning), 1000u);
}

}  // namespace
}  // namespace platform
