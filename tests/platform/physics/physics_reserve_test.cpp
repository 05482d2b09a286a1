// Room made ahead of play: a scene's template with copies ready gets Bullet's blocks for
// their bodies, shapes, collision objects and broadphase entries after the scene's first
// step, and that many copies entering play take them instead of the heap.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/bullet_memory.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_internal.hpp"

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
    // Bullet's pair cache is not covered: its arrays grow past the kept block size, and the
    // tables they leave behind land on the lists. The copies enter at the origin, all on one
    // another for their first pair search, so the cache gets room for that pile first.
    engine.physics().reservePairs(size_t{copies} * copies / 4 + copies);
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

// Room in Bullet's pair cache, made through placeholder pairs added and taken out again: the
// pairs held stay in their order and can still be found, and later pairs up to the room
// neither grow the cache nor disturb the others.
TEST(PhysicsReserve, PairCacheRoomKeepsThePairsItHolds) {
    Engine engine;
    auto row = [&](float z, int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& box = engine.createObject("box");
            box.transform().setPosition({float(i) * 0.9f, 0, z});  // each overlaps the next
            box.addComponent<BoxCollider>();
        }
    };
    row(0, 12);
    for (int f = 0; f < 2; ++f) engine.step(1.0f / 60.0f);
    btOverlappingPairCache& cache = *engine.physics().impl().world.getPairCache();
    auto pairsHeld = [&] {
        std::vector<std::pair<int, int>> ids;
        const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) ids.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid());
        return ids;
    };
    const auto before = pairsHeld();
    ASSERT_GE(before.size(), 11u);
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> proxies;
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i)
        proxies.emplace_back(cache.getOverlappingPairArray()[i].m_pProxy0, cache.getOverlappingPairArray()[i].m_pProxy1);

    engine.physics().reservePairs(300);
    const int room = cache.getOverlappingPairArray().capacity();
    EXPECT_GE(room, 600);
    EXPECT_EQ(pairsHeld(), before);
    for (auto [a, b] : proxies) EXPECT_NE(cache.findPair(a, b), nullptr);

    row(5, 100);  // about 100 more pairs
    for (int f = 0; f < 2; ++f) engine.step(1.0f / 60.0f);
    EXPECT_GE(cache.getNumOverlappingPairs(), int(before.size()) + 99);
    EXPECT_EQ(cache.getOverlappingPairArray().capacity(), room) << "the new pairs fit in the room";
    const auto after = pairsHeld();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "the first pairs keep their places";
}
