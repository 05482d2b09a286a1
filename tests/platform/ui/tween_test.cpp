// Ease curves and tweens driven by the frame loop.
#include "platform/ui/tween.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/ease.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"

using namespace platform;

namespace {

// The test of the curve ends walks this list, so a curve left out of it is not checked there.
const Ease kAllEases[] = {Ease::Linear,   Ease::InBack,    Ease::OutBack,     Ease::InOutBack, Ease::InBounce,
                          Ease::OutBounce, Ease::InOutBounce, Ease::InQuad,   Ease::OutQuad,   Ease::InOutQuad};

// Nothing moves until frames steps the engine; with the default step, ten frames make one second.
struct TweenTest : ::testing::Test {
    Engine engine;
    RectTransform& makeRect(Vec2 at = Vec2(0)) {
        auto& rt = engine.createObject("panel").addComponent<RectTransform>();
        rt.anchoredPosition = at;
        return rt;
    }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
};

}  // namespace

TEST(EaseTest, EveryCurveMapsEndsExactlyAndClampsOutside) {
    for (Ease e : kAllEases) {
        // Adds the number of the curve to a failure message, since the same lines run for each
        // curve.
        SCOPED_TRACE(static_cast<int>(e));
        // The ends are compared exactly. A curve that only came close to 1 would leave a tween
        // beside its target.
        EXPECT_EQ(evaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(evaluateEase(e, 1.0f), 1.0f);
        EXPECT_EQ(evaluateEase(e, -0.5f), 0.0f);
        EXPECT_EQ(evaluateEase(e, 1.5f), 1.0f);
    }
}

TEST(EaseTest, MidpointsOfSymmetricCurves) {
    EXPECT_FLOAT_EQ(evaluateEase(Ease::Linear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(evaluateEase(Ease::InQuad, 0.5f), 0.25f);
    // The Out form mirrors the In form: 1 - (1 - 0.5)² = 0.75. The InOut forms join the two halves
    // at the middle, hence 0.5.
    EXPECT_FLOAT_EQ(evaluateEase(Ease::OutQuad, 0.5f), 0.75f);
    for (Ease e : {Ease::InOutQuad, Ease::InOutBack, Ease::InOutBounce}) EXPECT_NEAR(evaluateEase(e, 0.5f), 0.5f, 1e-6f);
}

TEST(EaseTest, BackOvershootsAndBounceStaysInRange) {
    float maxOutBack = 0, minInBack = 0;
    for (int i = 0; i <= 1000; ++i) {
        float t = i / 1000.0f;
        maxOutBack = std::max(maxOutBack, evaluateEase(Ease::OutBack, t));
        minInBack = std::min(minInBack, evaluateEase(Ease::InBack, t));
        // The Back curves leave the range from 0 to 1 on purpose, while the Bounce curves must
        // stay inside it at every sample.
        for (Ease e : {Ease::OutBounce, Ease::InBounce, Ease::InOutBounce}) {
            float v = evaluateEase(e, t);
            EXPECT_GE(v, 0.0f) << t;
            EXPECT_LE(v, 1.0f) << t;
        }
    }
    EXPECT_GT(maxOutBack, 1.05f);
    EXPECT_LT(minInBack, -0.05f);
    // The bounce arcs meet: no jump at the first break (t = 1 / 2.75).
    float b = 1.0f / 2.75f;
    EXPECT_NEAR(evaluateEase(Ease::OutBounce, b - 1e-4f), evaluateEase(Ease::OutBounce, b + 1e-4f), 1e-3f);
}

TEST_F(TweenTest, ReachesTargetExactlyAndCompletesOnce) {
    auto& rt = makeRect({10, 20});
    int completed = 0;
    TweenHandle h = engine.tweens().moveAnchored(rt, {110, -80}, 1.0f).setOnComplete([&] { ++completed; });
    EXPECT_TRUE(h.running());
    frames(5);
    EXPECT_NEAR(rt.anchoredPosition.x, 60.0f, 1e-3f);  // linear, halfway
    EXPECT_NEAR(rt.anchoredPosition.y, -30.0f, 1e-3f);
    EXPECT_EQ(completed, 0);
    // Half a second of this lies beyond the end, which would reveal a second completion or an
    // overshoot.
    frames(10);
    // An exact comparison: summed steps of 0.1 are not exact, so the end has to write the target
    // itself.
    EXPECT_EQ(rt.anchoredPosition, Vec2(110, -80));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine.tweens().runningCount(), 0u);
    h.setEase(Ease::OutBack).setDelay(1).cancel();  // harmless after the end
}

TEST_F(TweenTest, EachKindEndsOnItsTarget) {
    GameObject& g = engine.createObject("thing");
    auto& rt = g.addComponent<RectTransform>();
    auto& slider = g.addComponent<Slider>();
    auto& image = g.addComponent<Image>();
    rt.anchoredPosition = {5, 6};
    float lastValue = 0;
    auto& t = engine.tweens();
    // The X and Y tweens share one rect and run side by side, so each may write only its own
    // coordinate.
    t.moveAnchoredX(rt, 50, 0.3f).setEase(Ease::OutBounce);
    t.moveAnchoredY(rt, -7, 0.3f).setEase(Ease::InOutBack);
    t.scale(g, Vec3(2, 3, 4), 0.3f).setEase(Ease::InQuad);
    t.sliderValue(slider, 0.75f, 0.3f);
    t.imageAlpha(image, 0.0f, 0.3f);
    t.value(3, 9, 0.3f, [&](float v) { lastValue = v; });
    EXPECT_EQ(t.runningCount(), 6u);
    // 0.5 s covers the 0.3 s of all six tweens.
    frames(5);
    EXPECT_EQ(rt.anchoredPosition, Vec2(50, -7));
    EXPECT_EQ(g.transform().localScale(), Vec3(2, 3, 4));
    EXPECT_EQ(slider.value(), 0.75f);
    EXPECT_EQ(image.color.a, 0.0f);
    EXPECT_EQ(lastValue, 9.0f);
    EXPECT_EQ(t.runningCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    auto& rt = makeRect({0, 0});
    // The delay ends in the middle of a frame on purpose, to show that the rest of that frame
    // already counts as movement.
    engine.tweens().moveAnchoredX(rt, 100, 1.0f).setDelay(0.45f);
    frames(3);  // 0.3 s: still waiting
    EXPECT_EQ(rt.anchoredPosition.x, 0.0f);
    rt.anchoredPosition.x = 50;  // moved by someone else before the tween starts
    frames(2);                   // 0.5 s: moving for 0.05 s, from 50
    // The way left from 50 to 100 is 50, and 0.05 s of 1 s covers 2.5 of it.
    EXPECT_NEAR(rt.anchoredPosition.x, 52.5f, 1e-3f);
    frames(5);
    // By now it has moved for 0.55 s: 50 + 50 * 0.55 = 77.5.
    EXPECT_NEAR(rt.anchoredPosition.x, 77.5f, 1e-3f);
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    auto& rt = makeRect();
    // The owner is fetched while the rect is alive. After the destroy only the handle, the counter
    // and the engine are used.
    GameObject& owner = rt.gameObject();
    int completed = 0;
    TweenHandle h = engine.tweens().moveAnchored(rt, {100, 100}, 1.0f).setOnComplete([&] { ++completed; });
    frames(2);
    engine.destroy(&owner);
    frames(20);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine.tweens().runningCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesOnlyScaledTweens) {
    auto& scaled = makeRect();
    auto& unscaled = makeRect();
    engine.tweens().moveAnchoredX(scaled, 100, 1.0f);
    engine.tweens().moveAnchoredX(unscaled, 100, 1.0f).setIgnoreTimeScale(true);
    engine.setTimeScale(0);
    frames(5);
    EXPECT_EQ(scaled.anchoredPosition.x, 0.0f);
    // The unscaled tween has gone through 0.5 s of real frame time while the other stood still.
    EXPECT_NEAR(unscaled.anchoredPosition.x, 50.0f, 1e-3f);
    engine.setTimeScale(1);
    frames(1);
    // The frozen time is not caught up: one frame of 0.1 s gives 10, not 60.
    EXPECT_NEAR(scaled.anchoredPosition.x, 10.0f, 1e-3f);
}

TEST_F(TweenTest, CallbackStartsATweenThatMovesFromTheNextFrame) {
    auto& rt = makeRect();
    auto& t = engine.tweens();
    std::vector<float> seen;
    t.moveAnchoredX(rt, 10, 0.1f).setOnComplete([&] {
        t.value(0, 1, 0.2f, [&](float v) { seen.push_back(v); });
        // The finished tween has already left the count when its callback runs, so only the new
        // one is counted.
        EXPECT_EQ(t.runningCount(), 1u);
    });
    frames(1);
    // The new tween must not receive the frame it was created in, so its function has not been
    // called yet.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(t.runningCount(), 1u);
    frames(2);
    // An assertion that stops the test, because the next lines index into the vector.
    ASSERT_EQ(seen.size(), 2u);
    // Each frame covers half of the 0.2 s, so the two values are 0.5 and 1.
    EXPECT_NEAR(seen[0], 0.5f, 1e-5f);
    EXPECT_EQ(seen[1], 1.0f);
}

TEST_F(TweenTest, CancelStopsWithoutCallback) {
    auto& rt = makeRect();
    auto& other = makeRect();
    int completed = 0;
    auto& t = engine.tweens();
    TweenHandle a = t.moveAnchoredX(rt, 100, 1.0f).setOnComplete([&] { ++completed; });
    t.scale(rt.gameObject(), Vec3(2), 1.0f).setOnComplete([&] { ++completed; });
    TweenHandle c = t.moveAnchoredX(other, 100, 1.0f);
    frames(3);
    // Ends both the move and the scale of this object, while the tween on the other object keeps
    // running until its own handle cancels it.
    t.cancelAll(rt.gameObject().id());  // the object's id covers its RectTransform's tweens too
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(c.running());
    c.cancel();
    frames(10);
    EXPECT_EQ(completed, 0);
    // Cancelling leaves the value where it was after 0.3 s, at 30; it neither jumps to the target
    // nor goes back.
    EXPECT_NEAR(rt.anchoredPosition.x, 30.0f, 1e-3f);
    EXPECT_NEAR(other.anchoredPosition.x, 30.0f, 1e-3f);
}

TEST_F(TweenTest, MissingTargetOrBadDurationIsHandled) {
    LogCapture capture;
    TweenHandle none = engine.tweens().moveAnchored(Ref<RectTransform>(), {1, 1}, 1.0f);
    EXPECT_FALSE(none.running());
    // The handle of a tween that was never created still accepts chained calls, and its callback
    // must not run.
    none.setOnComplete([] { FAIL(); }).cancel();
    auto& rt = makeRect();
    int completed = 0;
    // A negative duration is not refused: the tween lands on its target in the next frame and
    // completes as usual.
    engine.tweens().moveAnchoredX(rt, 40, -2.0f).setOnComplete([&] { ++completed; });
    frames(1);
    EXPECT_EQ(rt.anchoredPosition.x, 40.0f);
    EXPECT_EQ(completed, 1);
    // One warning for the missing target and one for the duration.
    EXPECT_EQ(capture.count(LogLevel::Warning), 2u);
}
