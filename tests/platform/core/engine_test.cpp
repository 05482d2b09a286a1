// Frame order, activation, deferred destruction and weak handles.
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Where Recorder hooks write. The fixture points it at its own list, and null switches recording
// off.
std::vector<std::string>* g_calls = nullptr;

struct Recorder : Behaviour<Recorder> {
    std::string label;
    // Lets a test act in the middle of the update phase. It runs after "update" is recorded, so
    // whatever the action causes appears later in the list.
    std::function<void(Recorder&)> onUpdate;
    void awake() override { record("awake"); }
    void onEnable() override { record("enable"); }
    void onDisable() override { record("disable"); }
    void start() override { record("start"); }
    void update() override {
        record("update");
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override { record("late"); }
    void fixedUpdate() override { record("fixed"); }
    void onDestroy() override { record("destroy"); }
    // Entries read label:hook, for example "a:awake", which is the form the expected lists are
    // written in.
    void record(const char* what) {
        if (g_calls) g_calls->push_back(label + ":" + what);
    }
};

struct EngineTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> calls;
    void SetUp() override { g_calls = &calls; }
    // Runs before the fixture's members are destroyed. calls is declared after engine and so is
    // destroyed first; without the null, a hook running while the engine is torn down would write
    // to a dead vector.
    void TearDown() override { g_calls = nullptr; }
    Recorder& make(const std::string& label, GameObject* parent = nullptr) {
        GameObject& g = engine.createObject(label, parent);
        auto& r = g.addComponent<Recorder>();
        // The label is set only after addComponent returns. The tests still expect "a:awake", so
        // this relies on awake waiting for the next step instead of running inside addComponent.
        r.label = label;
        return r;
    }
};

}  // namespace

TEST_F(EngineTest, FirstFrameRunsHooksInOrder) {
    make("a");
    // A physics step as long as the frame gives exactly one fixedUpdate per frame, which keeps the
    // expected lists short.
    engine.time().fixedDeltaTime = 0.02f;
    engine.step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:fixed", "a:update", "a:late"}));
    calls.clear();
    engine.step(0.02f);
    // awake, enable and start belong to the first frame only; the second frame holds just the
    // repeating hooks.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:fixed", "a:update", "a:late"}));
}

TEST_F(EngineTest, ComponentAddedDuringFrameStartsNextFrame) {
    auto& a = make("a");
    bool spawned = false;
    a.onUpdate = [&](Recorder&) {
        // a updates in both frames, so without this flag a second b would be made in the second
        // one.
        if (spawned) return;
        spawned = true;
        make("b");
    };
    engine.time().fixedDeltaTime = 1.0f;  // no physics steps in these frames
    engine.step(0.1f);
    // b was created during a's update, yet gets nothing in this frame, not even the late hook that
    // follows.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:late"}));
    calls.clear();
    engine.step(0.1f);
    // b's creation hooks come before the first update of the frame, and each phase finishes for
    // both objects before the next begins: a:update, b:update, then a:late, b:late.
    EXPECT_EQ(calls, (std::vector<std::string>{"b:awake", "b:enable", "b:start", "a:update", "b:update", "a:late",
                                               "b:late"}));
}

TEST_F(EngineTest, InactiveObjectsAndDisabledComponentsGetNoHooks) {
    engine.time().fixedDeltaTime = 1.0f;
    auto& a = make("a");
    auto& b = make("b");
    // Deactivated before the first step, so not even awake has run for b when the first list is
    // checked.
    b.gameObject().setActive(false);
    engine.step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:late"}));
    calls.clear();
    a.setEnabled(false);
    // No step lies between the call and this check: onDisable runs inside setEnabled.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:disable"}));
    calls.clear();
    engine.step(0.1f);
    EXPECT_TRUE(calls.empty());
    b.gameObject().setActive(true);  // wakes next frame
    a.setEnabled(true);
    // Drops whatever re-enabling a recorded at once. The list below then shows that a gets no
    // second awake or start, while b, which never woke, gets its full creation sequence.
    calls.clear();
    engine.step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:awake", "b:enable", "b:start", "a:update", "b:update", "a:late",
                                               "b:late"}));
}

