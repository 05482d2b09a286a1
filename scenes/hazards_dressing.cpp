#include "scenes/hazards_dressing.hpp"

#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "hazards/ai_random.hpp"
#include "hazards/door.hpp"
#include "hazards/demo/course_pieces.hpp"
#include "hazards/enemy_shoots.hpp"
#include "hazards/key.hpp"
#include "hazards/pendulum_axe.hpp"
#include "hazards/shuttle_movers.hpp"
#include "hazards/turret_ai.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "runner/spike_controller.hpp"
#include "scenes/hazards_look_values.hpp"
#include "scenes/hazards_scenery_pieces.hpp"
#include "scenes/hazards_values.hpp"
#include "scenes/scenery_follower.hpp"

namespace scenes {

using namespace platform;
namespace v = hazards_values;
namespace look = hazards_look;

namespace {

constexpr const char* kCourseSceneryName = "Course Scenery";

// The objects that carry a component of type T (gathered first: dressing adds objects).
template <class T>
std::vector<GameObject*> objectsWith(Engine& e) {
    std::vector<GameObject*> out;
    for (T* c : e.findObjectsOfType<T>()) out.push_back(&c->gameObject());
    return out;
}

GameObject* childNamed(const GameObject& parent, std::string_view name) {
    for (const auto& c : parent.transform().children())
        if (GameObject* g = c.get(); g && g->name() == name) return g;
    return nullptr;
}

std::vector<GameObject*> objectsNamed(Engine& e, std::string_view name) {
    std::vector<GameObject*> out;
    for (GameObject* g : e.objects())
        if (g && g->name() == name) out.push_back(g);
    return out;
}

// Where the pieces that follow a course object go. On the first build: a new group under the
// kept root, followed by the follower. On a reload the kept group of the same place in the
// order (the course is built in the same order each time) is pointed at the new object, and
// null says there is nothing to paint.
class Groups {
public:
    Groups(Engine& e, GameObject* keep, SceneryFollower& follower) : e_(e), keep_(keep), follower_(follower) {}

