// Deep copies of templates and live objects, with references remapped into the copy.
#include "platform/core/engine.hpp"
#include "platform/core/resources.hpp"
#include "platform/core/scenes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {
struct Link : Behaviour<Link> {
    Ref<GameObject> target;
    Ref<Link> peer;
    int value = 0;
    int awakes = 0;
    void awake() override { ++awakes; }
};

// Keeps what its copies live through, to show a reused copy starts over.
struct Stamp : Behaviour<Stamp> {
    std::string note = "a note longer than the short-string buffer";
    std::vector<int> seen;
    Ref<GameObject> child;
    std::vector<std::string>* order = nullptr;
    int starts = 0;
    void start() override { ++starts; }
    void update() override {
        seen.push_back(int(seen.size()));
        if (order) order->push_back(note);
    }
};

struct Other : Behaviour<Other> {};

// Counts the copies its class makes by construction (a reused one is assigned instead).
struct Counted : Behaviour<Counted> {
    static inline int constructed = 0;
    int value = 0;
    int awakes = 0;
    Counted() = default;
    Counted(const Counted& other) : Behaviour(other), value(other.value) { ++constructed; }
    Counted& operator=(const Counted&) = default;
    void awake() override { ++awakes; }
};
}  // namespace

TEST(Instantiate, CopiesTreeAndRemapsInternalReferences) {
    Engine engine;
    GameObject& outside = engine.createObject("outside");
    GameObject& tpl = engine.createTemplate("Block");
    GameObject& child = engine.createObject("child", &tpl);
    child.transform().setLocalPosition({0, 1, 0});
    auto& rootLink = tpl.addComponent<Link>();
    auto& childLink = child.addComponent<Link>();
    rootLink.target = child;
    rootLink.peer = childLink;
    rootLink.value = 7;
    childLink.target = outside;

    engine.step(0.1f);
    EXPECT_EQ(rootLink.awakes, 0) << "templates are never simulated";

    GameObject& copy = engine.instantiate(tpl, {5, 0, 0}, kIdentityRotation);
    engine.step(0.1f);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.name(), "Block(Clone)");
    ASSERT_EQ(copy.transform().childCount(), 1u);
    GameObject* copiedChild = copy.transform().child(0);
    auto* link = copy.getComponent<Link>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->value, 7);
    EXPECT_EQ(link->awakes, 1);
    EXPECT_EQ(link->target.get(), copiedChild);
    EXPECT_EQ(link->peer.get(), copiedChild->getComponent<Link>());
    EXPECT_EQ(copiedChild->getComponent<Link>()->target.get(), &outside) << "outside references stay";
    EXPECT_FLOAT_EQ(copiedChild->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(copiedChild->transform().position().y, 1.0f);
}

TEST(Instantiate, CopyOfLiveObjectIsIndependent) {
    Engine engine;
    GameObject& original = engine.createObject("cube");
    original.addComponent<Link>().value = 1;
    GameObject& parent = engine.createObject("parent");
    GameObject& copy = engine.instantiate(original, &parent);
    copy.getComponent<Link>()->value = 2;
    EXPECT_EQ(original.getComponent<Link>()->value, 1);
    EXPECT_EQ(copy.transform().parent(), &parent);
    engine.destroy(&original);
    engine.step(0.1f);
    EXPECT_EQ(copy.getComponent<Link>()->value, 2);
}