TEST_F(EngineTest, ParentDeactivationDisablesChildren) {
    engine.time().fixedDeltaTime = 1.0f;
    auto& p = make("p");
    auto& c = make("c", &p.gameObject());
    engine.step(0.1f);
    calls.clear();
    // Only the parent's flag is changed. The child reads as inactive through its ancestor, and
    // both disable hooks run within the call, parent first.
    p.gameObject().setActive(false);
    EXPECT_FALSE(c.gameObject().activeInHierarchy());
    EXPECT_EQ(calls, (std::vector<std::string>{"p:disable", "c:disable"}));
    calls.clear();
    p.gameObject().setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p:enable", "c:enable"}));
}

TEST_F(EngineTest, DestructionIsDeferredAndTakesChildren) {
    engine.time().fixedDeltaTime = 1.0f;
    auto& p = make("p");
    auto& c = make("c", &p.gameObject());
    // Weak handles taken while both objects live. One refers to a game object and one to a
    // component, since both kinds must stop resolving.
    Ref<GameObject> parentRef = p.gameObject();
    Ref<Recorder> childRef = c;
    engine.step(0.1f);
    calls.clear();
    // The object queues its own destruction from inside its update, so the engine must keep it
    // valid until that call returns and the frame ends.
    p.onUpdate = [&](Recorder& self) {
        engine.destroy(&self.gameObject());
        engine.destroy(&self.gameObject());  // twice is harmless
        EXPECT_TRUE(parentRef.alive());      // still there until the end of the frame
    };
    engine.step(0.1f);
    // Marked with its parent, the child gets no more hooks this frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"p:update", "p:disable", "p:destroy", "c:disable", "c:destroy"}));
    EXPECT_FALSE(parentRef.alive());
    EXPECT_FALSE(childRef.alive());
    // A dead handle gives null, not the old address, so callers can test the pointer itself.
    EXPECT_EQ(parentRef.get(), nullptr);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(EngineTest, DestroyedDuringPhaseIsSkippedForLaterHooksOfThatFrame) {
    engine.time().fixedDeltaTime = 1.0f;
    auto& a = make("a");
    make("b");
    engine.step(0.1f);
    calls.clear();
    // a was created first, so it updates before b. b is thus marked before its own update is
    // reached, and that update is skipped in the same phase.
    a.onUpdate = [&](Recorder&) { engine.destroy(engine.find("b")); };
    engine.step(0.1f);
    // b gets no more hooks once marked; its destruction hooks run at the end of the frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:update", "a:late", "b:disable", "b:destroy"}));
}

TEST_F(EngineTest, DestroyAfterDelayUsesScaledTime) {
    engine.time().fixedDeltaTime = 1.0f;
    auto& a = make("a");
    Ref<GameObject> ref = a.gameObject();
    // The delay counts from the present time, which is still 0 because no step has run.
    engine.destroy(&a.gameObject(), 1.0f);
    // Nine steps of 0.1 bring scaled time to 0.9, short of the 1.0 second delay.
    for (int i = 0; i < 9; ++i) engine.step(0.1f);
    EXPECT_TRUE(ref.alive());
    // With a scale of 0 the next five steps add 0.5 seconds of frame time but no scaled time. Were
    // the delay counted in unscaled time, 0.9 + 0.5 would have passed it.
    engine.setTimeScale(0);
    for (int i = 0; i < 5; ++i) engine.step(0.1f);
    EXPECT_TRUE(ref.alive());
    engine.setTimeScale(1);
    // 0.9 + 0.11 is 1.01; the extra hundredth keeps the test clear of rounding in the summed
    // floats.
    engine.step(0.11f);
    EXPECT_FALSE(ref.alive());
}

TEST_F(EngineTest, WeakHandlesNeverResolveToALaterObject) {
    GameObject& g = engine.createObject("x");
    Ref<GameObject> old = g;
    engine.destroy(&g);
    engine.step(0.1f);
    GameObject& again = engine.createObject("y");  // likely reuses the slot
    EXPECT_FALSE(old.alive());
    // Equality must tell them apart as well: two handles to different objects may not compare
    // equal just because storage was reused.
    EXPECT_NE(old, Ref<GameObject>(again));
}

TEST_F(EngineTest, LookUps) {
    GameObject& a = engine.createObject("a");
    a.setTag("Player");
    GameObject& b = engine.createObject("b", &a);
    b.addComponent<Recorder>().label = "b";
    GameObject& hidden = engine.createObject("hidden");
    hidden.setTag("Player");
    // Same tag as a, but inactive, so the tag look-ups below must return a alone and the search by
    // name must give null.
    hidden.setActive(false);
    engine.step(0.1f);
    EXPECT_EQ(engine.findWithTag("Player"), &a);
    EXPECT_EQ(engine.findAllWithTag("Player").size(), 1u);
    EXPECT_EQ(engine.find("b"), &b);
    EXPECT_EQ(engine.find("hidden"), nullptr);
    // a has no Recorder of its own, so this result can only come from its child b, while the plain
    // getComponent on a stays null.
    EXPECT_NE(a.getComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a.getComponent<Recorder>(), nullptr);
    // The search towards the parents starts at the object itself, so b finds its own component.
    EXPECT_EQ(b.getComponentInParent<Recorder>(), b.getComponent<Recorder>());
    EXPECT_EQ(engine.findObjectsOfType<Recorder>().size(), 1u);
}

TEST_F(EngineTest, PhysicsStepsFollowScaledTimeAndAreBounded) {
    auto& a = make("a");
    (void)a;
    engine.time().fixedDeltaTime = 0.02f;
    // A frame of zero length gets the creation hooks out of the way without adding time, so the
    // counts below start with nothing carried.
    engine.step(0.0f);
    calls.clear();
    // Counts and then clears, so each call reports only the physics steps since the one before.
    auto countFixed = [&] {
        int n = 0;
        for (auto& c : calls) n += c == "a:fixed";
        calls.clear();
        return n;
    };
    engine.step(0.05f);  // 2 steps, 0.01 carried
    EXPECT_EQ(countFixed(), 2);
    engine.step(0.01f);  // carried 0.01 + 0.01
    EXPECT_EQ(countFixed(), 1);
    engine.setTimeScale(0);
    engine.step(0.5f);
    EXPECT_EQ(countFixed(), 0);
    engine.setTimeScale(1);
    // Ten seconds at 0.02 would need about 500 physics steps. The limit per frame cuts that short,
    // so one long frame cannot stall the engine in physics.
    engine.step(10.0f);
    EXPECT_EQ(countFixed(), engine.time().maxPhysicsStepsPerFrame);
}

TEST_F(EngineTest, UnusableTimeScaleAndFrameTimeAreLoggedAndTakenAsZero) {
    make("a");
    engine.time().fixedDeltaTime = 0.02f;
    // A normal frame first, so the clocks are compared against running values and not just against
    // zero.
    engine.step(0.1f);
    const double before = engine.time().time;
    const double realBefore = engine.time().realtimeSinceStartup;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    for (float bad : {-1.0f, nan, inf}) {
        engine.setTimeScale(bad);
        EXPECT_EQ(engine.time().timeScale, 0.0f);
        // Restores a usable scale before the bad frame time is tried; otherwise a scale of 0 alone
        // would explain a deltaTime of 0.
        engine.setTimeScale(1);
        engine.step(bad);
        EXPECT_EQ(engine.time().deltaTime, 0.0f);
        // A single NaN or infinity added to a running clock would stay in it for good, so the
        // total must be exactly what it was.
        EXPECT_EQ(engine.time().time, before);
        EXPECT_EQ(engine.time().realtimeSinceStartup, realBefore);
    }
    // Three bad values, each given once as a scale and once as a frame time, make six warnings;
    // the resets to 1 add none.
    EXPECT_EQ(log.count(LogLevel::Warning), 6u);
}

TEST_F(EngineTest, DestructionHooksMaySearchTheSceneWhileOthersGo) {
    // Writes its findings through pointers to the test's locals, because the component itself is
    // gone by the time they are checked.
    struct Seeker : Behaviour<Seeker> {
        GameObject** foundOut = nullptr;
        size_t* taggedOut = nullptr;
        void onDestroy() override {
            *foundOut = engine().find("keeper");
            *taggedOut = engine().findAllWithTag("Player").size() + (engine().findWithTag("Player") ? 10 : 0);
        }
    };
    GameObject& keeper = engine.createObject("keeper");
    keeper.setTag("Player");
    GameObject& first = engine.createObject("first");
    first.setTag("Player");
    GameObject& second = engine.createObject("second");
    GameObject* found = nullptr;
    size_t tagged = 0;
    auto& seeker = second.addComponent<Seeker>();
    seeker.foundOut = &found;
    seeker.taggedOut = &tagged;
    engine.step(0.1f);
    engine.destroy(&first);  // goes first in the flush, leaving its slot empty
    engine.destroy(&second);
    engine.step(0.1f);
    EXPECT_EQ(found, &keeper);
    // One tagged object counted plus 10 for a non-null findWithTag gives 11. A 12 would mean that
    // first, already destroyed, was still being listed.
    EXPECT_EQ(tagged, 11u);
}

// A scene unload: destruction hooks tree by tree in creation order (each tree parent first), what
// a hook destroys meanwhile goes in the same unload (once, even when it was going anyway), the
// persistent tree stays, and no handle to anything that went resolves afterwards.
TEST_F(EngineTest, UnloadRunsHooksTreeByTreeTakesWhatHooksDestroyAndLeavesNoLiveHandle) {
    engine.time().fixedDeltaTime = 1.0f;
    auto& a = make("a");
    // The scene holds the chain a, a1, a2, the single objects b and c, and the persistent keep
    // with its child kept.
    auto& a1 = make("a1", &a.gameObject());
    make("a2", &a1.gameObject());
    auto& b = make("b");
    auto& keep = make("keep");
    auto& kept = make("kept", &keep.gameObject());
    engine.dontDestroyOnLoad(keep.gameObject());
    make("c");
    std::vector<Ref<Object>> gone;
    // Leaves out keep by its flag and kept by its parent, so only what the unload must take by
    // itself is gathered.
    for (GameObject* g : engine.objects())
        if (!g->persistent() && g->transform().parent() != &keep.gameObject()) {
            gone.emplace_back(g);
            for (auto& comp : g->components()) gone.emplace_back(comp.get());
        }
    // Five objects (a, a1, a2, b, c), each with one Recorder, give ten handles.
    ASSERT_EQ(gone.size(), 10u);
    Ref<GameObject> keptChild = kept.gameObject();
    engine.step(0.1f);
    calls.clear();
    // a's hook destroys b (queued already) and the persistent tree's child (not queued).
    struct Destroyer : Behaviour<Destroyer> {
        std::vector<GameObject*> targets;
        void onDestroy() override {
            for (GameObject* t : targets) engine().destroy(t);
        }
    };
    // Attached after the handles were gathered, so the count of ten is unaffected. The step that
    // follows lets it come to life before the unload.
    a.gameObject().addComponent<Destroyer>().targets = {&b.gameObject(), &kept.gameObject()};
    engine.step(0.1f);
    calls.clear();
    engine.unloadSceneObjectsNow();
    // b appears once and in its usual place although a's hook destroyed it too. kept, queued only
    // by that hook, comes after everything the unload had already queued.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:disable", "a:destroy", "a1:disable", "a1:destroy", "a2:disable",
                                               "a2:destroy", "b:disable", "b:destroy", "c:disable", "c:destroy",
                                               "kept:disable", "kept:destroy"}));
    for (const Ref<Object>& r : gone) EXPECT_FALSE(r.alive());
    EXPECT_FALSE(keptChild.alive());
    EXPECT_EQ(engine.objectCount(), 1u);
    EXPECT_EQ(engine.find("keep"), &keep.gameObject());
    // The surviving parent must not keep a link to the destroyed child.
    EXPECT_EQ(keep.gameObject().transform().childCount(), 0u);
}

