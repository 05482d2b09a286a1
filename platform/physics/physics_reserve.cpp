// Room made ahead of play for colliders and bodies that will enter it (PhysicsWorld::reserve).
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <unordered_map>

#include "platform/physics/bullet_memory.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_internal.hpp"

namespace platform {

void PhysicsWorld::reserve(size_t colliders, size_t bodies) {
    Impl& w = *impl_;
    w.roomColliders = std::min(w.roomColliders + colliders, Impl::kMaxSpares);
    w.roomBodies = std::min(w.roomBodies + bodies, Impl::kMaxSpares);
}

// Spare records up to the counts (the lists a body keeps of its colliders with room for a
// few), spare look-up entries, room in the layer's lists and Bullet's world lists for that
// many more, and Bullet's blocks for the bodies, shapes, collision objects, broadphase proxies
// and tree nodes they will take (a box in the broadphase's tree costs a leaf and a parent).
void PhysicsWorld::Impl::makeRoom() {
    const size_t nc = roomColliders, nb = roomBodies;
    roomColliders = roomBodies = 0;
    constexpr size_t kPartsRoom = 4;
    while (spareColliders.size() < nc) spareColliders.push_back(std::make_unique<ColliderRec>());
    while (spareBodies.size() < nb) {
        auto rec = std::make_unique<BodyRec>();
        rec->members.reserve(kPartsRoom);
        rec->parts.reserve(kPartsRoom);
        rec->linked.reserve(kPartsRoom);
        spareBodies.push_back(std::move(rec));
    }
    if (spareBodyEntries.size() < nb) {
        decltype(bodyById) made;
        for (uint32_t i = 1; made.size() < nb - spareBodyEntries.size(); ++i) made.emplace(Id{i, 0}, nullptr);
        while (!made.empty()) spareBodyEntries.push_back(made.extract(made.begin()));
    }
    colliders.reserve(colliders.size() + nc);
    bodies.reserve(bodies.size() + nb);
    const int objects = world.getNumCollisionObjects() + static_cast<int>(nc + nb);
    world.getCollisionObjectArray().reserve(objects);
    world.reserveMovingBodies(static_cast<int>(bodies.size() + nb));
    const size_t inTree = nc + nb;
    const bullet_memory::Ready ready[] = {
        {sizeof(btRigidBody), nb},
        {sizeof(btCollisionObject), nc},
        {sizeof(btSphereShape), nc},
        {sizeof(btBoxShape), nc},
        {sizeof(btDbvtProxy), inTree},
        {sizeof(btDbvtNode), 2 * inTree},
    };
    bullet_memory::keepReady(ready, std::size(ready));
}

}  // namespace platform
