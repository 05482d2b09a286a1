// Slider values: clamping, whole numbers and change notices.
#include "platform/ui/slider.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace platform;

namespace {

// The range of 2 to 10 does not start at zero, so a mix-up between value and normalized value
// shows up.
struct SliderTest : ::testing::Test {
    Engine engine;
    Slider& slider = engine.createObject("slider").addComponent<Slider>();
    std::vector<float> notices;
    void SetUp() override {
        slider.minValue = 2;
        slider.maxValue = 10;
        slider.onValueChanged.addListener([this](float v) { notices.push_back(v); });
    }
};

}  // namespace

TEST_F(SliderTest, ClampsToTheRange) {
    struct Case {
        float in, out, normalized;
    };
    // The normalized value is the share of the range: (5 - 2) / (10 - 2) = 0.375.
    for (Case c : {Case{5, 5, 0.375f}, Case{-3, 2, 0}, Case{42, 10, 1}, Case{10, 10, 1}}) {
        slider.setValue(c.in);
        EXPECT_EQ(slider.value(), c.out) << c.in;
        EXPECT_FLOAT_EQ(slider.normalizedValue(), c.normalized) << c.in;
    }
    // 42 clamps to the 10 already held: no notice for it.
    EXPECT_EQ(notices, (std::vector<float>{5, 2, 10}));
}

TEST_F(SliderTest, WholeNumbersRoundInsideTheRange) {
    slider.wholeNumbers = true;
    slider.setValue(4.6f);
    EXPECT_EQ(slider.value(), 5);
    // Rounding down to 2 would now leave the range, so the smallest whole value allowed is 3.
    slider.minValue = 2.5f;
    slider.setValue(2.6f);  // rounds to 3, the nearest whole number in range
    EXPECT_EQ(slider.value(), 3);
    // The normalized setter goes through the same range: 1 means the maximum.
    slider.setNormalizedValue(1);
    EXPECT_EQ(slider.value(), 10);
}

TEST_F(SliderTest, SilentSetAndNotANumber) {
    slider.setValueWithoutNotify(7);
    EXPECT_EQ(slider.value(), 7);
    EXPECT_TRUE(notices.empty());
    LogCapture capture;
    slider.setValue(std::nanf(""));
    // Not-a-number compares false with everything, so plain clamping could let it through. The
    // slider must keep its old value and log one warning.
    EXPECT_EQ(slider.value(), 7);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
}
