// The movers that choose where to go: chase or wander, drift, spot wandering, walking to a goal.
#include "hazards/wandering_ai.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "hazards/ai_random.hpp"
#include "hazards/ai_random_nav_mesh.hpp"
#include "hazards/move_destination.hpp"
#include "platform/navigation/fakes/recording_navigation.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "runner/player_controller.hpp"

using namespace platform;
using namespace hazards;

namespace {

constexpr float kDt = 0.02f;

// An engine whose navigation records each requested destination and sample, so tests can read what
// a mover chose without depending on where it walks. The seed makes the random choices repeatable.
struct Field {
    Engine engine;
    RecordingNavigation* nav = nullptr;
    Field(uint64_t seed = 0) : engine(EngineConfig{.dataFolder = {}, .seed = seed}) {
        auto n = std::make_unique<RecordingNavigation>(engine);
        // The raw pointer is taken before the move because n is empty afterwards. The engine owns
        // the recorder from then on, so nav is valid only while the engine lives.
        nav = n.get();
        engine.setNavigation(std::move(n));
    }
    GameObject& player(Vec3 at) {
        GameObject& p = engine.createObject("Player");
        p.setTag("Player");
        p.transform().setPosition(at);
        // Only found, never run: the runner's own motion would move the target.
        p.addComponent<runner::PlayerController>().setEnabled(false);
        return p;
    }
    GameObject& walker(const char* name, Vec3 at) {
        GameObject& g = engine.createObject(name);
        g.transform().setPosition(at);
        g.addComponent<NavMeshAgent>().speed = 0;  // stays put: only its choices matter
        return g;
    }
};

}  // namespace

TEST(WanderingAI, ChasesWithinDistanceToAttackIncludingExactlyAtIt) {
    Field f;
    GameObject& p = f.player({5, 0, 0});
    auto& ai = f.walker("Zombie", {0, 0, 0}).addComponent<WanderingAI>();
    // Smaller than the distance to the player, so a wander point can never be mistaken for the
    // chase destination at (5, 0, 0).
    ai.wanderRadius = 3;
    f.engine.step(kDt);
    f.engine.step(kDt);
    ASSERT_FALSE(f.nav->destinations.empty());
    EXPECT_EQ(f.nav->destinations.back().point, Vec3(5, 0, 0));
    const float timer = ai.timer;
    f.engine.step(kDt);
    EXPECT_FLOAT_EQ(ai.timer, timer) << "the wander timer rests while chasing";
    // Just 0.01 beyond the reach. The wander timer picks up where it rested and has not run out
    // yet, so no destination is added in this frame.
    p.transform().setPosition({5.01f, 0, 0});
    const size_t before = f.nav->destinations.size();
    f.engine.step(kDt);
    EXPECT_EQ(f.nav->destinations.size(), before) << "out of reach: back to wandering, no new point yet";
}

TEST(WanderingAI, NewWanderPointsComeBetweenHalfASecondAndThreeSeconds) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        Field f(seed);
        // Far out of reach for the whole run, so each recorded destination is a wander point.
        f.player({100, 0, 0});
        auto& ai = f.walker("Zombie", {0, 0, 0}).addComponent<WanderingAI>();
        ai.wanderRadius = 4;
        ai.wanderTimer = 0;
        // 3000 frames are 60 s. Even with the longest gap of about 3.02 s, that leaves room for 19
        // points, so asking for more than 15 holds for any seed.
        for (int i = 0; i < 60 * 50; ++i) f.engine.step(kDt);
        const auto& d = f.nav->destinations;
        ASSERT_GT(d.size(), 15u) << seed;
        // Starting at 0 puts the first point under the same limits as the later gaps.
        double last = 0;
        for (const auto& dest : d) {
            EXPECT_GE(dest.time - last, 0.5 - 1e-6) << seed;
            EXPECT_LE(dest.time - last, 3.0 + kDt + 1e-6) << seed;
            last = dest.time;
            // The walker stays at the origin, so the length is its distance to the point. Height
            // is left out because only the ground distance is limited.
            EXPECT_LE(glm::length(Vec3(dest.point.x, 0, dest.point.z)), 4.0f + 1e-4f) << "within the wander radius";
        }
        ASSERT_FALSE(f.nav->samples.empty());
        EXPECT_EQ(f.nav->samples.back().maxDistance, 4.0f);
        // -1 has all bits set, so the sample is not restricted to particular areas.
        EXPECT_EQ(f.nav->samples.back().areaMask, -1);
    }
}

