/*
 * Rasterises balance statistics into an RGBA buffer, using a small bitmap font and filled
 * rectangles as its sole drawing tools. drawBalance splits the level records into parallel
 * vectors, one entry per level, and calls panel once for each chart with its own area, colour and
 * scale. panel draws through a Painter, which refers to the picture and does not own it, so the
 * buffer must have its full size before anything is drawn. Later pixels replace earlier ones, so
 * the background, grid, axes and bars must be drawn in that order.
 */
#include "app/balance_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace app {

namespace {

// A 5x7 font: each glyph is 7 rows of 5 bits, the top row first.
struct Glyph {
    char c;
    uint8_t rows[7];
};
// Bit 16 is the leftmost column: 12 is 01100 and lights the second and third. Lower case and J, K,
// Q, X and Z have no glyph, so titles must avoid them.
constexpr Glyph kFont[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},    {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {30, 1, 1, 14, 1, 1, 30}},     {'4', {2, 6, 10, 18, 31, 2, 2}},   {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},     {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}}, {'E', {31, 16, 16, 30, 16, 16, 31}},
    {'F', {31, 16, 16, 30, 16, 16, 16}}, {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}},
    {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'%', {24, 25, 2, 4, 8, 19, 3}},     {'.', {0, 0, 0, 0, 0, 12, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'/', {1, 1, 2, 4, 8, 16, 16}},
};

struct Painter {
    BalancePicture& img;
    // Clips to the picture, so callers may draw past its edges.
    void pixel(int x, int y, const uint8_t c[4]) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        std::memcpy(&img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4], c, 4);
    }
    // Both corners are included and may come in either order; equal x or y values give the
    // one-pixel lines of the grid and axes.
    void rect(int x0, int y0, int x1, int y1, const uint8_t c[4]) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) pixel(x, y, c);
    }
    void text(int x, int y, const std::string& s, const uint8_t c[4], int scale = 2) {
        for (char ch : s) {
            for (const Glyph& g : kFont)
                if (g.c == ch)
                    for (int r = 0; r < 7; ++r)
                        for (int b = 0; b < 5; ++b)
                            if (g.rows[r] & (16 >> b)) rect(x + b * scale, y + r * scale, x + b * scale + scale - 1, y + r * scale + scale - 1, c);
            // Five columns plus a blank one. Characters without a glyph, such as the space,
            // advance too.
            x += 6 * scale;
        }
    }
};

constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
constexpr uint8_t kInk[4] = {40, 40, 50, 255};
constexpr uint8_t kGrid[4] = {225, 225, 232, 255};
constexpr uint8_t kBars[4][4] = {{70, 160, 90, 255}, {220, 80, 70, 255}, {70, 120, 220, 255}, {235, 175, 40, 255}};

