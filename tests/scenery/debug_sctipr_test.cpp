/*
 * Captures the log over two frames and one direct call and compares the whole sequence, so an
 * extra, missing or reordered line fails.
 */
#include "scenery/debug_sctipr.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "scenery_fixture.hpp"

namespace scenery {
namespace {

TEST(DebugSctiprTest, LogsStartEveryUpdateAndEachCheck) {
    testing::SceneryFixture f;
    auto& debug = f.engine.createObject("Debug").addComponent<DebugSctipr>();
    // Opened after the component is added, yet "Start" is still captured: it is logged in the
    // first step.
    platform::LogCapture log;
    f.step(2);
    debug.DebugCheck();
    std::vector<std::string> lines;
    for (const auto& r : log.records()) lines.push_back(r.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Start", "Update", "Update", "DebugCheck"}));
}

}  // namespace
}  // namespace scenery
