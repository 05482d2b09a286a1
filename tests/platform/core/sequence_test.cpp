// Timed sequences and repeating calls.
#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Each sequence writes to the log when it runs, so the order of entries shows which one resumed
// and when. Tests space their tags by 10, so that tag and tag + 1 name both the sequence and its
// half.
struct Owner : Behaviour<Owner> {
    std::vector<int> log;
    Sequence scaled(int tag, float wait) {
        log.push_back(tag);
        co_await WaitSeconds{wait};
        log.push_back(tag + 1);
    }
    Sequence real(int tag, float wait) {
        log.push_back(tag);
        co_await WaitRealSeconds{wait};
        log.push_back(tag + 1);
    }
    Sequence frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back(i);
            co_await NextFrame{};
        }
    }
};

struct SequenceTest : ::testing::Test {
    Engine engine;
    Owner* owner = nullptr;
    void SetUp() override {
        engine.time().fixedDeltaTime = 1.0f;
        owner = &engine.createObject("o").addComponent<Owner>();
        // A step of zero length takes the new component through one frame without using up any
        // time.
        engine.step(0.0f);
    }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
};

}  // namespace

TEST_F(SequenceTest, FirstStepRunsAtOnceThenWaitsScaledTime) {
    owner->startSequence(owner->scaled(10, 0.5f));
    EXPECT_EQ(owner->log, (std::vector<int>{10}));
    // Four frames make 0.4 of the 0.5 seconds; the fifth completes the wait.
    frames(4);
    EXPECT_EQ(owner->log.size(), 1u);
    frames(1);
    EXPECT_EQ(owner->log, (std::vector<int>{10, 11}));
    EXPECT_EQ(engine.runningSequenceCount(), 0u);
}

TEST_F(SequenceTest, TimeScaleZeroFreezesScaledButNotRealWaits) {
    owner->startSequence(owner->scaled(10, 0.2f));
    owner->startSequence(owner->real(20, 0.2f));
    // Both sequences have already logged their first tag. The real wait counts the unscaled frame
    // time, so three frames of 0.1 finish it, while the scaled one still has its full 0.2 seconds
    // to go.
    engine.setTimeScale(0);
    frames(3);
    EXPECT_EQ(owner->log, (std::vector<int>{10, 20, 21}));
    engine.setTimeScale(1);
    frames(2);
    EXPECT_EQ(owner->log, (std::vector<int>{10, 20, 21, 11}));
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
    owner->startSequence(owner->frames(3));
    EXPECT_EQ(owner->log, (std::vector<int>{0}));
    frames(1);
    EXPECT_EQ(owner->log, (std::vector<int>{0, 1}));
    // More frames than needed: the third resume only ends the loop and adds no entry.
    frames(5);
    EXPECT_EQ(owner->log, (std::vector<int>{0, 1, 2}));
}

TEST_F(SequenceTest, StopByNameHandleAndAll) {
    owner->startSequence(owner->scaled(10, 0.1f), "scaled");
    SequenceHandle h = owner->startSequence(owner->scaled(20, 0.1f));
    owner->startSequence(owner->scaled(30, 0.1f));
    owner->stopSequence("scaled");
    owner->stopSequence(h);
    frames(2);
    // The first halves of all three ran at the start, before the stops; only the third, stopped
    // neither by name nor by handle, gets to its second half.
    EXPECT_EQ(owner->log, (std::vector<int>{10, 20, 30, 31}));
    owner->startSequence(owner->scaled(40, 0.1f));
    owner->stopAllSequences();
    frames(2);
    EXPECT_EQ(owner->log.back(), 40);
}

TEST_F(SequenceTest, DestroyingTheOwnerStopsItsSequences) {
    owner->startSequence(owner->scaled(10, 0.1f));
    std::vector<int>* log = &owner->log;
    engine.destroy(&owner->gameObject());
    size_t before = log->size();
    (void)before;
    frames(3);
    // The log belongs to the destroyed component, so the result is read from the engine's count
    // instead.
    EXPECT_EQ(engine.runningSequenceCount(), 0u);
}