    GameObject* of(GameObject& target) {
        if (keep_) {
            GameObject& g = e_.createObject("Look of " + target.name(), keep_);
            return follower_.add(g, target) ? &g : nullptr;
        }
        if (next_ < follower_.groupCount)
            follower_.groups[size_t(next_)].target = target;
        else if (next_ == follower_.groupCount)
            logWarning("Hazards scenery: the course has more pieces to dress than when it was first built");
        ++next_;
        return nullptr;
    }

private:
    Engine& e_;
    GameObject* keep_;
    SceneryFollower& follower_;
    int next_ = 0;
};

// The ground's front, over the floor's side that faces the camera and the earth below it.
void dressGround(const SceneryPainter& paint, GameObject* keep) {
    const float from = v::kFloorFrom, to = v::kFloorTo, mid = (from + to) / 2, width = to - from;
    const float top = v::kFloorTop, z = look::kGroundFrontZ;
    float above = 0;
    for (const auto& band : look::kEarthBands) {
        paint.box("Earth", keep, {mid, top - (above + band.bottom) / 2, z}, {width, band.bottom - above, 0.1f}, band.color);
        above = band.bottom;
    }
    paint.box("Grass", keep, {mid, top - look::kGrassDepth / 2, z - 0.02f}, {width, look::kGrassDepth, 0.1f}, look::kGrass);
    paint.box("GrassLit", keep, {mid, top - 0.04f, z - 0.04f}, {width, 0.085f, 0.1f}, look::kGrassLight);
    uint32_t i = 0;
    for (float x = from; x < to; x += 1.9f, ++i) {
        // Grass hanging over the dirt in blades of one or two art pixels.
        const float hang = sceneryHash01(i, 50) < 0.5f ? 0.085f : 0.17f;
        paint.box("GrassEdge", keep, {x + sceneryHash01(i, 51), top - look::kGrassDepth - hang / 2 + 0.01f, z - 0.02f},
                  {std::lerp(0.17f, 0.5f, sceneryHash01(i, 52)), hang, 0.1f}, look::kGrass);
    }
    i = 0;
    for (float x = from; x < to; x += 3.4f, ++i) {
        // Stones in the earth, more of them further down, some in shadow.
        const float depth = std::lerp(1.2f, 7.5f, sceneryHash01(i, 53) * sceneryHash01(i, 54)) + 0.2f;
        const float w = std::lerp(0.25f, 0.6f, sceneryHash01(i, 55));
        const Color c = sceneryHash01(i, 56) < 0.6f ? look::kStone : look::kStoneDark;
        paint.box("Stone", keep, {x + 2 * sceneryHash01(i, 57), top - depth, z - 0.03f}, {w, w * 0.6f, 0.1f}, c);
    }
    i = 0;
    for (float x = from; x < to; x += 2.4f, ++i) {
        // Tufts on the horizon behind the lane, and a flower now and then.
        const float at = x + sceneryHash01(i, 58);
        const float h = sceneryHash01(i, 59) < 0.6f ? 0.17f : 0.25f;
        paint.box("Tuft", keep, {at, top + h / 2 - 0.05f, look::kTuftZ}, {std::lerp(0.17f, 0.42f, sceneryHash01(i, 60)), h + 0.1f, 0.2f},
                  look::kTuft);
        if (sceneryHash01(i, 61) < 0.3f) {
            const Color flower = look::kFlowers[sceneryHash(i, 62) % std::size(look::kFlowers)];
            paint.box("Flower", keep, {at + 0.2f, top + 0.2f, look::kTuftZ - 0.1f}, {0.085f, 0.085f, 0.1f}, flower);
        }
    }
}

// A turret: a pedestal under it (it floats above the floor), and turning with it a dome on
// top, a warning band round it and a lip on the barrel's end.
void dressTurretBase(const SceneryPainter& paint, const GameObject& turret, GameObject& keep) {
    const Vec3 at = turret.transform().position();
    const float floor = v::kFloorTop, bottom = at.y - 0.5f;
    paint.box("TurretPedestal", &keep, {at.x, (floor + bottom) / 2, at.z}, {0.6f, bottom - floor, 0.6f}, look::kMetalDark);
    paint.box("TurretFoot", &keep, {at.x, floor + 0.08f, at.z - 0.05f}, {1.1f, 0.17f, 0.9f}, look::kMetalDark);
}

void dressTurret(const SceneryPainter& paint, GameObject& look, const GameObject& turret) {
    paint.box("TurretDome", &look, {0, 0.58f, 0}, {0.7f, 0.17f, 0.7f}, look::kMetalLight);
    paint.box("TurretBand", &look, {0, -0.3f, 0}, {1.04f, 0.17f, 1.04f}, look::kWarning);
    if (const GameObject* barrel = childNamed(turret, "Barrel")) {
        const Transform& b = barrel->transform();
        paint.box("BarrelLip", &look, b.localPosition() + Vec3(0, 0, 0.5f * b.localScale().z - 0.03f), {0.4f, 0.4f, 0.12f},
                  look::kMetalDark);
    }
}

// A pair of eyes on the three sides a creature shows as it turns toward where it walks
// (its front and both flanks), looking ahead; a frown over them on the dangerous ones.
void dressCreature(const SceneryPainter& paint, GameObject& look, const GameObject& g, bool angry) {
    const float half = 0.5f * g.transform().lossyScale().x + 0.01f;
    const Color brow = look::kPupil;
    for (float side : {-1.0f, 1.0f}) {
        paint.box("Eye", &look, {side * 0.17f, 0.08f, half}, {0.2f, 0.24f, 0.04f}, look::kEyeWhite);
        paint.box("Pupil", &look, {side * 0.15f, 0.05f, half + 0.02f}, {0.1f, 0.13f, 0.04f}, look::kPupil);
        paint.box("Eye", &look, {side * half, 0.08f, half - 0.2f}, {0.04f, 0.24f, 0.22f}, look::kEyeWhite);
        paint.box("Pupil", &look, {side * (half + 0.02f), 0.05f, half - 0.15f}, {0.04f, 0.13f, 0.1f}, look::kPupil);
        if (!angry) continue;
        paint.box("Brow", &look, {side * 0.17f, 0.25f, half + 0.02f}, {0.26f, 0.085f, 0.04f}, brow, side * -15);
        paint.box("Brow", &look, {side * (half + 0.02f), 0.25f, half - 0.2f}, {0.04f, 0.085f, 0.3f}, brow);
    }
}

// The little wanderer: a pair of eyes toward the camera.
void dressCritter(const SceneryPainter& paint, GameObject& look, const GameObject& g) {
    const float half = 0.5f * g.transform().lossyScale().x;
    for (float side : {-1.0f, 1.0f}) {
        paint.box("Eye", &look, {side * 0.09f, 0.06f, -half}, {0.085f, 0.12f, 0.05f}, look::kPupil);
    }
}

// A flying shooter: an eye toward where it shoots (-x), a gun, a wing.
void dressShooter(const SceneryPainter& paint, GameObject& look) {
    paint.box("Eye", &look, {-0.18f, 0.15f, -0.52f}, {0.34f, 0.34f, 0.04f}, look::kEyeWhite);
    paint.box("Pupil", &look, {-0.27f, 0.12f, -0.55f}, {0.17f, 0.17f, 0.04f}, look::kPupil);
    paint.box("Gun", &look, {-0.62f, -0.2f, 0}, {0.34f, 0.25f, 0.3f}, look::kMetalDark);
    paint.box("Wing", &look, {0.45f, 0.62f, 0.1f}, {1.0f, 0.5f, 0.3f}, look::kWing, 35);
    paint.box("Wing", &look, {0.1f, 0.6f, 0.05f}, {0.7f, 0.4f, 0.3f}, look::kWing, 15);
}

// A spiked ball: the box turned a quarter over itself makes the points; a dark core.
void dressSpike(const SceneryPainter& paint, GameObject& look, const GameObject& g) {
    const float s = g.transform().lossyScale().x;
    paint.box("Spikes", &look, {0, 0, 0.02f}, {s * 1.2f, s * 1.2f, s * 0.9f}, look::kSpikeDark, 45);
    paint.box("Core", &look, {0, 0, -0.5f * s - 0.01f}, {s * 0.45f, s * 0.45f, 0.04f}, look::kSpikeDark);
}

// A block or crate with a bevel: a lighter face inside a darker rim, on the camera's side
// and the far one (crates tumble).
void dressBlock(const SceneryPainter& paint, GameObject& look, const GameObject& g, bool crate) {
    const Vec3 s = g.transform().lossyScale();
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * (0.5f * s.z + 0.01f);
        paint.box("Rim", &look, {0, 0, z}, {s.x, s.y, 0.02f}, look::kWoodDark);
        paint.box("Face", &look, {0, 0, z + side * 0.01f}, {s.x - 0.17f, s.y - 0.17f, 0.02f}, look::kWoodLight);
        if (crate) paint.box("Plank", &look, {0, 0, z + side * 0.02f}, {s.x * 1.2f, 0.17f, 0.02f}, look::kWoodDark, 45);
    }
}

// The axe: a steel head with a bright edge, a dark socket, and a wooden frame behind the
// swing with the pivot bolt.
void dressBlade(const SceneryPainter& paint, GameObject& look, GameObject& blade) {
    if (auto* r = blade.getComponent<MeshRenderer>()) r->material.setColor(paint.baseFor(look::kSteel));
    const Vec3 s = blade.transform().lossyScale();
    paint.box("Edge", &look, {0, -0.5f * s.y + 0.15f, 0}, {s.x + 0.25f, 0.3f, s.z + 0.02f}, look::kSteelEdge);
    paint.box("Socket", &look, {0, 0.5f * s.y - 0.1f, 0}, {0.5f, 0.35f, s.z + 0.04f}, look::kMetalDark);
}

void dressAxeFrame(const SceneryPainter& paint, const GameObject& axe, GameObject& keep) {
    const Vec3 pivot = axe.transform().position();
    const float floor = v::kFloorTop, z = 6;
    for (float side : {-1.0f, 1.0f})
        paint.box("AxePost", &keep, {pivot.x + side * 4.2f, (floor + pivot.y + 0.6f) / 2, z},
                  {0.5f, pivot.y + 0.6f - floor, 0.5f}, look::kWood);
    paint.box("AxeBeam", &keep, {pivot.x, pivot.y + 0.35f, z - 0.1f}, {9.4f, 0.5f, 0.5f}, look::kWood);
    paint.box("AxeBeamEdge", &keep, {pivot.x, pivot.y + 0.14f, z - 0.2f}, {9.4f, 0.085f, 0.5f}, look::kWoodDark);
    paint.box("AxeBolt", &keep, {pivot.x, pivot.y, -0.3f}, {0.34f, 0.34f, 0.2f}, look::kMetalDark);
}

// The key: its box is the bow, with a hole; a shaft and two teeth reach out along +x.
void dressKey(const SceneryPainter& paint, GameObject& look, GameObject& key) {
    const float s = key.transform().lossyScale().x, front = -0.5f * s;
    if (auto* r = key.getComponent<MeshRenderer>()) r->material.setColor(paint.baseFor(look::kGold));  // as bright as the rest
    paint.box("KeyHole", &look, {0, 0, front - 0.01f}, {0.17f, 0.17f, 0.02f}, look::kGoldDark);
    paint.box("KeyShaft", &look, {0.5f * s + 0.3f, 0, 0}, {0.6f, 0.17f, 0.17f}, look::kGold);
    paint.box("KeyTooth", &look, {0.5f * s + 0.45f, -0.14f, 0}, {0.12f, 0.17f, 0.17f}, look::kGold);
    paint.box("KeyTooth", &look, {0.5f * s + 0.2f, -0.14f, 0}, {0.12f, 0.12f, 0.17f}, look::kGold);
}

// The door: iron bands and a gold lock plate (it wants the key) in a stone gateway that
// stays when the door is gone.
void dressDoor(const SceneryPainter& paint, GameObject& look, const GameObject& door) {
    const Vec3 at = door.transform().position(), s = door.transform().lossyScale();
    const float front = -0.5f * s.z - 0.01f, floor = v::kFloorTop;
    for (float y : {0.6f, 2.4f})
        paint.box("DoorBand", &look, {0, floor + y - at.y, front}, {s.x, 0.17f, 0.02f}, look::kMetalDark);
    paint.box("DoorLock", &look, {0, 1.35f + floor - at.y, front - 0.01f}, {0.26f, 0.34f, 0.02f}, look::kGold);
}

void dressGateway(const SceneryPainter& paint, const GameObject& door, GameObject& keep) {
    const Vec3 at = door.transform().position(), s = door.transform().lossyScale();
    const float floor = v::kFloorTop, top = at.y + 0.5f * s.y;
    const float z = 0.5f * s.z + 0.3f, post = 0.5f;
    for (float side : {-1.0f, 1.0f})
        paint.box("GatePost", &keep, {at.x + side * (0.5f * s.x + post / 2), (floor + top) / 2, z}, {post, top - floor, 0.6f},
                  look::kStoneBlock);
    paint.box("GateLintel", &keep, {at.x, top + 0.3f, z - 0.1f}, {s.x + 2 * post + 0.4f, 0.6f, 0.6f}, look::kStoneBlock);
    paint.box("GateLintelEdge", &keep, {at.x, top + 0.04f, z - 0.2f}, {s.x + 2 * post + 0.4f, 0.085f, 0.6f}, look::kStoneEdge);
    paint.box("GateShadow", &keep, {at.x, (floor + top) / 2, z + 0.2f}, {s.x, top - floor, 0.2f}, look::kStoneEdge);
}

// A stone column: a wider cap and foot, and a groove down its face.
void dressPillar(const SceneryPainter& paint, const GameObject& pillar, GameObject& keep) {
    const Vec3 at = pillar.transform().position(), s = pillar.transform().lossyScale();
    paint.box("PillarCap", &keep, at + Vec3(0, 0.5f * s.y - 0.15f, 0), {s.x + 0.34f, 0.3f, s.z + 0.34f}, look::kStoneBlock);
    paint.box("PillarFoot", &keep, at + Vec3(0, -0.5f * s.y + 0.15f, 0), {s.x + 0.25f, 0.3f, s.z + 0.25f}, look::kStoneEdge);
    paint.box("PillarGroove", &keep, at + Vec3(0, 0, -0.5f * s.z - 0.01f), {0.17f, s.y - 0.6f, 0.02f}, look::kStoneEdge);
}

// The ceiling over the gravity section: stone with joints and a dark lower edge.
void dressCeiling(const SceneryPainter& paint, const GameObject& ceiling, GameObject& keep) {
    const Vec3 at = ceiling.transform().position(), s = ceiling.transform().lossyScale();
    const float front = at.z - 0.5f * s.z - 0.01f;
    paint.box("CeilingFace", &keep, {at.x, at.y, front}, {s.x, s.y, 0.02f}, look::kStoneBlock);
    paint.box("CeilingEdge", &keep, {at.x, at.y - 0.5f * s.y + 0.06f, front - 0.01f}, {s.x, 0.12f, 0.02f}, look::kStoneEdge);
    uint32_t i = 0;
    for (float x = -0.5f * s.x + 1.5f; x < 0.5f * s.x; x += 2, ++i)
        paint.box("CeilingJoint", &keep, {at.x + x + (i % 2 ? 0.5f : 0), at.y, front - 0.01f}, {0.085f, s.y, 0.02f},
                  look::kStoneEdge);
}

// Chevrons up the gravity pads, pointing the way gravity turns there.
void dressGravityPad(const SceneryPainter& paint, GameObject& pad, bool up, GameObject& keep) {
    const float x = pad.transform().position().x, z = 7.5f;
    for (int i = 0; i < 3; ++i) {
        const float y = v::kFloorTop + 2.2f + 2.2f * float(i) + (up ? 0 : 0.5f);
        for (float side : {-1.0f, 1.0f})
            paint.box("GravityArrow", &keep, {x + side * 0.33f, y, z}, {0.9f, 0.25f, 0.2f}, look::kGravityArrow,
                      (up ? -45.0f : 45.0f) * side);
    }
}

}  // namespace

