// PNG files of frames: a round trip keeps every pixel, bad images and bad files are refused
// with a log line, and an interrupted write leaves the old file whole.
#include "frontend/png_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/storage/data_files.hpp"
#include "platform/core/log.hpp"

using frontend::loadPng;
using frontend::RgbaImage;
using frontend::savePng;

namespace {

// Red grows with x, green with y and blue with their sum, so swapped channels, shifted columns or
// flipped rows change the bytes.
RgbaImage gradient(int w, int h) {
    RgbaImage img{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // The max keeps an image one pixel wide from dividing by zero. With w = 37, x = 18
            // gives 18 * 255 / 36 = 127, and x = 36 gives 255.
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = uint8_t((x + y) % 256);
            p[3] = 255;
        }
    return img;
}

struct PngFileTest : ::testing::Test {
    // One folder per test and process: ctest runs the tests side by side, other checkouts too.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("cubehop-png-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
         std::to_string(::getpid()));
    // Only clears leftovers; the folder is not made here, so a test that writes without savePng
    // makes it first.
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override {
        // A test that ends with the interrupt still on would otherwise make later writes in the
        // same process fail.
        platform::setAtomicWriteInterruptForTesting(false);
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST_F(PngFileTest, RoundTripKeepsEveryPixelAndRowOrder) {
    const RgbaImage img = gradient(37, 20);  // odd width: no row padding assumed
    // Neither folder exists yet, so this also needs savePng to make the missing parents.
    ASSERT_TRUE(savePng(dir / "sub" / "a.png", img));
    const auto back = loadPng(dir / "sub" / "a.png");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 20);
    EXPECT_EQ(back->rgba, img.rgba);
}

TEST_F(PngFileTest, MalformedImagesAndUnreadableFilesAreRefused) {
    platform::LogCapture log;
    RgbaImage shortPixels = gradient(4, 4);
    // Leaves 63 bytes where 4 x 4 pixels need 64.
    shortPixels.rgba.pop_back();
    const RgbaImage empty{0, 0, {}};
    for (const RgbaImage* bad : std::initializer_list<const RgbaImage*>{&shortPixels, &empty})
        EXPECT_FALSE(savePng(dir / "bad.png", *bad));
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));

    EXPECT_FALSE(loadPng(dir / "missing.png").has_value());
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(platform::writeFileAtomic(dir / "text.png", "not a picture"));
    EXPECT_FALSE(loadPng(dir / "text.png").has_value());
    // Two refused saves and two refused loads: at least four lines in total, at either level.
    EXPECT_GE(log.count(platform::LogLevel::Warning) + log.count(platform::LogLevel::Error), 4u);
}

TEST_F(PngFileTest, AnInterruptedWriteLeavesTheOldPictureWhole) {
    platform::LogCapture log;
    ASSERT_TRUE(savePng(dir / "shot.png", gradient(8, 8)));
    platform::setAtomicWriteInterruptForTesting(true);
    // The new picture has another size, so the width read back tells which one is on disk.
    EXPECT_FALSE(savePng(dir / "shot.png", gradient(16, 16)));
    platform::setAtomicWriteInterruptForTesting(false);
    const auto back = loadPng(dir / "shot.png");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 8);
    EXPECT_EQ(back->rgba, gradient(8, 8).rgba);
}
