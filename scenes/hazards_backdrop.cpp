#include "scenes/hazards_backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/engine.hpp"
#include "scenes/backdrop_parallax.hpp"
#include "scenes/hazards_look_values.hpp"
#include "scenes/hazards_scenery_pieces.hpp"
#include "scenes/hazards_values.hpp"

namespace scenes {

using namespace platform;
namespace look = hazards_look;

namespace {

constexpr float kRootTwo = 1.41421356f;
constexpr const char* kBackdropName = "Backdrop";

// Where a layer that follows `follow` of the camera has to reach for the whole course.
float layerEnd(float follow) { return look::kLayerReach * (1 - follow) + 30; }

struct Layer {
    const SceneryPainter& paint;
    GameObject& root;

    GameObject& box(const char* name, float x, float h, float z, float width, float height, Color c, float turn = 0,
                    float depth = 1) const {
        return paint.box(name, &root, {x, h, z}, {width, height, depth}, c, turn);
    }
    // A round shape in a few rectangles, the way a pixel circle is stepped: from wide and
    // low to narrow and tall, each on the circle of `radius`.
    void disc(const char* name, float x, float h, float z, float radius, Color c) const {
        static constexpr float kSteps[][2] = {{1.0f, 0.45f}, {0.88f, 0.66f}, {0.68f, 0.85f}, {0.42f, 0.97f}};
        for (const auto& s : kSteps) box(name, x, h, z, 2 * s[0] * radius, 2 * s[1] * radius, c);
    }
};

Layer makeLayer(Engine& e, const SceneryPainter& paint, BackdropParallax& parallax, const char* name, float z,
                float follow) {
    GameObject& root = e.createObject(name, &parallax.gameObject());  // under the backdrop's root at the origin
    root.transform().setLocalPosition({0, hazards_values::kFloorTop, z});
    parallax.addLayer(root, follow);
    return {paint, root};
}

void buildSky(const Layer& sky) {
    float bottom = -3;
    for (const auto& band : look::kSkyBands) {
        sky.box("SkyBand", 0, (bottom + band.top) / 2, 0, look::kSkyWidth, band.top - bottom, band.color);
        bottom = band.top;
    }
    sky.disc("Sun", look::kSunX, look::kSunHeight, -4, look::kSunRadius, look::kSun);
    sky.disc("SunGlow", look::kSunX, look::kSunHeight, -2, look::kGlowRadius, look::kSunGlow);
}

void buildClouds(const Layer& clouds) {
    const float end = layerEnd(look::kCloudFollow);
    uint32_t i = 0;
    for (float x = look::kLayerFrom; x < end; x += look::kCloudStep, ++i) {
        const float at = x + 5 * sceneryHash01(i, 1);
        const float h = look::kCloudHeights[i % std::size(look::kCloudHeights)] + sceneryHash01(i, 2);
        const float w = std::lerp(3.5f, 6.5f, sceneryHash01(i, 3));
        const float z = float(i % 4) * 0.5f;
        clouds.box("CloudShade", at, h, z, w, 0.6f, look::kCloudShade);
        clouds.box("Cloud", at, h + 0.15f, z - 0.1f, w * 0.86f, 0.5f, look::kCloud);
        clouds.box("Cloud", at - w * 0.12f, h + 0.55f, z - 0.1f, w * 0.5f, 0.6f, look::kCloud);
        clouds.box("Cloud", at + w * 0.17f, h + 0.8f, z - 0.1f, w * 0.3f, 0.55f, look::kCloud);
    }
}

// 45-degree peaks: a square turned on its corner, its middle below the horizon, so that
// it is as wide at the horizon as it is high on either side of its peak.
void buildRange(const Layer& range, float follow, float step, float low, float high, Color color, uint32_t salt) {
    const float end = layerEnd(follow);
    uint32_t i = 0;
    for (float x = look::kLayerFrom; x < end; x += step, ++i) {
        const float at = x + step * 0.6f * sceneryHash01(i, salt);
        const float peak = std::lerp(low, high, sceneryHash01(i, salt + 1));
        const float half = peak + 3;  // the half diagonal: the lower corner well below the horizon
        const float z = float(i % 6) * 0.4f;
        range.box("Mountain", at, peak - half, z, half * kRootTwo, half * kRootTwo, color, 45);
        if (peak < look::kSnowAbove) continue;
        const float cap = look::kSnowDepth / 2;
        range.box("Snow", at, peak - cap, z - 0.2f, cap * kRootTwo, cap * kRootTwo, look::kSnow, 45);
        // The rock's colour over the cap's lower middle leaves the snow ragged at the bottom.
        range.box("Rock", at, peak - 2 * cap, z - 0.3f, cap * kRootTwo, cap * kRootTwo, color, 45);
    }
}

void buildHills(const Layer& hills) {
    const float end = layerEnd(look::kHillFollow);
    uint32_t i = 0;
    for (float x = look::kLayerFrom; x < end; x += look::kHillStep, ++i) {
        const float r = std::lerp(look::kHillRadiusLow, look::kHillRadiusHigh, sceneryHash01(i, 20));
        const float at = x + look::kHillStep * 0.5f * sceneryHash01(i, 21);
        hills.disc("Hill", at, -r * look::kHillSunk, float(i % 3) * 0.4f, r, i % 2 ? look::kHill : look::kHillLight);
    }
}

void buildTrees(const Layer& trees) {
    const float end = layerEnd(look::kTreeFollow);
    uint32_t i = 0;
    for (float x = look::kLayerFrom; x < end; x += look::kTreeStep, ++i) {
        if (sceneryHash01(i, 30) < 0.2f) continue;  // a gap now and then
        const float at = x + look::kTreeStep * 0.5f * sceneryHash01(i, 31);
        const float h = std::lerp(look::kTreeLow, look::kTreeHigh, sceneryHash01(i, 32));
        const float z = float(i % 5) * 0.4f;
        if (sceneryHash01(i, 33) < 0.35f) {
            // A pine: three tiers narrowing upward on a short trunk.
            trees.box("Trunk", at, h * 0.15f, z + 0.1f, 0.34f, h * 0.3f, look::kTrunk);
            const float tier = h * 0.3f;
            for (int t = 0; t < 3; ++t)
                trees.box("Pine", at, h * 0.3f + tier * (float(t) + 0.5f), z, std::lerp(2.0f, 0.7f, float(t) / 2) * h / 3.4f,
                          tier, look::kPine);
            continue;
        }
        // A round tree: a trunk under a leafy crown with a lit patch on its sunny side.
        const float crown = std::lerp(0.8f, 1.25f, sceneryHash01(i, 34)) * h / 3.4f + 0.3f;
        const float top = h - crown;
        trees.box("Trunk", at, top / 2, z + 0.1f, 0.4f, top, look::kTrunk);
        trees.box("Leaves", at, top, z, 2 * crown, 1.3f * crown, look::kTreeLeaves);
        trees.box("Leaves", at, top, z, 1.4f * crown, 2 * crown, look::kTreeLeaves);
        trees.box("LeavesLit", at + 0.3f * crown, top + 0.35f * crown, z - 0.1f, 0.7f * crown, 0.6f * crown, look::kTreeLight);
    }
    // The hedge the trees stand behind, bushy along its top.
    const float from = look::kLayerFrom - 10;
    trees.box("Hedge", (from + end + 10) / 2, look::kHedgeHeight / 2 - 1, -1, end + 10 - from, look::kHedgeHeight + 2,
              look::kHedge);
    i = 0;
    for (float x = from; x < end + 10; x += look::kBushStep, ++i) {
        const float w = std::lerp(1.4f, 2.4f, sceneryHash01(i, 40));
        trees.box("Bush", x + sceneryHash01(i, 41), look::kHedgeHeight, -1, w, std::lerp(0.5f, 0.9f, sceneryHash01(i, 42)),
                  look::kHedge);
    }
}

}  // namespace

void buildHazardsBackdrop(Engine& e, GameObject& cameraRig, int pixelsPerUnit) {
    if (GameObject* kept = findKeptScenery(e, kBackdropName)) {
        if (auto* parallax = kept->getComponent<BackdropParallax>()) parallax->rig = cameraRig;
        return;
    }
    const SceneryPainter paint(e);
    GameObject& holder = makeKeptScenery(e, kBackdropName);
    auto& parallax = holder.addComponent<BackdropParallax>();
    parallax.rig = cameraRig;
    parallax.pixel = 1.0f / float(std::max(1, pixelsPerUnit));

    buildSky(makeLayer(e, paint, parallax, "Backdrop Sky", look::kSkyZ, look::kSkyFollow));
    buildClouds(makeLayer(e, paint, parallax, "Backdrop Clouds", look::kCloudZ, look::kCloudFollow));
    buildRange(makeLayer(e, paint, parallax, "Backdrop Far Mountains", look::kFarMountainZ, look::kFarMountainFollow),
               look::kFarMountainFollow, look::kFarMountainStep, look::kFarPeakLow, look::kFarPeakHigh, look::kFarMountain, 10);
    buildRange(makeLayer(e, paint, parallax, "Backdrop Mountains", look::kMountainZ, look::kMountainFollow),
               look::kMountainFollow, look::kMountainStep, look::kPeakLow, look::kPeakHigh, look::kMountain, 12);
    buildHills(makeLayer(e, paint, parallax, "Backdrop Hills", look::kHillZ, look::kHillFollow));
    buildTrees(makeLayer(e, paint, parallax, "Backdrop Trees", look::kTreeZ, look::kTreeFollow));
}

}  // namespace scenes
