// The one-time slide hint on the real game-play scene: hidden before the game, shown while
// the game runs until the first slide, then never again (the slide is stored).
#include "hop/slide_hint.hpp"

#include <gtest/gtest.h>

#include "hop/player_controller_hoppy.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "tests/hop/hop_scene_fixture.hpp"
#include "skins/free_gift_controller.hpp"
#include "skins/models_controller.hpp"

using namespace platform;

namespace {

struct SlideHintTest : hop::testing_scenes::HopSceneTest {
    // Loads the game and starts it; the hint's object.
    GameObject* startGame() {
        engine.scenes().loadNow("GamePlay");
        run(2);
        auto* hint = engine.findObjectOfType<hop::SlideHint>();
        EXPECT_NE(hint, nullptr);
        EXPECT_FALSE(hint->hint->activeSelf()) << "no hint before the game";
        engine.findObjectOfType<hop::PlayerControllerHoppy>()->startGame();
        run(2);
        return hint->hint.get();
    }
};

}  // namespace

TEST_F(SlideHintTest, ShowsUntilTheFirstSlideOnly) {
    enum class Slide { Finger, Axis, FingerStill };
    for (Slide how : {Slide::Finger, Slide::Axis, Slide::FingerStill}) {
        SCOPED_TRACE(int(how));
        engine.prefs().deleteAll();
        GameObject* hint = startGame();
        ASSERT_TRUE(hint->activeInHierarchy()) << "the game runs: the hint shows";
        run(30);
        EXPECT_TRUE(hint->activeInHierarchy()) << "no slide yet";
        if (how == Slide::Axis) {
            engine.input().setAxis("Horizontal", 1);
            run(1);
            engine.input().setAxis("Horizontal", 0);
        } else {
            engine.input().touchDown(0, {300, 300});
            run(2);  // down, then held still
            if (how == Slide::Finger) {
                engine.input().touchMoveTo(0, {320, 300});
                run(1);
            }
            engine.input().touchUp(0);
            run(2);
        }
        const bool slid = how != Slide::FingerStill;
        EXPECT_EQ(hint->activeInHierarchy(), !slid);
        EXPECT_EQ(engine.prefs().getInt(hop::SlideHint::kDoneKey, 0), slid ? 1 : 0);
        if (!slid) continue;
        GameObject* next = startGame();  // the next game, and the next launch, show no hint
        run(10);
        EXPECT_FALSE(next->activeInHierarchy());
    }
}