void dressHazardsCourse(Engine& e) {
    const SceneryPainter paint(e);
    // Everything is built once and kept across reloads; a reload only points the kept groups
    // of pieces that follow the course's objects at the new objects.
    GameObject* kept = findKeptScenery(e, kCourseSceneryName);
    GameObject* keep = kept ? nullptr : &makeKeptScenery(e, kCourseSceneryName);
    SceneryFollower* follower =
        kept ? kept->getComponent<SceneryFollower>() : &keep->addComponent<SceneryFollower>();
    if (!follower) return;
    Groups groups{e, keep, *follower};
    if (keep) {
        dressGround(paint, keep);
        for (GameObject* g : objectsNamed(e, "Pillar")) dressPillar(paint, *g, *keep);
        for (GameObject* g : objectsNamed(e, "Ceiling")) dressCeiling(paint, *g, *keep);
        for (GameObject* g : objectsWith<hazards::GravityPad>(e))
            dressGravityPad(paint, *g, g->name().find("up") != std::string::npos, *keep);
        for (GameObject* g : objectsWith<hazards::TurretAi>(e)) dressTurretBase(paint, *g, *keep);
        for (GameObject* g : objectsWith<hazards::PendulumAxe>(e)) dressAxeFrame(paint, *g, *keep);
        for (GameObject* g : objectsWith<hazards::Door>(e)) dressGateway(paint, *g, *keep);
    }
    for (GameObject* g : objectsWith<hazards::TurretAi>(e))
        if (GameObject* look = groups.of(*g)) dressTurret(paint, *look, *g);
    for (GameObject* g : objectsWith<NavMeshAgent>(e))
        if (GameObject* look = groups.of(*g)) dressCreature(paint, *look, *g, g->getComponent<runner::SpikeController>());
    for (GameObject* g : objectsWith<hazards::AIRandom>(e))
        if (GameObject* look = groups.of(*g)) dressCritter(paint, *look, *g);
    for (GameObject* g : objectsWith<hazards::EnemyShoots>(e))
        if (GameObject* look = groups.of(*g)) dressShooter(paint, *look);
    for (GameObject* g : objectsWith<hazards::SpikeVertical>(e))
        if (GameObject* look = groups.of(*g)) dressSpike(paint, *look, *g);
    for (GameObject* g : objectsWith<hazards::SpikeHorizontal>(e))
        if (GameObject* look = groups.of(*g)) dressSpike(paint, *look, *g);
    for (GameObject* g : objectsWith<hazards::BlockMovesHorizontal>(e))
        if (GameObject* look = groups.of(*g)) dressBlock(paint, *look, *g, false);
    for (GameObject* g : objectsWith<hazards::BlockMovesVertical>(e))
        if (GameObject* look = groups.of(*g)) dressBlock(paint, *look, *g, false);
    for (GameObject* g : objectsNamed(e, "Crate"))
        if (GameObject* look = groups.of(*g)) dressBlock(paint, *look, *g, true);
    for (GameObject* g : objectsWith<hazards::Door>(e))
        if (GameObject* look = groups.of(*g)) dressDoor(paint, *look, *g);
    for (GameObject* axe : objectsWith<hazards::PendulumAxe>(e))
        if (GameObject* blade = childNamed(*axe, "Blade")) {
            if (GameObject* look = groups.of(*blade)) dressBlade(paint, *look, *blade);
            else if (auto* r = blade->getComponent<MeshRenderer>()) r->material.setColor(paint.baseFor(look::kSteel));
        }
    for (GameObject* g : objectsWith<hazards::Key>(e)) {
        if (GameObject* look = groups.of(*g)) dressKey(paint, *look, *g);
        else if (auto* r = g->getComponent<MeshRenderer>()) r->material.setColor(paint.baseFor(look::kGold));
    }
}

}  // namespace scenes