std::string number(double v) {
    char buf[32];
    // 12 gives "12", 12.5 gives "12.5" and 140.6 gives "141".
    if (v >= 100 || v == std::floor(v))
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// One panel: bars with labels under them, a title and the top value of the scale.
void panel(Painter& p, int x0, int y0, int w, int h, const std::string& title, const std::vector<double>& values,
           const std::vector<std::string>& labels, const uint8_t colour[4], double top,
           const std::vector<bool>* flagged = nullptr, const uint8_t* flagColour = nullptr) {
    p.text(x0 + 10, y0 + 8, title, kInk);
    // The margins hold the scale on the left, the labels below and the title above. A 600x350
    // panel at the origin plots x 50 to 585 and y 34 to 320.
    const int left = x0 + 50, right = x0 + w - 15, bottom = y0 + h - 30, upper = y0 + 34;
    // Avoids dividing by zero when all values are zero; written as a negation, it catches NaN too.
    if (!(top > 0)) top = 1;
    for (int i = 0; i <= 4; ++i) {
        const int y = bottom - (bottom - upper) * i / 4;
        p.rect(left, y, right, y, kGrid);
    }
    p.text(x0 + 4, upper - 4, number(top), kInk, 1);
    p.text(x0 + 4, bottom - 6, "0", kInk, 1);
    p.rect(left, upper, left, bottom, kInk);
    p.rect(left, bottom, right, bottom, kInk);
    const int n = int(values.size());
    // An empty panel keeps its title, grid and axes, and the division by n below is avoided.
    if (n == 0) return;
    const float slot = float(right - left) / float(n);
    // Gives each label at least 26 pixels, room for four characters at scale 1. With 60 values
    // over 535 pixels, 2.92 rounds up to 3, so every third is labelled.
    const int labelEvery = std::max(1, int(std::ceil(n * 26.0 / double(right - left))));
    for (int i = 0; i < n; ++i) {
        const int bx0 = left + int(slot * float(i) + slot * 0.15f), bx1 = left + int(slot * float(i + 1) - slot * 0.15f);
        const double v = std::clamp(values[size_t(i)] / top, 0.0, 1.0);
        // A zero value leaves by equal to bottom and draws no bar; rect would otherwise swap the
        // corners and paint over the axis.
        const int by = bottom - int(double(bottom - upper) * v);
        if (flagged && flagColour && (*flagged)[size_t(i)])
            p.rect(bx0, upper, std::max(bx0, bx1), bottom - 1, flagColour);  // a full bar: this one is marked
        else if (by < bottom)
            p.rect(bx0, by, std::max(bx0, bx1), bottom - 1, colour);
        if (i % labelEvery == 0 && size_t(i) < labels.size())
            p.text(bx0, bottom + 8, labels[size_t(i)], kInk, 1);
    }
}

}  // namespace

BalancePicture drawBalance(const std::vector<LevelBalance>& levels, const std::vector<int>& deathsPerTier) {
    BalancePicture img;
    img.width = 1200;
    img.height = 1050;
    // Painter checks coordinates against width and height, not the buffer's size, so these must
    // agree.
    img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 255);
    Painter p{img};
    p.rect(0, 0, img.width - 1, img.height - 1, kWhite);

    std::vector<std::string> levelLabels;
    std::vector<double> winRate, seconds, coins, margins;
    std::vector<bool> unwon;
    for (const LevelBalance& l : levels) {
        // A level without a win adds 0, so its margin cannot stretch the scale.
        margins.push_back(l.verifierWon ? l.margin : 0);
        unwon.push_back(!l.verifierWon);
        levelLabels.push_back(std::to_string(l.level));
        winRate.push_back(l.runs > 0 ? 100.0 * l.wins / l.runs : 0);
        seconds.push_back(l.seconds);
        coins.push_back(l.coins);
    }
    // Rounds up so that the printed top is whole: 12.3 gives 13. An empty list gives 0.
    auto maxOf = [](const std::vector<double>& v) {
        double m = 0;
        for (double x : v) m = std::max(m, x);
        return std::ceil(m);
    };
    std::vector<double> deaths(deathsPerTier.begin(), deathsPerTier.end());
    const std::vector<std::string> tiers{"VE", "E", "N", "H", "VH", "WIN"};
    panel(p, 0, 0, 600, 350, "WIN RATE %", winRate, levelLabels, kBars[0], 100);
    panel(p, 600, 0, 600, 350, "DEATHS PER TIER", deaths, tiers, kBars[1], maxOf(deaths));
    panel(p, 0, 350, 600, 350, "SECONDS PER LEVEL", seconds, levelLabels, kBars[2], maxOf(seconds));
    panel(p, 600, 350, 600, 350, "COINS PER LEVEL", coins, levelLabels, kBars[3], maxOf(coins));
    panel(p, 0, 700, 1200, 350, "VERIFIER MARGIN FRAMES - RED NO WIN FOUND", margins, levelLabels, kBars[2],
          std::max(1.0, maxOf(margins)), &unwon, kBars[1]);
    return img;
}

}  // namespace app
