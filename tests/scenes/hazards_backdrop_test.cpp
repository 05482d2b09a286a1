// The hazards course's scenery: the backdrop's layers reach across the widest view wherever
// the camera is on the course; the scenery that is kept across reloads only draws (one
// component moves the layers), stays the same through each run's reload, and goes with
// another scene.
#include "scenes/hazards_backdrop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hazards/demo/course_framing.hpp"
#include "hazards/demo/event_log.hpp"
#include "hazards/game_master.hpp"
#include "hazards/pixel_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/ui/screen.hpp"
#include "runner/game_scene_manager.hpp"
#include "scenes/backdrop_parallax.hpp"
#include "scenes/hazards_scenery_pieces.hpp"
#include "scenes/hazards_scene.hpp"
#include "scenes/hazards_values.hpp"
#include "scenes/scenery_follower.hpp"

using namespace platform;

namespace {

class HazardsScenery : public testing::Test {
protected:
    void SetUp() override {
        hazards::HazardsEventLog::sink = [](const std::string&) {};
        hazards::GameMaster::instance = {};
        runner::GameSceneManager::keyCount = 0;
        engine.screen().width = 2560;  // the widest view the course frames
        engine.screen().height = 1080;
        scenes::registerHazardsScene(engine);
        engine.scenes().loadNow("Hazards");
        engine.step(1.0f / 60);
    }
    void TearDown() override { hazards::HazardsEventLog::sink = nullptr; }

    Engine engine;
    LogCapture quiet;
};

// The x span a piece covers, turned about z as it may be.
void widen(const GameObject& g, float& left, float& right) {
    const Vec3 at = g.transform().position(), s = g.transform().lossyScale();
    const float turn = glm::radians(g.transform().localEulerAngles().z);
    const float half = 0.5f * (std::fabs(s.x * std::cos(turn)) + std::fabs(s.y * std::sin(turn)));
    left = std::min(left, at.x - half);
    right = std::max(right, at.x + half);
}

}  // namespace

TEST_F(HazardsScenery, EveryLayerReachesAcrossTheWidestViewAlongTheWholeCourse) {
    auto* parallax = engine.findObjectOfType<scenes::BackdropParallax>();
    ASSERT_TRUE(parallax);
    ASSERT_GE(parallax->layerCount, 5);
    const Camera* cam = Camera::main(engine);
    ASSERT_TRUE(cam);
    const auto* pixel = cam->gameObject().getComponent<hazards::PixelCamera>();
    ASSERT_TRUE(pixel && pixel->renderWidth > 0);
    const float halfView = 0.5f * float(pixel->renderWidth) / float(pixel->usedPixelsPerUnit());
    EXPECT_GT(halfView, 17);  // 21:9 shows more than the designed 20 units
    // The rig taken over from the framing and walked from before the start to past the end.
    auto* framing = engine.findObjectOfType<hazards::CourseFraming>();
    ASSERT_TRUE(framing);
    framing->setEnabled(false);
    GameObject& rig = framing->gameObject();
    for (float x = -10; x <= scenes::hazards_values::kCourseEnd + 30; x += 15) {
        rig.transform().setPosition({x, 4, rig.transform().position().z});
        engine.step(1.0f / 60);
        const float camX = cam->transform().position().x;
        for (int i = 0; i < parallax->layerCount; ++i) {
            const GameObject* root = parallax->layers[size_t(i)].root.get();
            ASSERT_TRUE(root);
            float left = 1e9f, right = -1e9f;
            for (const auto& c : root->transform().children())
                if (const GameObject* g = c.get()) widen(*g, left, right);
            EXPECT_LE(left, camX - halfView) << root->name() << " with the camera at " << camX;
            EXPECT_GE(right, camX + halfView) << root->name() << " with the camera at " << camX;
        }
    }
}

// Every piece of the kept scenery draws and does nothing else: the two movers on the roots run.
TEST_F(HazardsScenery, KeptSceneryOnlyDraws) {
    int movers = 0, pieces = 0;
    for (const char* name : {"Backdrop", "Course Scenery"}) {
        GameObject* root = scenes::findKeptScenery(engine, name);
        ASSERT_TRUE(root) << name;
        std::vector<GameObject*> tree{root};
        for (size_t i = 0; i < tree.size(); ++i) {
            for (const auto& c : tree[i]->transform().children())
                if (GameObject* g = c.get()) tree.push_back(g);
            for (const auto& c : tree[i]->components()) {
                if (dynamic_cast<const Transform*>(c.get())) continue;
                if (dynamic_cast<const MeshRenderer*>(c.get())) {
                    ++pieces;
                    continue;
                }
                const bool mover = dynamic_cast<const scenes::BackdropParallax*>(c.get()) ||
                                   dynamic_cast<const scenes::SceneryFollower*>(c.get());
                EXPECT_TRUE(mover && tree[i] == root) << tree[i]->name() << " has a component that does not draw";
                ++movers;
            }
        }
    }
    EXPECT_EQ(movers, 2);  // the layers' mover and the follower of the course's objects
    EXPECT_GT(pieces, 500);
}

// Each run of the course reloads the scene: the kept scenery stays as it is (the same
// objects, none added) and follows the new camera rig and course objects; another scene
// takes it away.
TEST_F(HazardsScenery, ReloadsKeepTheSceneryAndAnotherSceneTakesItAway) {
    const Id backdrop = scenes::findKeptScenery(engine, "Backdrop")->id();
    const Id course = scenes::findKeptScenery(engine, "Course Scenery")->id();
    const size_t objects = engine.objects().size();
    for (int load = 0; load < 2; ++load) {
        engine.scenes().loadNow("Hazards");
        engine.step(1.0f / 60);
        GameObject* kept = scenes::findKeptScenery(engine, "Backdrop");
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->id(), backdrop);
        EXPECT_EQ(scenes::findKeptScenery(engine, "Course Scenery")->id(), course);
        EXPECT_EQ(engine.objects().size(), objects);
        EXPECT_EQ(kept->getComponent<scenes::BackdropParallax>()->rig.get(), engine.find("CameraRig"));
        // The key's look is on the new key.
        GameObject* key = engine.find("Key");
        GameObject* look = engine.find("Look of Key");
        ASSERT_TRUE(key && look);
        EXPECT_EQ(look->transform().position(), key->transform().position());
    }
    engine.scenes().add("Elsewhere", [](Engine& e) { e.createObject("Something else"); });
    engine.scenes().loadNow("Elsewhere");
    engine.step(1.0f / 60);
    EXPECT_FALSE(engine.find("Backdrop"));
    EXPECT_FALSE(engine.find("Course Scenery"));
    EXPECT_LT(engine.objects().size(), 10u);
}
