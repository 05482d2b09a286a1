// Object paths: every live object's path finds that object again, with same-named siblings
// and names holding the path's own marks.
#include "platform/core/object_path.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"

using namespace platform;

TEST(ObjectPathTest, EveryPathFindsItsObject) {
    Engine engine;
    GameObject& canvas = engine.createObject("Canvas");
    GameObject& second = engine.createObject("Canvas");
    GameObject& a = engine.createObject("Card", &canvas);
    GameObject& b = engine.createObject("Card", &canvas);
    GameObject& odd = engine.createObject("a/b#1\\c", &second);
    GameObject& deep = engine.createObject("Buy", &b);
    engine.createTemplate("Canvas");  // templates are never found nor counted
    EXPECT_EQ(objectPath(canvas), "Canvas");
    EXPECT_EQ(objectPath(second), "Canvas#1");
    EXPECT_EQ(objectPath(b), "Canvas/Card#1");
    EXPECT_EQ(objectPath(deep), "Canvas/Card#1/Buy");
    EXPECT_EQ(objectPath(odd), "Canvas#1/a\\/b\\#1\\\\c");
    for (GameObject* g : {&canvas, &second, &a, &b, &odd, &deep}) EXPECT_EQ(findObjectByPath(engine, objectPath(*g)), g);
    for (const char* none : {"", "Nothing", "Canvas/Card#2", "Canvas#", "Canvas#x", "Canvas//Card", "Canvas/"})
        EXPECT_EQ(findObjectByPath(engine, none), nullptr) << none;
}