// A copy made after an earlier one was destroyed reuses that copy's object and components;
// nothing of the earlier copy's life shows, and handles to it stay dead.
TEST(Instantiate, ReusedCopyStartsAsAFreshOne) {
    Engine engine;
    GameObject& tpl = engine.createTemplate("Block with a long name");
    tpl.setTag("cube");
    GameObject& child = engine.createObject("child", &tpl);
    child.setActive(false);
    tpl.addComponent<Stamp>().child = child;

    GameObject& first = engine.instantiate(tpl, {1, 0, 0}, kIdentityRotation);
    engine.step(0.1f);
    engine.step(0.1f);
    Stamp& used = *first.getComponent<Stamp>();
    used.note = "changed";
    first.setTag("Untagged");
    first.setName("renamed");
    first.transform().child(0)->setActive(true);
    first.transform().setLocalScale({3, 3, 3});
    first.addComponent<Other>();
    const Ref<GameObject> oldObject = first;
    const Ref<Stamp> oldStamp = used;
    const GameObject* oldAddress = &first;
    engine.destroy(&first);
    engine.step(0.1f);

    GameObject& again = engine.instantiate(tpl, {2, 0, 0}, kIdentityRotation);
    EXPECT_EQ(&again, oldAddress) << "the destroyed copy's object is reused";
    EXPECT_FALSE(oldObject) << "handles to the destroyed copy stay dead";
    EXPECT_FALSE(oldStamp);
    EXPECT_NE(Ref<GameObject>(again), oldObject);
    engine.step(0.1f);
    EXPECT_EQ(again.name(), "Block with a long name(Clone)");
    EXPECT_EQ(again.tag(), "cube");
    EXPECT_EQ(again.transform().localScale(), Vec3(1.0f));
    EXPECT_FLOAT_EQ(again.transform().position().x, 2.0f);
    ASSERT_EQ(again.transform().childCount(), 1u);
    EXPECT_FALSE(again.transform().child(0)->activeSelf());
    EXPECT_EQ(again.getComponent<Other>(), nullptr);
    ASSERT_EQ(again.components().size(), 1u);
    Stamp* stamp = again.getComponent<Stamp>();
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->note, "a note longer than the short-string buffer");
    EXPECT_EQ(stamp->starts, 1);
    EXPECT_EQ(stamp->seen, std::vector<int>{0}) << "one update since the copy was made";
    EXPECT_EQ(stamp->child.get(), again.transform().child(0)) << "references inside the tree point into the copy";
    EXPECT_EQ(engine.findWithTag("cube"), &again);
}

// Per-frame hooks run in creation order: a reused copy is the newest, whatever it reuses.
TEST(Instantiate, ReusedCopyRunsItsHooksAfterOlderObjects) {
    Engine engine;
    std::vector<std::string> order;
    GameObject& tpl = engine.createTemplate("T");
    tpl.addComponent<Stamp>().order = &order;
    auto make = [&](const char* label) {
        GameObject& g = engine.instantiate(tpl);
        g.getComponent<Stamp>()->note = label;
        return &g;
    };
    GameObject* a = make("a");
    make("b");
    engine.step(0.1f);
    engine.destroy(a);
    engine.step(0.1f);
    make("c");
    order.clear();
    engine.step(0.1f);
    engine.step(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "b", "c"}));
}