TEST(AIRandom, HeldAtHeightZeroAndTurnsAfterTheChangeTime) {
    Field f;
    GameObject& g = f.engine.createObject("Critter");
    g.transform().setPosition({1, 4, 1});
    auto& ai = g.addComponent<AIRandom>();
    f.engine.step(kDt);
    EXPECT_FLOAT_EQ(g.transform().position().y, 0);
    EXPECT_NEAR(glm::length(ai.movementPerSecond), 2, 1e-5);
    const Vec3 first = ai.movementDirection;
    // The direction is checked before each step, so the loop ends on the first frame past 3 s
    // without expecting the old direction there. The tiny margin absorbs rounding in the summed
    // time.
    while (f.engine.time().time <= 3.0 + 1e-9) {
        EXPECT_EQ(ai.movementDirection, first);
        f.engine.step(kDt);
    }
    EXPECT_NE(ai.movementDirection, first) << "the first frame past 3 s picks a new direction";
    EXPECT_NEAR(ai.latestDirectionChangeTime, f.engine.time().time, 1e-4);
}

TEST(AIRandom, ADirectionOfLengthZeroIsRefused) {
    // Sevens mark the output, so the check below can tell that a refused direction leaves it
    // untouched.
    Vec3 out(7.0f);
    EXPECT_FALSE(AIRandom::planarDirection(0, 0, out));
    EXPECT_EQ(out, Vec3(7.0f));
    // The length is 0.5, so dividing by it gives -0.6 and 0.8.
    ASSERT_TRUE(AIRandom::planarDirection(-0.3f, 0.4f, out));
    EXPECT_NEAR(out.x, -0.6f, 1e-6);
    EXPECT_NEAR(out.z, 0.8f, 1e-6);
}

TEST(NavMeshWanderer, HeadsRoundARandomSpotEachTimeItArrives) {
    Field f(3);
    GameObject& a = f.engine.createObject("SpotA");
    a.transform().setPosition({10, 0, 0});
    GameObject& b = f.engine.createObject("SpotB");
    b.transform().setPosition({-10, 0, 0});
    GameObject& critter = f.engine.createObject("Critter");
    critter.addComponent<NavMeshAgent>().speed = 20;
    auto& w = critter.addComponent<NavMeshWanderer>();
    // The spots are 20 apart with radius 2, so their circles cannot overlap and no destination
    // counts for both.
    w.wander.Spots = {{a, 2}, {b, 2}};
    // 24 s at speed 20 gives time for many trips; a new destination is chosen only on arrival, so
    // a slow agent would record too few.
    for (int i = 0; i < 60 * 20; ++i) f.engine.step(kDt);
    const auto& d = f.nav->destinations;
    ASSERT_GT(d.size(), 5u);
    int nearA = 0, nearB = 0;
    for (const auto& dest : d) {
        const float da = glm::distance(dest.point, Vec3(10, 0, 0)), db = glm::distance(dest.point, Vec3(-10, 0, 0));
        EXPECT_TRUE(da <= 2 + 1e-4f || db <= 2 + 1e-4f);
        nearA += da <= 2 + 1e-4f;
        nearB += db <= 2 + 1e-4f;
    }
    EXPECT_GT(nearA, 0);
    EXPECT_GT(nearB, 0);
}

TEST(MoveDestination, FollowsAMovingRespawnEveryPhysicsStepAndStandsStillWithout) {
    Field f;
    GameObject& mover = f.walker("Walker", {0, 0, 0});
    mover.addComponent<MoveDestination>();
    f.engine.step(kDt);
    EXPECT_TRUE(f.nav->destinations.empty()) << "no Respawn object: nothing to walk to";
    // Created after the mover's first frame, so the test also shows that the search for a goal is
    // repeated and not given up after one failure.
    GameObject& goal = f.engine.createObject("Goal");
    goal.setTag("Respawn");
    goal.transform().setPosition({3, 0, 3});
    f.engine.step(kDt);
    ASSERT_EQ(f.nav->destinations.size(), 1u);
    goal.transform().setPosition({4, 0, -2});
    // One long frame holds two physics steps, and each sends the destination again: 1 + 2 = 3
    // records. A mover working once per frame would give only 2.
    f.engine.step(kDt * 2);  // two physics steps
    ASSERT_EQ(f.nav->destinations.size(), 3u);
    EXPECT_EQ(f.nav->destinations.back().point, Vec3(4, 0, -2));
}
