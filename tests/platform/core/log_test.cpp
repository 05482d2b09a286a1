/*
 * Checks the logger from two sides: the exact bytes that reach stderr, read back through stderrOf,
 * and the records a LogCapture keeps. The two interact, since a plain capture takes lines away
 * from stderr while an echoing one lets them through. Captures nest as a stack, and the quiet
 * setting is shared by the whole logger, so the tests that turn it on turn it off again before
 * they end.
 */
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
    // GoogleTest allows one stderr capture at a time, so calls of this helper must not be nested.
    // The read below also ends the redirection.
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

// Text from a server or a file can neither fake a line nor send the terminal control codes.
TEST(LogTest, ControlCodesAreMadeVisible) {
    struct Case {
        std::string given, logged;
    };
    // Expected texts hold the escapes as visible characters. The NUL case passes its length, as
    // the string would otherwise end at the zero byte. The bytes c2 9b are UTF-8 for U+009B, a
    // one-character control sequence opener; the literal is split there because "\x9b2" would be
    // read as one longer escape. The last case shows that printable UTF-8 and a backslash already
    // in the text pass unchanged.
    const Case cases[] = {
        {"path /a\n[error] fake line", "path /a\\n[error] fake line"},
        {"clear\x1b[2J\x1b]0;title\x07 done", "clear\\x1b[2J\\x1b]0;title\\x07 done"},
        {"cr\rtab\tdel\x7f", "cr\\rtab\\tdel\\x7f"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"csi \xc2\x9b" "2J", "csi \\u009b2J"},
        {"kept: caf\xc3\xa9 \xe2\x82\xac \\n", "kept: caf\xc3\xa9 \xe2\x82\xac \\n"},
    };
    for (const Case& c : cases) {
        const std::string out = stderrOf([&] { logWarning(c.given); });
        EXPECT_EQ(out, "[warning] " + c.logged + "\n");
        // Made only after the stderr check, because a capture that does not echo would have kept
        // the warning from stderr.
        LogCapture capture;
        log(c.given);
        EXPECT_TRUE(capture.contains(LogLevel::Info, c.logged)) << c.logged;
    }
}

TEST(LogTest, AHugeTextIsCutWithItsLength) {
    const std::string body(4 << 20, 'x');
    const std::string out = stderrOf([&] { logError("Web response: " + body); });
    // The prefix "Web response: " takes 14 bytes of the limit, and the total is 4194304 + 14 =
    // 4194318. The level tag and the cut note come on top of the limit.
    EXPECT_EQ(out, "[error] Web response: " + std::string(kMaxLogLineBytes - 14, 'x') + " [cut: 4194318 bytes in all]\n");

    // A cut never splits a character: the euro sign at the limit goes whole or not at all.
    LogCapture capture;
    // With a limit of 4096, the three bytes of the euro sign would fill positions 4096 to 4098.
    // Only the first would fit, so the cut moves back to 4095. The total is 4095 + 3 + 4 = 4102.
    log(std::string(kMaxLogLineBytes - 1, 'a') + "\xe2\x82\xac" + "tail");
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].text, std::string(kMaxLogLineBytes - 1, 'a') + " [cut: 4102 bytes in all]");
    capture.clear();
    log(std::string(kMaxLogLineBytes, 'b'));
    EXPECT_EQ(capture.records()[0].text, std::string(kMaxLogLineBytes, 'b')) << "the limit itself is not cut";
}

TEST(LogTest, QuietHidesOnlyInfoLines) {
    const std::string out = stderrOf([] {
        setLogQuiet(true);
        log("chatter");
        logWarning("w");
        logError("e");
        // Quiet outlasts this call, so it is switched off here; "back" then proves that info lines
        // return.
        setLogQuiet(false);
        log("back");
    });
    EXPECT_EQ(out, "[warning] w\n[error] e\n[info] back\n");
}

TEST(LogTest, CaptureRecordsLinesWithoutEchoing) {
    // Declared outside the block so that it can be checked after the capture is gone.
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
        // Quiet stops the echo of an info line but not its recording.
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
    // Two records, not three: "two" went to the inner capture alone and was not passed on when
    // that one ended.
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
    // All threads are joined before counting, so 4 x 250 = 1000 lines must be there; a record lost
    // to a race would show as a smaller count.
    for (auto& w : workers) w.join();
    EXPECT_EQ(capture.count(LogLevel::Warning), 1000u);
}

}  // namespace
}  // namespace platform
