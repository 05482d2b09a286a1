// The per-frame hook lists: components leave when their hook is the empty default or they
// cannot run, come back when enabled or activated, and are always walked in creation order.
#include "platform/core/hook_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"

using namespace platform;

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Ticker : Behaviour<Ticker> {
    std::string label;
    void update() override { g_calls->push_back(label); }
};

// Only a late hook: its update and physics step are the empty defaults.
struct LateOnly : Behaviour<LateOnly> {
    int lateCalls = 0;
    void lateUpdate() override { ++lateCalls; }
};

struct HookListTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> calls;
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    Ticker& make(const std::string& label, GameObject* parent = nullptr) {
        auto& t = engine.createObject(label, parent).addComponent<Ticker>();
        t.label = label;
        return t;
    }
    std::vector<std::string> frame() {
        calls.clear();
        engine.step(1.0f / 60.0f);
        return calls;
    }
};

}  // namespace

TEST_F(HookListTest, ComebacksKeepCreationOrder) {
    Ticker& a = make("a");
    Ticker& b = make("b");
    Ticker& c = make("c");
    GameObject& parent = engine.createObject("parent");
    make("d", &parent);
    EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "c", "d"}));

    // Out for a few frames, each in its own way, then back: the walk order is still a, b, c, d.
    b.setEnabled(false);
    c.gameObject().setActive(false);
    parent.setActive(false);
    EXPECT_EQ(frame(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"a"}));
    parent.setActive(true);
    c.gameObject().setActive(true);
    b.setEnabled(true);
    EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "c", "d"}));

    // Disabled and enabled again within one frame: never missed, never twice.
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "c", "d"}));

    // Destroyed while listed, and one made after: the rest carry on in order.
    engine.destroy(&b.gameObject());
    make("e");
    EXPECT_EQ(frame(), (std::vector<std::string>{"a", "c", "d", "e"}));
}

TEST_F(HookListTest, AnEmptyDefaultHookIsCalledOnceAndTheOthersStay) {
    auto& late = engine.createObject("late").addComponent<LateOnly>();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(late.lateCalls, 3);
    late.setEnabled(false);
    frame();
    late.setEnabled(true);
    frame();
    EXPECT_EQ(late.lateCalls, 4);
}

TEST_F(HookListTest, ComponentsWaitingOnAnInactiveObjectWakeWhenItIsActivated) {
    GameObject& pool = engine.createObject("pool");
    pool.setActive(false);
    make("pooled", &pool);
    EXPECT_TRUE(frame().empty());
    EXPECT_TRUE(frame().empty());
    pool.setActive(true);
    EXPECT_EQ(frame(), (std::vector<std::string>{"pooled"}));
}
