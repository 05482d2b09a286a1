// Shuttle movers: the first direction, the force each frame and the reversal.
#include "hazards/shuttle_movers.hpp"

#include <gtest/gtest.h>

#include "platform/physics/physics.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"

using namespace platform;
using namespace hazards;

namespace {

constexpr float kDt = 0.02f;  // one physics step per frame

// Builds a mover whose velocity comes from its own pushes alone: gravity is off and the mass is 1,
// so an impulse equals the change in speed. lo and hi bound the random draw that picks the first
// direction.
template <class M>
M& mover(Engine& engine, float lo = 0, float hi = 1) {
    engine.physics().setGravity(Vec3(0.0f));
    GameObject& g = engine.createObject("Mover");
    g.addComponent<BoxCollider>();
    g.addComponent<Rigidbody>().mass = 1;
    auto& m = g.addComponent<M>();
    // Movers without these fields still compile: the branch is dropped for them, and lo and hi
    // have no effect.
    if constexpr (requires { m.minRandomRange; }) {
        m.minRandomRange = lo;
        m.maxRandomRange = hi;
    }
    return m;
}

}  // namespace

TEST(ShuttleMover, DirectionFromTheDrawWithHalfGoingNegative) {
    EXPECT_EQ(ShuttleMover::directionFor({0, 0, 1}, 0.5f), Vec3(0, 0, -1));
    EXPECT_EQ(ShuttleMover::directionFor({0, 0, 1}, 0.51f), Vec3(0, 0, 1));
    EXPECT_EQ(ShuttleMover::directionFor({0, 1, 0}, 0.0f), Vec3(0, -1, 0));
    for (int seed = 0; seed < 20; ++seed) {
        Engine engine(EngineConfig{.dataFolder = {}, .seed = uint64_t(seed)});
        // The ranges sit on either side of the 0.5 threshold, so the result cannot depend on the
        // seed. The second range includes 0.5 itself, which still counts as negative.
        auto& up = mover<BlockMovesHorizontal>(engine, 0.6f, 1);
        auto& down = mover<BlockMovesVertical>(engine, 0, 0.5f);
        engine.step(kDt);
        EXPECT_EQ(up.direction, Vec3(0, 0, 1)) << seed;
        EXPECT_EQ(down.direction, Vec3(0, -1, 0)) << seed;
    }
}

TEST(ShuttleMover, PushesEveryFrameAndStopsAndReversesEverySecond) {
    Engine engine;
    auto& m = mover<BlockMovesHorizontal>(engine, 0.6f, 1);
    Rigidbody& body = *m.gameObject().getComponent<Rigidbody>();
    engine.step(kDt);  // first frame: direction drawn, first push given
    // A push given in one frame moves the body in the next physics step. After i more frames
    // exactly i pushes have landed, for example 6.0 at i = 10.
    for (int i = 1; i <= 10; ++i) {
        engine.step(kDt);
        // 1500 x 0.02 = 30 units of force per frame, over one 0.02 s step on 1 kg: 0.6 a frame.
        EXPECT_NEAR(body.velocity().z, 0.6f * float(i), 1e-3f) << i;
    }
    while (m.patrolTimer > 0 || engine.time().frameCount < 20) engine.step(kDt);
    // The timer returning to 0 marks the reversal and ends the loop above. The minimum of 20
    // frames keeps a zero from the early frames from ending it too soon.
    EXPECT_EQ(m.direction, Vec3(0, 0, -1)) << "reversed after a second";
    EXPECT_NEAR(body.velocity().z, 0.0f, 1e-3f) << "stopped; the first reversed push lands next step";
    engine.step(kDt);
    // One reversed push from rest gives exactly -0.6; any speed left over from the first second
    // would show up here.
    EXPECT_NEAR(body.velocity().z, -0.6f, 1e-3f);
}

TEST(ShuttleMover, WithoutPatrolGivesNoForceAtAll) {
    Engine engine;
    auto& m = mover<SpikeHorizontal>(engine);
    m.patrol = false;
    // Two seconds, long enough for two reversals if the timer were running.
    for (int i = 0; i < 100; ++i) engine.step(kDt);
    EXPECT_EQ(m.gameObject().getComponent<Rigidbody>()->velocity(), Vec3(0.0f));
    EXPECT_FLOAT_EQ(m.patrolTimer, 0);
}
