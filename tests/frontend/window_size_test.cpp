// The window's own size: upright 9:16, fitted to the display's height.
#include "frontend/window_size.hpp"

#include <gtest/gtest.h>

using frontend::portraitWindowSize;

// Expected sizes are multiples of 9 x 16 within nine tenths of the display: 1080 allows 972, so 60
// * 16 = 960. The smallest is 180 x 320, even on a display 200 high.
TEST(WindowSize, UprightAndFittedToTheDisplay) {
    struct Case {
        int display, width, height;
    } cases[] = {
        {1080, 540, 960}, {1440, 729, 1296}, {2160, 1089, 1936}, {768, 387, 688}, {200, 180, 320},
    };
    for (const Case& c : cases) {
        const auto s = portraitWindowSize(c.display);
        EXPECT_EQ(s.width, c.width) << c.display;
        EXPECT_EQ(s.height, c.height) << c.display;
    }
}
