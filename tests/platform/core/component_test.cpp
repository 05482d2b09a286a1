#include "platform/core/component.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"

namespace platform {
namespace {

int g_destroyed = 0;

// Components of a size that is pooled, one past the pooled sizes, and one over-aligned.
template <size_t Bytes, size_t Align>
struct alignas(Align) Sized : Behaviour<Sized<Bytes, Align>> {
    Sized() { std::memset(bytes, int(Bytes & 0xff), sizeof bytes); }
    ~Sized() override { ++g_destroyed; }
    unsigned char bytes[Bytes];
};

template <class T>
void makeAndCheck(std::vector<GameObject*>& objects, std::vector<T*>& made) {
    for (GameObject* g : objects) made.push_back(&g->addComponent<T>());
    for (T* c : made) {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(c) % alignof(T), 0u);
        for (unsigned char b : c->bytes) ASSERT_EQ(b, sizeof(c->bytes) & 0xff);
    }
}

// Components of every kind of size live side by side, keep their bytes and alignment while others
// go, a few hundred at once (more than a slab of the small ones), and each is deleted once: its
// object's spare keeps it until the engine goes.
TEST(ComponentStorage, ComponentsOfAnySizeKeepTheirBytesAndAreDeletedOnce) {
    g_destroyed = 0;
    {
        Engine engine;
        std::vector<GameObject*> objects;
        for (int i = 0; i < 600; ++i) objects.push_back(&engine.createObject("o"));
        std::vector<Sized<8, 8>*> small;
        std::vector<Sized<600, 8>*> large;
        std::vector<Sized<40, 64>*> aligned;
        makeAndCheck(objects, small);
        makeAndCheck(objects, large);
        makeAndCheck(objects, aligned);
        engine.step(1.0f / 60.0f);
        for (size_t i = 0; i < objects.size(); i += 2) engine.destroy(objects[i]);
        engine.step(1.0f / 60.0f);
        for (size_t i = 1; i < objects.size(); i += 2) {
            for (unsigned char b : small[i]->bytes) ASSERT_EQ(b, 8);
            for (unsigned char b : large[i]->bytes) ASSERT_EQ(b, 600 & 0xff);
            for (unsigned char b : aligned[i]->bytes) ASSERT_EQ(b, 40);
        }
        // A standalone component made and freed outside any scene.
        auto loose = std::make_unique<Sized<24, 8>>();
        EXPECT_EQ(loose->bytes[0], 24);
        loose.reset();
        EXPECT_EQ(g_destroyed, 1);
    }
    EXPECT_EQ(g_destroyed, 1 + 3 * 600);
}

}  // namespace
}  // namespace platform
