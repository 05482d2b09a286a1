#pragma once
// The designer's values of the hazards demonstration course.
//
// The runner player runs along +x at z = 0 on a floor whose top is at y = -0.5; the course
// is 16 units deep so that agents have room beside the lane. Sections by x:
//   0-50 turrets of the four target rules with walkers in range, 55-90 shuttling spikes and
//   blocks, 100-135 the axe and the boulder, 140-185 gravity flips under a ceiling, 190-230
//   shooting enemies and the beam and tracking turrets, 235-265 chasers among pillars.
#include <cstdint>

#include "platform/core/math.hpp"

namespace scenes::hazards_values {

inline constexpr float kFloorTop = -0.5f;
inline constexpr float kFloorFrom = -15, kFloorTo = 285, kFloorDepth = 16;
inline constexpr float kCourseEnd = 270;
inline constexpr float kRunSpeed = 6;
inline constexpr float kJumpSpeed = 15;
inline constexpr float kGravity = -40;
inline constexpr float kFlySpeed = 75;
inline constexpr int kPlayerHealth = 400;

// Turrets: range radius, turning speed (degrees per second), field of view (half-angle).
inline constexpr float kTurretRange = 12;
inline constexpr float kTurretTurnSpeed = 120;
inline constexpr float kTurretFieldOfView = 20;
inline constexpr float kBoltSpeed = 14, kSeekerSpeed = 7, kBeamLength = 14;
// Copies of each shot made ready at load: the most seen alive at once in long runs (bolts 20
// in 300 s of seed 3, 16 in 600 s of seed 9; enemy bullets, muzzle flashes and dragons 2, one
// seeker, one beam), with room to spare.
inline constexpr uint32_t kBoltsReady = 28, kSeekersReady = 4, kBeamsReady = 2, kEnemyBulletsReady = 4,
                          kFlashesReady = 4, kDragonsReady = 4;

// Shuttles: mass 5 under 1500 force units give 3 units of travel each way.
inline constexpr float kShuttleMass = 5;

// The pixel camera at 12 art pixels per unit shows at least 240 x 180 art pixels (20 x 15
// units): 180 high on a 16:9 screen, taller on an upright one so it is still 20 units wide.
inline constexpr int kMinArtWidth = 240, kMinArtHeight = 180;
inline constexpr int kPixelsPerUnit = 12;
inline constexpr float kCamZ = -20;
// How deep the earth under the floor is drawn (an upright view looks far below it).
inline constexpr float kEarthDepth = 40;

// Checkpoints at the starts of the sections after the first: a run that ends starts again
// from the last one reached (a finished lap from the start).
struct CheckpointSpot {
    float x;
    const char* name;
};
inline constexpr CheckpointSpot kCheckpoints[] = {
    {52, "SHUTTLES"}, {98, "AXE AND BOULDER"}, {188, "SHOOTERS"}, {232, "CHASERS"}};
// A key on the lane, and the door it opens a little further on.
inline constexpr float kKeyX = 90, kDoorX = 96.5f;

inline const platform::Color kSky{0.55f, 0.70f, 0.85f, 1};
inline const platform::Color kFloor{0.32f, 0.30f, 0.36f, 1};
inline const platform::Color kEarth{0.22f, 0.20f, 0.25f, 1};
inline const platform::Color kTurret{0.45f, 0.48f, 0.55f, 1};
inline const platform::Color kBolt{1.0f, 0.85f, 0.2f, 1};
inline const platform::Color kSeeker{0.75f, 0.35f, 1.0f, 1};
inline const platform::Color kBeam{1.0f, 0.2f, 0.2f, 1};
inline const platform::Color kSpike{0.92f, 0.22f, 0.25f, 1};
inline const platform::Color kBlock{0.85f, 0.6f, 0.3f, 1};
inline const platform::Color kWalker{0.3f, 0.75f, 0.4f, 1};
inline const platform::Color kChaser{0.9f, 0.4f, 0.1f, 1};
inline const platform::Color kPlayer{0.2f, 0.6f, 1.0f, 1};
inline const platform::Color kPillar{0.5f, 0.5f, 0.5f, 1};
inline const platform::Color kEnemy{0.8f, 0.2f, 0.6f, 1};
inline const platform::Color kKey{1.0f, 0.82f, 0.2f, 1};
inline const platform::Color kDoor{0.55f, 0.35f, 0.2f, 1};
inline const platform::Color kFlag{0.3f, 0.85f, 0.45f, 1};
inline const platform::Color kHudPanel{0.08f, 0.1f, 0.14f, 0.72f};
inline const platform::Color kHudInk{0.95f, 0.96f, 1.0f, 1};

}  // namespace scenes::hazards_values