// Spares are kept by the shape they were copied from: a copy takes back the objects and
// components of an earlier copy of its own template, whatever was destroyed after it, so
// its lists and names hold it without growing; and a scene's copies outlive its reload.
TEST(Instantiate, ACopyTakesBackTheSparesOfItsOwnShape) {
    Engine engine;
    GameObject& small = engine.createTemplate("Small");
    small.addComponent<Link>();
    GameObject& big = engine.createTemplate("Big, with a name past the short-string buffer");
    big.addComponent<Stamp>();
    big.addComponent<Other>();
    engine.createObject("left", &big).addComponent<Link>();
    engine.createObject("right", &big);
    auto addresses = [](GameObject& root) {
        std::vector<const void*> out{&root};
        for (auto& c : root.components()) out.push_back(c.get());
        for (size_t i = 0; i < root.transform().childCount(); ++i) {
            out.push_back(root.transform().child(i));
            for (auto& c : root.transform().child(i)->components()) out.push_back(c.get());
        }
        return out;
    };
    GameObject& a = engine.instantiate(small);
    GameObject& b = engine.instantiate(big);
    engine.step(0.1f);
    const auto smallBefore = addresses(a), bigBefore = addresses(b);
    engine.destroy(&a);
    engine.step(0.1f);
    engine.destroy(&b);  // kept after the small copy: the last one in
    engine.step(0.1f);
    GameObject& a2 = engine.instantiate(small);
    GameObject& b2 = engine.instantiate(big);
    EXPECT_EQ(addresses(a2), smallBefore);
    EXPECT_EQ(addresses(b2), bigBefore);
    EXPECT_EQ(b2.name(), "Big, with a name past the short-string buffer(Clone)");
    ASSERT_EQ(b2.transform().childCount(), 2u);
    EXPECT_NE(b2.transform().child(0)->getComponent<Link>(), nullptr);
    EXPECT_EQ(b2.transform().child(1)->components().size(), 0u);

    engine.scenes().add("Course", [](Engine& e) {
        GameObject& tpl = e.createTemplate("Coin");
        tpl.addComponent<Stamp>();
        for (int i = 0; i < 3; ++i) e.instantiate(tpl);
    });
    auto coins = [&] {
        std::vector<const void*> out;
        for (GameObject* g : engine.objects())
            if (g->name() == "Coin(Clone)") out.push_back(g->getComponent<Stamp>());
        std::sort(out.begin(), out.end());
        return out;
    };
    engine.scenes().loadNow("Course");
    engine.step(0.1f);
    const auto firstLoad = coins();
    ASSERT_EQ(firstLoad.size(), 3u);
    engine.scenes().loadNow("Course");
    engine.step(0.1f);
    EXPECT_EQ(coins(), firstLoad) << "the reload's copies reuse the last load's";
}

// A scene load makes the storage of one copy of each template never copied before, unseen by
// the scene, so that the template's first copy in play makes nothing; a second copy alive at
// the same time makes its own.
TEST(Instantiate, ASceneLoadMakesOneSpareCopyOfEachTemplate) {
    Engine engine;
    Counted::constructed = 0;
    Ref<GameObject> burst;
    engine.scenes().add("Burst", [&burst](Engine& e) {
        GameObject& tpl = e.createTemplate("Burst");
        burst = tpl;
        for (int i = 0; i < 3; ++i) e.createObject("Particle", &tpl).addComponent<Counted>().value = 7;
    });
    engine.scenes().loadNow("Burst");
    EXPECT_EQ(Counted::constructed, 3) << "one spare per particle";
    const size_t objects = engine.objectCount();
    engine.step(0.1f);
    EXPECT_EQ(engine.findObjectsOfType<Counted>().size(), 0u) << "spares are not in the scene";

    GameObject& first = engine.instantiate(*burst);
    EXPECT_EQ(Counted::constructed, 3) << "the first copy takes the spares";
    EXPECT_EQ(engine.objectCount(), objects + 4);
    engine.step(0.1f);
    ASSERT_EQ(first.transform().childCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Counted* c = first.transform().child(i)->getComponent<Counted>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->value, 7);
        EXPECT_EQ(c->awakes, 1);
    }
    engine.instantiate(*burst);
    EXPECT_EQ(Counted::constructed, 6);
    engine.scenes().loadNow("Burst");
    EXPECT_EQ(Counted::constructed, 6) << "a reload finds the last load's copies kept";
}

