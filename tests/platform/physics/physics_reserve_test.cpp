// Room made ahead of play: a scene's template with copies ready gets Bullet's blocks for
// their bodies, shapes, collision objects and broadphase entries after the scene's first
// step, and that many copies entering play take them instead of the heap.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/bullet_memory.hpp"
#include "platform/physics/physics.hpp"

using namespace platform;

TEST(PhysicsReserve, CopiesReadyEnterPlayOnBlocksMadeReady) {
    // More copies than the process's kept blocks would cover anyway (earlier tests free theirs).
    const size_t kept = std::max({bullet_memory::keptBlocks(sizeof(btRigidBody)),
                                  bullet_memory::keptBlocks(sizeof(btDbvtProxy)),
                                  bullet_memory::keptBlocks(sizeof(btDbvtNode)) / 2});
    const uint32_t copies = static_cast<uint32_t>(std::min<size_t>(kept + 40, Engine::kMaxCopiesReady));
    Engine engine;
    Ref<GameObject> shot;
    engine.scenes().add("Range", [&](Engine& e) {
        e.createObject("ground").addComponent<BoxCollider>().size = {500, 1, 500};
        GameObject& t = e.createTemplate("Shot");
        t.addComponent<SphereCollider>().radius = 0.2f;
        t.addComponent<Rigidbody>().isKinematic = true;
        e.setCopiesReady(t, copies);
        shot = t;
    });
    engine.scenes().loadNow("Range");
    for (int f = 0; f < 3; ++f) engine.step(1.0f / 60.0f);  // the room is made after the first physics step
    // Bullet's pair cache is not covered: its arrays grow past the kept block size.
    const size_t bodies = bullet_memory::keptBlocks(sizeof(btRigidBody));
    const size_t proxies = bullet_memory::keptBlocks(sizeof(btDbvtProxy));
    EXPECT_GE(bodies, copies);
    EXPECT_GE(proxies, copies);
    for (uint32_t i = 0; i < copies; ++i)
        engine.instantiate(*shot, Vec3(float(i % 20) * 5.0f, 5.0f, float(i / 20) * 5.0f), kIdentityRotation);
    for (int f = 0; f < 3; ++f) engine.step(1.0f / 60.0f);
    EXPECT_EQ(engine.physics().bodyCount(), size_t{copies} + 1);
    EXPECT_EQ(bullet_memory::keptBlocks(sizeof(btRigidBody)), bodies - copies) << "each body took a ready block";
    EXPECT_EQ(bullet_memory::keptBlocks(sizeof(btDbvtProxy)), proxies - copies);
}