// A child and its parent destroyed in the same frame, in either order: each hook runs once, the
// parent's hooks first, and neither handle resolves afterwards.
TEST_F(EngineTest, ChildDestroyedWithItsParentInTheSameFrame) {
    engine.time().fixedDeltaTime = 1.0f;
    for (bool childFirst : {true, false}) {
        SCOPED_TRACE(childFirst ? "child first" : "parent first");
        auto& keeper = make("keeper");
        auto& p = make("p");
        auto& ch = make("ch", &p.gameObject());
        Ref<GameObject> parentRef = p.gameObject(), childRef = ch.gameObject();
        Ref<Recorder> childComponent = ch;
        engine.step(0.1f);
        calls.clear();
        // keeper stands outside the destroyed tree, so both calls run within one update and its
        // own late hook still follows. Going through handles lets the second call name an object
        // that is already marked.
        keeper.onUpdate = [&](Recorder&) {
            if (childFirst) engine.destroy(childRef);
            engine.destroy(parentRef);
            if (!childFirst) engine.destroy(childRef);
        };
        engine.step(0.1f);
        // The function refers to locals of this round, so it is dropped before they go out of
        // scope.
        keeper.onUpdate = nullptr;
        const std::vector<std::string> childThenParent{"keeper:update", "keeper:late", "ch:disable", "ch:destroy",
                                                      "p:disable", "p:destroy"};
        const std::vector<std::string> parentThenChild{"keeper:update", "keeper:late", "p:disable", "p:destroy",
                                                      "ch:disable", "ch:destroy"};
        // The destruction hooks follow the order of the destroy calls: ch before p when the child
        // was queued first, p before ch otherwise.
        EXPECT_EQ(calls, childFirst ? childThenParent : parentThenChild);
        EXPECT_FALSE(parentRef.alive());
        EXPECT_FALSE(childRef.alive());
        EXPECT_FALSE(childComponent.alive());
        EXPECT_EQ(engine.objectCount(), 1u);
        // Removes keeper, so the next round starts empty and its object count of 1 holds again.
        engine.destroyAllNow();
    }
}