TEST_F(SequenceTest, SequencesKeepRunningWhileTheObjectsTheyMoveAreInactive) {
    GameObject& moved = engine.createObject("moved");
    moved.setActive(false);
    Ref<GameObject> ref = moved;
    struct Mover : Behaviour<Mover> {
        // The target is taken by value because the coroutine keeps its own copy across each wait;
        // a reference parameter could outlive what it refers to.
        Sequence run(Ref<GameObject> target) {
            for (int i = 0; i < 3; ++i) {
                target->transform().translate({1, 0, 0});
                co_await NextFrame{};
            }
        }
    };
    auto& m = engine.createObject("m").addComponent<Mover>();
    engine.step(0.1f);
    // The owner m is active and only the target is not. The first move happens in this call and
    // the other two in the next frames, which gives x = 3.
    m.startSequence(m.run(ref));
    frames(3);
    EXPECT_FLOAT_EQ(moved.transform().position().x, 3.0f);
}

TEST_F(SequenceTest, RepeatingCallsRunInScaledTimeAndCancel) {
    int calls = 0;
    owner->invokeRepeating("tick", [&] { ++calls; }, 0.0f, 1.0f);
    EXPECT_TRUE(owner->isInvoking("tick"));
    frames(1);  // first call at once (this frame), the next ones at t = 1, 2, ...
    EXPECT_EQ(calls, 1);
    // These frames bring the time to 0.9, just short of the second call at 1.0, which comes with
    // the next frame.
    frames(8);
    EXPECT_EQ(calls, 1);
    frames(1);
    EXPECT_EQ(calls, 2);
    engine.setTimeScale(0);
    frames(30);
    EXPECT_EQ(calls, 2);
    engine.setTimeScale(1);
    // The scale is back at 1 before cancelling, so the 3 seconds that follow would bring more
    // calls if the cancel had failed.
    owner->cancelInvoke("tick");
    EXPECT_FALSE(owner->isInvoking("tick"));
    frames(30);
    EXPECT_EQ(calls, 2);

    int once = 0;
    // Two frames reach 0.2 seconds and the third passes 0.25.
    owner->invoke("once", [&] { ++once; }, 0.25f);
    frames(2);
    EXPECT_EQ(once, 0);
    frames(1);
    EXPECT_EQ(once, 1);
    frames(10);
    EXPECT_EQ(once, 1);
    // Without a name this asks about any pending call; one that has run once is no longer pending.
    EXPECT_FALSE(owner->isInvoking());
}

// Names first used in play are taken into nodes made ready at the scene's load; more new
// names than were made ready, and a name longer than their room, stay distinct.
TEST(SequenceNames, NewNamesInPlayStayDistinct) {
    Engine engine;
    engine.scenes().add("S", [](Engine& e) { e.createObject("o").addComponent<Owner>(); });
    engine.scenes().loadNow("S");
    engine.step(0.1f);
    Owner* owner = engine.findObjectOfType<Owner>();
    ASSERT_NE(owner, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("new name " + std::to_string(i));
    names.push_back(std::string(80, 'x'));
    // Each start logs its tag at once, so the first 13 entries are the tags 0, 10, ... 120.
    for (size_t i = 0; i < names.size(); ++i) owner->startSequence(owner->scaled(int(i) * 10, 0.1f), names[i]);
    // Stops every second name, the long one at index 12 included. If two names were taken for the
    // same one, a stop would also end a sequence that should go on, and its entry would be missing
    // below.
    for (size_t i = 0; i < names.size(); i += 2) owner->stopSequence(names[i]);
    engine.step(0.1f);
    engine.step(0.1f);
    std::vector<int> resumed;
    for (size_t i = 0; i < names.size(); ++i)
        if (i % 2) resumed.push_back(int(i) * 10 + 1);
    // Skips the 13 starting tags, leaving just the resumed halves: 11, 31, 51, 71, 91 and 111.
    std::vector<int> seen(owner->log.begin() + std::ptrdiff_t(names.size()), owner->log.end());
    EXPECT_EQ(seen, resumed);
}
