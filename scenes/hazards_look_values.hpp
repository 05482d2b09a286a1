#pragma once
// The looks of the hazards course's scenery: the backdrop's layers, the ground and the
// course pieces' dressing. Colours are as shown on the screen (the painter works out the
// base colour under the scene's light). Heights are above the floor's top; x spans are in a
// layer's own coordinates, which slide with the camera (see BackdropParallax).
#include "platform/core/math.hpp"

namespace scenes::hazards_look {

using platform::Color;

// How far behind the course each layer stands, and how much of the camera's travel it
// follows: the sky does not move on the screen, the mountains creep, the trees slide by.
inline constexpr float kSkyZ = 300, kCloudZ = 260, kFarMountainZ = 230, kMountainZ = 200, kHillZ = 150, kTreeZ = 100;
inline constexpr float kSkyFollow = 1, kCloudFollow = 0.92f, kFarMountainFollow = 0.85f, kMountainFollow = 0.78f,
                       kHillFollow = 0.55f, kTreeFollow = 0.3f;
// The x span a layer fills: the camera's travel over the course (about -10 to 300) times
// what the layer does not follow, with a wide screen's half view on either side.
inline constexpr float kLayerFrom = -30;
inline constexpr float kLayerReach = 320;  // the layer's span is kLayerFrom .. kLayerReach * (1 - follow) + 30

// Sky bands from the horizon up: the haze low down, deeper blue overhead. The last band
// reaches far above anything the camera shows.
struct SkyBand {
    float top;
    Color color;
};
inline constexpr SkyBand kSkyBands[] = {
    {1.5f, {0.87f, 0.91f, 0.89f, 1}}, {3, {0.83f, 0.89f, 0.90f, 1}},  {4.5f, {0.79f, 0.87f, 0.91f, 1}},
    {6.5f, {0.75f, 0.85f, 0.92f, 1}}, {9, {0.71f, 0.83f, 0.92f, 1}},  {12, {0.67f, 0.80f, 0.92f, 1}},
    {15, {0.63f, 0.77f, 0.91f, 1}},   {18.5f, {0.59f, 0.74f, 0.90f, 1}}, {22.5f, {0.55f, 0.71f, 0.89f, 1}},
    {120, {0.51f, 0.68f, 0.88f, 1}}};
inline constexpr float kSkyWidth = 80;

// The sun, fixed on the screen right of the view's middle, and its glow.
inline constexpr float kSunX = 5.5f, kSunHeight = 9.5f, kSunRadius = 1.1f, kGlowRadius = 1.7f;
inline constexpr Color kSun{1.0f, 0.95f, 0.66f, 1};
inline constexpr Color kSunGlow{0.93f, 0.92f, 0.80f, 1};

// Clouds: one every kCloudStep, at heights taken in turn from the table (some low enough
// for a landscape view, the rest filling an upright one's tall sky).
inline constexpr float kCloudStep = 6.5f;
inline constexpr float kCloudHeights[] = {9, 16, 11.5f, 21, 13.5f, 24, 10, 18.5f};
inline constexpr Color kCloud{0.98f, 0.99f, 1.0f, 1};
inline constexpr Color kCloudShade{0.85f, 0.90f, 0.96f, 1};

// Mountains: 45-degree peaks, the far range paler and lower; caps of snow on the tall ones.
inline constexpr float kFarMountainStep = 8, kFarPeakLow = 5, kFarPeakHigh = 8.5f;
inline constexpr float kMountainStep = 9, kPeakLow = 3.2f, kPeakHigh = 6.2f;
inline constexpr float kSnowAbove = 5.8f, kSnowDepth = 1.6f;
inline constexpr Color kFarMountain{0.67f, 0.74f, 0.86f, 1};
inline constexpr Color kMountain{0.54f, 0.62f, 0.76f, 1};
inline constexpr Color kSnow{0.94f, 0.96f, 0.99f, 1};

// Rolling hills: round tops, their middles below the horizon.
inline constexpr float kHillStep = 8, kHillRadiusLow = 3.2f, kHillRadiusHigh = 5.5f, kHillSunk = 0.45f;
inline constexpr Color kHill{0.58f, 0.73f, 0.64f, 1};
inline constexpr Color kHillLight{0.63f, 0.77f, 0.66f, 1};

// The near trees, round ones and pines, over a hedge along the horizon.
inline constexpr float kTreeStep = 4.2f, kTreeLow = 1.8f, kTreeHigh = 3.6f;
inline constexpr float kHedgeHeight = 0.6f, kBushStep = 4;
inline constexpr Color kTreeLeaves{0.37f, 0.56f, 0.46f, 1};
inline constexpr Color kTreeLight{0.45f, 0.64f, 0.51f, 1};
inline constexpr Color kPine{0.31f, 0.49f, 0.45f, 1};
inline constexpr Color kTrunk{0.45f, 0.37f, 0.33f, 1};
inline constexpr Color kHedge{0.33f, 0.52f, 0.42f, 1};

// The ground's front: grass along the top, dirt, then earth growing darker with depth, with
// stones in it; tufts of grass and flowers stand behind the lane on the horizon.
inline constexpr float kGrassDepth = 0.34f, kGroundFrontZ = -8.06f, kTuftZ = 8.3f;
inline constexpr Color kGrass{0.42f, 0.70f, 0.31f, 1};
inline constexpr Color kGrassLight{0.58f, 0.82f, 0.40f, 1};
inline constexpr Color kTuft{0.36f, 0.62f, 0.28f, 1};
inline constexpr Color kFlowers[] = {{0.98f, 0.88f, 0.35f, 1}, {0.96f, 0.55f, 0.65f, 1}, {0.95f, 0.95f, 0.98f, 1}};
struct EarthBand {
    float bottom;  // below the floor's top
    Color color;
};
inline constexpr EarthBand kEarthBands[] = {
    {1, {0.56f, 0.39f, 0.26f, 1}}, {3, {0.47f, 0.32f, 0.22f, 1}}, {6.5f, {0.40f, 0.27f, 0.19f, 1}}, {41, {0.33f, 0.22f, 0.16f, 1}}};
inline constexpr Color kStone{0.60f, 0.55f, 0.50f, 1};
inline constexpr Color kStoneDark{0.30f, 0.20f, 0.15f, 1};

// The course pieces.
inline constexpr Color kStoneBlock{0.56f, 0.56f, 0.60f, 1};
inline constexpr Color kStoneEdge{0.40f, 0.40f, 0.45f, 1};
inline constexpr Color kMetalDark{0.22f, 0.23f, 0.28f, 1};
inline constexpr Color kMetalLight{0.66f, 0.69f, 0.75f, 1};
inline constexpr Color kWarning{0.95f, 0.75f, 0.15f, 1};
inline constexpr Color kEyeWhite{0.97f, 0.97f, 0.95f, 1};
inline constexpr Color kPupil{0.08f, 0.08f, 0.12f, 1};
inline constexpr Color kSteel{0.62f, 0.65f, 0.71f, 1};
inline constexpr Color kSteelEdge{0.88f, 0.91f, 0.95f, 1};
inline constexpr Color kWood{0.50f, 0.34f, 0.21f, 1};
inline constexpr Color kWoodDark{0.34f, 0.22f, 0.14f, 1};
inline constexpr Color kWoodLight{0.66f, 0.47f, 0.28f, 1};
inline constexpr Color kGold{0.98f, 0.80f, 0.20f, 1};
inline constexpr Color kGoldDark{0.66f, 0.48f, 0.10f, 1};
inline constexpr Color kWing{0.93f, 0.78f, 0.95f, 1};
inline constexpr Color kSpikeDark{0.55f, 0.10f, 0.14f, 1};
inline constexpr Color kGravityArrow{0.45f, 0.95f, 1.0f, 1};

}  // namespace scenes::hazards_look