// An unload larger than the engine keeps as spares frees the rest; nothing of it resolves, and
// the next scene of the same size is made and runs (under the address sanitizer, any use of a
// freed object would stop here).
TEST_F(EngineTest, UnloadBeyondTheSparesFreesTheRestAndTheNextSceneRuns) {
    // Recording is off here: 24,000 recorders would otherwise each add several strings for every
    // round.
    g_calls = nullptr;
    for (int round = 0; round < 2; ++round) {
        std::vector<Ref<Object>> refs;
        for (int i = 0; i < 12000; ++i) {
            GameObject& root = engine.createObject("root");
            auto& r = root.addComponent<Recorder>();
            GameObject& child = engine.createObject("child", &root);
            auto& rc = child.addComponent<Recorder>();
            // Keeps handles for every 97th pair only, which is 124 pairs and 496 handles, spread
            // from the first objects made to nearly the last.
            if (i % 97 == 0) refs.insert(refs.end(), {Ref<Object>(&root), Ref<Object>(&r), Ref<Object>(&child), Ref<Object>(&rc)});
        }
        engine.step(0.1f);
        EXPECT_EQ(engine.objectCount(), 24000u);
        // The whole scene goes at once. The second round then builds on whatever the engine kept
        // and what it must allocate anew.
        engine.unloadSceneObjectsNow();
        EXPECT_EQ(engine.objectCount(), 0u);
        for (const Ref<Object>& r : refs) EXPECT_FALSE(r.alive());
    }
}
