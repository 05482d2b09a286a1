#include "hazards/demo/course_framing.hpp"

#include <gtest/gtest.h>

TEST(CourseFraming, TheReferenceHeightKeepsTheImageWideAndTallEnough) {
    struct Case {
        int width, height, reference;
    } cases[] = {
        {1920, 1080, 180},  // 16:9 keeps the designed height, scale 6
        {1280, 720, 180},
        {2560, 1080, 180},
        {1280, 800, 200},   // scale 4: fills the height instead of leaving bands
        {720, 1280, 426},   // upright: scale 3 keeps 240 art pixels across
        {1080, 2340, 585},  // scale 4
        {1536, 2048, 341},  // scale 6
        {100, 50, 50},      // smaller than the minimum: scale 1
        {0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hazards::CourseFraming::referenceHeightFor(c.width, c.height, 240, 180), c.reference)
            << c.width << "x" << c.height;
}
