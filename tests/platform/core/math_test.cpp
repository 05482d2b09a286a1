/*
 * Checks rotation helpers and the conversion between numbers and text. Rotations are judged by
 * where they send an axis or by the angle between them, not by their components, since q and -q
 * are the same rotation. Number text is checked for exact round trips, for strict refusal of
 * anything but a plain decimal, and for appending without a new buffer.
 */
#include "platform/core/math.hpp"
#include "platform/core/number_text.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
    struct Case { Vec3 forward; Vec3 up; };
    // Directions need not have unit length, hence the normalize in the check. Those along or
    // against up leave no sideways axis from a cross product with it, yet must still give a valid
    // rotation.
    for (Case c : {Case{{1, 0, 0}, {0, 1, 0}}, Case{{0, 0, -3}, {0, 1, 0}}, Case{{1, 1, 0}, {0, 1, 0}},
                   Case{{0, 1, 0}, {0, 1, 0}} /* parallel to up */, Case{{0, -2, 0}, {0, 1, 0}}}) {
        Quat q = lookRotation(c.forward, c.up);
        expectNear(q * Vec3(0, 0, 1), glm::normalize(c.forward));
    }
    Quat q = lookRotation({1, 0, 0});
    expectNear(q * Vec3(0, 1, 0), {0, 1, 0});  // up kept when it is perpendicular
    // A zero direction has nothing to point at and gives the identity.
    EXPECT_FLOAT_EQ(angleBetween(lookRotation({0, 0, 0}), kIdentityRotation), 0.0f);
}

TEST(Math, RotateTowardsStepsByTheLimitAndStopsAtTheTarget) {
    Quat from = kIdentityRotation;
    Quat to = angleAxisDegrees(90, {0, 1, 0});
    EXPECT_NEAR(angleBetween(from, to), 90.0f, 1e-3f);
    Quat step = rotateTowards(from, to, 30);
    EXPECT_NEAR(angleBetween(from, step), 30.0f, 1e-3f);
    EXPECT_NEAR(angleBetween(step, to), 60.0f, 1e-3f);
    // A limit of 120 is more than the 90 degrees left, so the step ends on the target instead of
    // passing it.
    EXPECT_NEAR(angleBetween(rotateTowards(from, to, 120), to), 0.0f, 1e-3f);
    EXPECT_NEAR(angleBetween(rotateTowards(to, to, 5), to), 0.0f, 1e-3f);

    // The vector form takes radians and limits turn and length apart: 45 of the 90 degrees are
    // turned, while the length goes from 1 towards 2 by at most 0.5, giving 1.5.
    Vec3 v = rotateTowards(Vec3(1, 0, 0), Vec3(0, 0, 2), glm::radians(45.0f), 0.5f);
    expectNear(v, Vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 1.5f);
    expectNear(rotateTowards(Vec3(1, 0, 0), Vec3(0, 0, 1), 10.0f, 10.0f), {0, 0, 1});
}

TEST(NumberText, FormatsShortestRoundTripAndParsesPlainDecimalsOnly) {
    EXPECT_EQ(platform::formatDouble(0.5), "0.5");
    EXPECT_EQ(platform::formatDouble(0.1), "0.1");
    EXPECT_EQ(platform::formatDouble(100), "100");
    EXPECT_EQ(platform::formatFixed(12.6, 0), "13");
    // Widened to double, 0.1f is about 0.100000001, so the shortest text must be sought for the
    // float itself.
    EXPECT_EQ(platform::formatFloat(0.1f), "0.1");
    EXPECT_EQ(platform::formatFloat(2.5f), "2.5");
    // Compared with exact equality: the text must carry enough digits to give back the same
    // double.
    for (double v : {0.1, 1.0 / 3.0, 1e300, -2.5e-7})
        EXPECT_EQ(platform::parseDouble(platform::formatDouble(v)), v);
    EXPECT_EQ(platform::parseDouble("12.5"), 12.5);
    EXPECT_EQ(platform::parseDouble("-3e2"), -300.0);
    for (const char* bad : {"", " 1", "1 ", "0x10", "inf", "nan", "1e999", "1,5", "abc"})
        EXPECT_FALSE(platform::parseDouble(bad).has_value()) << bad;
}

TEST(NumberText, AppendsIntegersAfterTheTextInItsOwnRoom) {
    struct Case {
        long long value;
        const char* text;
    } cases[] = {{0, "hp 0"}, {-7, "hp -7"}, {2147483647, "hp 2147483647"}, {-2147483648LL, "hp -2147483648"},
                 {9223372036854775807LL, "hp 9223372036854775807"}};
    for (const Case& c : cases) {
        std::string text;
        // The longest result, "hp " and 19 digits, has 22 characters and fits in 32, so the append
        // has no reason to move the buffer. The pointer is taken after the assignment, just before
        // the append.
        text.reserve(32);
        text = "hp ";
        const char* room = text.data();
        platform::appendInteger(text, c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text.data(), room) << "the text's own room is used";
    }
}
