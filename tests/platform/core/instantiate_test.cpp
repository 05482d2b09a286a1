// Deep copies of templates and live objects, with references remapped into the copy.
#include "platform/core/engine.hpp"
#include "platform/core/resources.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {
struct Link : Behaviour<Link> {
    Ref<GameObject> target;
    Ref<Link> peer;
    int value = 0;
    int awakes = 0;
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
