#pragma once
// The designer's values of the hop game's scenes, one block per scene.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace scenes::hop_values {

// ---- every screen ----
// Screens are laid out for a phone held upright and scaled by the screen's shorter side.
inline const platform::Vec2 kLayoutResolution{720, 1280};

// ---- "GamePlay": the lane ----
// 12 clones: the lane reaches 48 units ahead of the starting cube. A recycled cube drops from
// y = 5 in about 0.39 s at slidingSpeed 4, while even the fastest hops cover under 4 units in
// that time, so every cube has settled long before the ball gets near it.
inline constexpr int kNumberOfInstantiatedCubes = 12;
// The ball hops exactly 4 units along z and is snapped to the cube's z on landing.
inline constexpr int kLengthOfTheCubes = 4;
// Three columns with +-0.5 jitter: neighbours are at most 5 units apart sideways (6 with a
// swinging cube). A finger slide covers that at once; the keyboard slide (12.6 units/s at
// 60 fps) only just inside the shortest hop (0.46 s), which is the late game's challenge.
inline const std::vector<int> kXPositions{-2, 0, 2};
inline constexpr float kMargin = 0.5f;
// A swinging cube sweeps its 1-unit range in 0.5 s: readable, still landable.
inline constexpr float kHorizontalSpeed = 2.0f;
inline constexpr float kSlidingSpeed = 4.0f;
inline const std::vector<platform::Color> kPalette{
    {0.95f, 0.45f, 0.40f, 1}, {0.35f, 0.70f, 0.95f, 1}, {0.55f, 0.85f, 0.45f, 1}};
inline const platform::Color kStartingColor = kPalette[0];
// The trailing trigger: 1 unit deep, 6 units behind the ball, so a cube is recycled when the
// ball is 5 units past it: more than one hop behind, never the cube under the ball.
inline constexpr float kTrailingDistance = 6.0f;
inline const platform::Vec3 kTriggerSize{20, 4, 1};

// ---- "GamePlay": ball and camera ----
inline const platform::Vec3 kBallStart{0, 3, 0};      // 2 units above its resting height
inline const platform::Vec3 kCameraStart{0, 8, -8};   // behind and above, looking down the lane
inline const platform::Vec3 kCameraEuler{30, 0, 0};
inline const platform::Color kSkyColor{0.93f, 0.90f, 0.84f, 1};
inline const platform::Color kGemColor{0.25f, 0.95f, 0.85f, 1};
// A gem's burst lives 1 s and the quickest hops land 0.46 s apart, so at most three are alive
// at once (a fourth on the frame the oldest goes): as many copies are made ready at load.
inline constexpr uint32_t kGemBurstsReady = 4;
// The cube lane keeps a pool of 10 gems, copied at its start; their colliders first wake in play.
inline constexpr uint32_t kGemsReady = 10;

// ---- "GamePlay": the screen ----
// One free gift every two hours: often enough to come back for, rare enough to matter.
inline constexpr int kGiftHours = 2, kGiftMinutes = 0, kGiftSeconds = 0;
// A new ball costs 100 gems: about two gifts, or ten good games.
inline constexpr int kNumberOfGemsToUnlockNewBall = 100;
inline const std::string kBeforeScoreText = "I just scored";
inline const std::string kAfterScoreText = "points in Cube Hop! Can you beat me?";

// ---- "Shop" ----
// The skin buttons' spheres (10 world units) are drawn 9 layout units per world unit.
inline constexpr float kShopSpherePixelsPerUnit = 9.0f;

// ---- "Gift": the stand-alone gift screen uses the same interval ----
inline constexpr int kGiftScreenHours = kGiftHours, kGiftScreenMinutes = kGiftMinutes,
                     kGiftScreenSeconds = kGiftSeconds;

}  // namespace scenes::hop_values
