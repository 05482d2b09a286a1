/*
 * Takes an engine through two scenes to show when a change happens and what survives it. A
 * requested load waits for the end of the step, then removes the old scene's objects, keeps those
 * marked persistent and tells the listeners.
 */
#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"

#include <gtest/gtest.h>

using namespace platform;

TEST(Scenes, LoadIsDeferredKeepsPersistentObjectsAndNotifies) {
    Engine engine;
    int menuBuilds = 0;
    engine.scenes().add("Menu", [&](Engine& e) {
        ++menuBuilds;
        e.createObject("menu-thing");
    });
    engine.scenes().add("Level", [](Engine& e) { e.createObject("level-thing"); });
    std::vector<std::string> changes;
    engine.scenes().addActiveSceneChangedListener(
        [&](const std::string& from, const std::string& to) { changes.push_back(from + ">" + to); });
    engine.scenes().loadNow("Menu");
    GameObject& keeper = engine.createObject("keeper");
    engine.dontDestroyOnLoad(keeper);
    engine.step(0.1f);
    // Scenes are numbered in the order they were added, so 1 is "Level".
    engine.scenes().load(1);
    EXPECT_NE(engine.find("menu-thing"), nullptr) << "loads happen at the end of the frame";
    engine.step(0.1f);
    EXPECT_EQ(engine.find("menu-thing"), nullptr);
    EXPECT_NE(engine.find("level-thing"), nullptr);
    EXPECT_NE(engine.find("keeper"), nullptr);
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
    // The first load has no scene before it, so its old name is empty.
    EXPECT_EQ(changes, (std::vector<std::string>{">Menu", "Menu>Level"}));
    engine.scenes().load("Nowhere");  // logged, ignored
    engine.step(0.1f);
    EXPECT_EQ(engine.scenes().activeName(), "Level");
}
