// The hazards course on phones held upright, a tablet and landscape screens: with the bot
// running it, the player stays inside the pixel camera's view, the view fills the screen,
// and the HUD, the turrets' labels and the health bars lie on the screen, each text inside
// its box.
#include "scenes/hazards_scene.hpp"

#include <gtest/gtest.h>

#include <string>

#include "hazards/demo/course_pieces.hpp"
#include "hazards/demo/event_log.hpp"
#include "hazards/game_master.hpp"
#include "hazards/hazards_bot.hpp"
#include "hazards/pixel_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/text.hpp"
#include "runner/game_scene_manager.hpp"

using namespace platform;

namespace {

struct Size {
    int width, height;
};

const Size kSizes[] = {{720, 1280}, {1080, 2340}, {1536, 2048}, {1280, 720}, {2340, 1080}, {2560, 1080}};

class HazardsLayout : public testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        hazards::HazardsEventLog::sink = [](const std::string&) {};
        hazards::GameMaster::instance = {};  // a keeper of an earlier test's engine
        runner::GameSceneManager::keyCount = 0;
        engine.screen().width = GetParam().width;
        engine.screen().height = GetParam().height;
        scenes::registerHazardsScene(engine);
        engine.scenes().loadNow("Hazards");
    }
    void TearDown() override { hazards::HazardsEventLog::sink = nullptr; }

    Engine engine;
    LogCapture quiet;  // the runner's warnings about the scene it is not in
};

bool inside(const RectTransform::Rect& inner, const RectTransform::Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string describe(const RectTransform::Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) + " x " +
           std::to_string(int(r.height)) + ")";
}

// Every shown element of the HUD canvas is on the screen and every text inside its parent;
// elements parked off the screen (over a target out of view) are skipped.
void expectHudOnScreen(Engine& engine, Size s, int frame) {
    const RectTransform::Rect screen{0, 0, float(s.width), float(s.height)};
    for (RectTransform* rt : engine.findObjectsOfType<RectTransform>()) {
        const GameObject& g = rt->gameObject();
        if (!g.activeInHierarchy() || g.getComponent<Canvas>()) continue;
        const GameObject* shown = &g;
        while (shown && !shown->getComponent<hazards::BarOverTarget>())
            shown = shown->transform().parent();
        if (shown && shown->getComponent<RectTransform>()->anchoredPosition.x < -50000) continue;
        const RectTransform::Rect r = rt->screenRect();
        EXPECT_TRUE(inside(r, screen)) << "frame " << frame << ": " << g.name() << " at " << describe(r);
        const RectTransform* parent = rt->parentRectTransform();
        if (g.getComponent<Text>() && parent && !parent->gameObject().getComponent<Canvas>()) {
            EXPECT_TRUE(inside(r, parent->screenRect())) << "frame " << frame << ": " << g.name() << " leaves "
                                                         << parent->gameObject().name();
        }
    }
}

std::string sizeName(const testing::TestParamInfo<Size>& i) {
    return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
}

}  // namespace

TEST_P(HazardsLayout, ThePlayerStaysInViewTheViewFillsTheScreenAndTheHudIsOnIt) {
    const Size s = GetParam();
    hazards::HazardsBot bot;
    int looked = 0;
    for (int frame = 0; frame < 60 * 50; ++frame) {
        bot.beforeFrame(engine);
        engine.step(1.0f / 60);
        if (frame % 15) continue;
        const Camera* cam = Camera::main(engine);
        GameObject* player = engine.findWithTag("Player");
        ASSERT_TRUE(cam && player);
        const Camera::Viewport& r = cam->rect;
        // At most a few pixels of band on any side.
        EXPECT_GE(r.width * float(s.width), float(s.width) - 8) << frame;
        EXPECT_GE(r.height * float(s.height), float(s.height) - 8) << frame;
        const float aspect = r.width * float(s.width) / (r.height * float(s.height));
        const Vec3 at = player->transform().position();
        const float radius = 0.5f * player->transform().lossyScale().x;
        for (Vec3 corner : {at + Vec3(-radius, -radius, 0), at + Vec3(radius, radius, 0)}) {
            const Vec3 vp = cam->worldToViewportPoint(corner, aspect);
            EXPECT_TRUE(vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1)
                << "frame " << frame << ": player at (" << at.x << ", " << at.y << ") shows at (" << vp.x << ", " << vp.y << ")";
        }
        expectHudOnScreen(engine, s, frame);
        ++looked;
    }
    EXPECT_GT(looked, 100);
}

INSTANTIATE_TEST_SUITE_P(Screens, HazardsLayout, testing::ValuesIn(kSizes), sizeName);
