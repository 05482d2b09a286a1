#pragma once
// The designer's values of the level runner's scenes.
//
// Units: the course runs along +x, the ground's top is at y = -0.5 and the player is a ball
// of radius 0.5 resting at y = 0. Under gravity 40 a jump (a velocity change of 15) lasts
// 0.75 s and peaks 2.8 units up; a second jump at the peak reaches 5.6. At the 12 units/s of
// most levels a jump covers 9 units (a double jump up to 13.5); levels 1-5 ramp from 15 to
// 25 units/s, where a jump covers almost 19, so their blocks keep 20 units between obstacles.
#include <cstdint>
#include <string_view>

#include "platform/core/math.hpp"

namespace scenes::runner_values {

inline constexpr float kGravity = -40;
// Copies of each course block made ready at load: blocks are drawn at random, so a few copies
// of one block can be alive at once along the course ahead and behind.
inline constexpr uint32_t kBlockCopiesReady = 10;
// Dust clouds (a coin's, a landing's) live 0.4 s: 9 seen alive at once.
inline constexpr uint32_t kDustCloudsReady = 12;
// Coins and ground slabs are pieces every block shares: at most 48 coins and 21 slabs were
// seen alive at once (levels 1..30 seed 5; endless 600 s seeds 1, 2 and 7: 44 and 16).
inline constexpr uint32_t kCoinsReady = 64;
inline constexpr uint32_t kGroundSlabsReady = 32;
inline constexpr float kJumpSpeed = 15;        // a velocity change
inline constexpr float kFlySpeed = 62;         // jet pack: up to 62 units/s^2 of thrust, 22 over gravity
inline constexpr float kFlyAcceleration = 80;
inline constexpr float kFuelPerSecond = 45;    // 100 fuel: 2.2 s of jet pack between landings
inline constexpr float kGroundTop = -0.5f;
inline constexpr float kDepth = 4;             // z depth of ground and obstacles
inline constexpr float kSlab = 4;              // thickness of ground and ceilings

// Win pieces follow the last tier: 112 units beyond it the player has entered them.
inline constexpr float kWinVariation = 112;
inline constexpr float kWinPieceSize = 16;

// The camera looks at the player from the side, a little ahead and above.
inline constexpr float kCamX = 7, kCamY = 2.5f, kCamZ = -20;
inline constexpr float kStartCamX = 4, kStartCamY = 3, kStartCamZ = -16;

// Which build positions hold level scenes the win may reload: 0 menu, 1 selection, 2 level.
inline constexpr float kMaxLevels = 3;
inline constexpr int kLevelCount = 500;

// Colours of the light theme as the scenes are built.
inline const platform::Color kSky{0.86f, 0.92f, 0.98f, 1};
inline const platform::Color kGround{0.30f, 0.33f, 0.40f, 1};
inline const platform::Color kAccent{0.20f, 0.60f, 1.00f, 1};
inline const platform::Color kSpike{0.92f, 0.22f, 0.25f, 1};
inline const platform::Color kCoin{1.00f, 0.80f, 0.15f, 1};
inline const platform::Color kCheckpoint{0.35f, 0.85f, 0.45f, 0.5f};
inline const platform::Color kKey{1.00f, 0.90f, 0.30f, 1};
inline const platform::Color kDoor{0.60f, 0.35f, 0.85f, 1};
inline const platform::Color kWin{0.95f, 0.85f, 0.25f, 1};
inline const platform::Color kInk{0.15f, 0.15f, 0.2f, 1};
inline const platform::Color kButton{1.0f, 0.80f, 0.30f, 1};
inline const platform::Color kPanel{1, 1, 1, 0.92f};
inline const platform::Color kTitle{0.10f, 0.42f, 0.80f, 1};  // titles and hints on the screens
inline const platform::Color kBonus{0.85f, 0.50f, 0.00f, 1};  // the coin combo, on sky or road
inline const platform::Color kThemeGrey{0.2f, 0.2f, 0.2f, 1};  // the light theme's control buttons
inline const platform::Color kLocked{0.55f, 0.57f, 0.62f, 1};
inline const platform::Color kNightSky{0.10f, 0.10f, 0.12f, 1};  // the menu's dark theme
inline const platform::Color kNightPanel{0.22f, 0.22f, 0.26f, 0.95f};

// The screens are laid out for a phone held upright (scaled by the screen's shorter side).
inline const platform::Vec2 kLayoutResolution{720, 1280};
// The camera keeps this much course in view ahead of the player (and behind it), whatever the
// screen's shape.
inline constexpr float kAheadVisible = 20, kBehindVisible = 3;

// Names of the two shared materials the colour themes recolour.
inline constexpr std::string_view kGroundMaterial = "RunnerGround";
inline constexpr std::string_view kAccentMaterial = "RunnerAccent";

}  // namespace scenes::runner_values