// A template's copies ready (set in its scene) are made at load, unseen; that many copies
// alive at once make nothing new (objects made in the scene's first frame change nothing of
// that), one more makes its own, and a reload finds the copies kept.
TEST(Instantiate, ASceneLoadMakesATemplatesCopiesReady) {
    struct Case {
        int copies;  // -1: not set
        int madeAtLoad;
    };
    for (const Case c : {Case{-1, 2}, Case{0, 0}, Case{3, 6}, Case{100000, 2 * int(Engine::kMaxCopiesReady)}}) {
        SCOPED_TRACE(c.copies);
        Engine engine;
        Counted::constructed = 0;
        Ref<GameObject> burst;
        engine.scenes().add("Burst", [&](Engine& e) {
            GameObject& tpl = e.createTemplate("Burst");
            burst = tpl;
            for (int i = 0; i < 2; ++i) e.createObject("Particle", &tpl).addComponent<Counted>().value = 7;
            if (c.copies >= 0) e.setCopiesReady(tpl, uint32_t(c.copies));
        });
        engine.scenes().add("Empty", [](Engine&) {});
        engine.scenes().loadNow("Burst");
        EXPECT_EQ(Counted::constructed, c.madeAtLoad);
        for (int i = 0; i < 40; ++i) engine.createObject("plain");  // takes any spare it may
        engine.step(0.1f);
        EXPECT_EQ(engine.findObjectsOfType<Counted>().size(), 0u) << "spares are not in the scene";
        const int ready = c.madeAtLoad / 2;
        if (ready > 16) continue;  // the cap is checked by the count made at load
        for (int i = 0; i < ready; ++i) engine.instantiate(*burst);
        EXPECT_EQ(Counted::constructed, c.madeAtLoad) << "the copies ready are taken";
        engine.step(0.1f);
        for (const Counted* k : engine.findObjectsOfType<Counted>()) {
            EXPECT_EQ(k->value, 7);
            EXPECT_EQ(k->awakes, 1);
        }
        engine.instantiate(*burst);
        EXPECT_EQ(Counted::constructed, c.madeAtLoad + 2) << "one more makes its own";
        engine.scenes().loadNow("Empty");
        engine.scenes().loadNow("Burst");
        EXPECT_EQ(Counted::constructed, c.madeAtLoad + 2) << "a reload finds the last copies kept";
    }
}

// A piece that several templates share gets its own count of spares at load: that many
// pieces alive at once, from any of the templates, make nothing new; one more makes its own.
TEST(Instantiate, ASharedPieceGetsItsOwnCopiesReady) {
    Engine engine;
    Counted::constructed = 0;
    std::vector<Ref<GameObject>> blocks;
    engine.scenes().add("Blocks", [&](Engine& e) {
        for (const char* name : {"A", "B"}) {
            GameObject& tpl = e.createTemplate(name);
            blocks.emplace_back(tpl);
            GameObject& coin = e.createObject("Coin", &tpl);
            coin.addComponent<Counted>().value = 3;
            e.setCopiesReady(tpl, 1);
            e.setPieceCopiesReady(coin, 6);
        }
    });
    engine.scenes().loadNow("Blocks");
    const int madeAtLoad = Counted::constructed;
    EXPECT_EQ(madeAtLoad, 6) << "the piece's count, not each template's one";
    engine.step(0.1f);
    for (int i = 0; i < 6; ++i) engine.instantiate(*blocks[size_t(i % 2)]);
    EXPECT_EQ(Counted::constructed, madeAtLoad);
    engine.step(0.1f);
    for (const Counted* c : engine.findObjectsOfType<Counted>()) {
        EXPECT_EQ(c->value, 3);
        EXPECT_EQ(c->awakes, 1);
    }
    engine.instantiate(*blocks[0]);
    EXPECT_EQ(Counted::constructed, madeAtLoad + 1);
}

TEST(Resources, LoadAllIsOrderedByPathAndBuildsOnce) {
    Engine engine;
    int builds = 0;
    engine.resources().add("Prefabs/Blocks/Easy/B", [&](GameObject&) { ++builds; });
    engine.resources().add("Prefabs/Blocks/Easy/A", [&](GameObject&) { ++builds; });
    engine.resources().add("Prefabs/Blocks/EasyPlus/C", [&](GameObject&) { ++builds; });
    auto all = engine.resources().loadAll("Prefabs/Blocks/Easy");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name(), "A");
    EXPECT_EQ(all[1]->name(), "B");
    engine.resources().loadAll("Prefabs/Blocks/Easy");
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(all[0]->isTemplate());
}
