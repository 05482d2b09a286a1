// Room made ahead of play for colliders and bodies that will enter it, and for the pairs
// Bullet's broadphase will find (PhysicsWorld::reserve).
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/bullet_memory.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_internal.hpp"

namespace platform {

namespace {

// Bullet's pair cache keeps its pairs in an array, found through hash tables of the array's
// capacity; all three grow together, to powers of two, and never shrink. Sizing the array
// from outside would leave the tables behind it, so placeholder pairs are added through the
// cache's own call, on top of the pairs it holds, and taken out again last first: the tables
// grow as play would grow them, and every pair held stays where it was. The placeholders
// have negative ids, which no proxy of the broadphase has, so none can match a real pair.
void growPairCache(btOverlappingPairCache& cache, btDispatcher& dispatcher, int pairs) {
    const int held = cache.getNumOverlappingPairs();
    if (pairs <= cache.getOverlappingPairArray().capacity() || pairs <= held) return;
    std::vector<btBroadphaseProxy> proxies(static_cast<size_t>(pairs - held) + 1);
    for (size_t i = 0; i < proxies.size(); ++i) {
        proxies[i].m_uniqueId = -1 - static_cast<int>(i);
        proxies[i].m_collisionFilterGroup = proxies[i].m_collisionFilterMask = -1;
    }
    for (size_t i = 1; i < proxies.size(); ++i) cache.addOverlappingPair(&proxies[0], &proxies[i]);
    for (size_t i = proxies.size() - 1; i >= 1; --i) cache.removeOverlappingPair(&proxies[0], &proxies[i], &dispatcher);
}

// Room in the pair cache: two pairs for each collision object the world holds or will take.
// A scene's objects mostly touch their neighbours (the levels hold about 1.6 pairs an object).
constexpr size_t kPairsPerObject = 2;
constexpr size_t kMostPairs = size_t(1) << 20;
// Components a contact notice may be handed to: those of a collider's object and of its body's.
constexpr size_t kNoticeTargets = 32;

template <class T>
void reserveAtLeast(std::vector<T>& list, size_t room) {
    if (list.capacity() < room) list.reserve(room);
}

}  // namespace

void PhysicsWorld::reserve(size_t colliders, size_t bodies) {
    Impl& w = *impl_;
    w.roomColliders = std::min(w.roomColliders + colliders, Impl::kMaxSpares);
    w.roomBodies = std::min(w.roomBodies + bodies, Impl::kMaxSpares);
}

void PhysicsWorld::reservePairs(size_t colliders) {
    Impl& w = *impl_;
    btOverlappingPairCache& cache = *w.world.getPairCache();
    const size_t objects = std::max(colliders, static_cast<size_t>(w.world.getNumCollisionObjects()));
    const size_t pairs = std::max(kPairsPerObject * objects, 2 * static_cast<size_t>(cache.getNumOverlappingPairs()));
    const size_t room = std::min<size_t>(pairs, kMostPairs);
    growPairCache(cache, w.dispatcher, static_cast<int>(room));
    // The step's contact lists: every pair of the room may overlap as a trigger pair or touch,
    // stay in contact from the last step and give a notice for each (a pair that touched then
    // and one that touches now).
    reserveAtLeast(w.triggerOverlaps, room);
    reserveAtLeast(w.hits, room);
    reserveAtLeast(w.pairSlots, room);
    reserveAtLeast(w.pairKeys, room);
    reserveAtLeast(w.pairScratch, room);
    reserveAtLeast(w.current, room);
    reserveAtLeast(w.previous, room);
    reserveAtLeast(w.notices, 2 * room);
    reserveAtLeast(w.targetsA, kNoticeTargets);
    reserveAtLeast(w.targetsB, kNoticeTargets);
    reserveAtLeast(w.queuedColliders, objects);
    reserveAtLeast(w.visiting, objects);
    // The look-ups by id index cover every id the registry holds room for.
    const size_t ids = w.engine.registry().slotRoom();
    if (w.colliderBySlot.size() < ids) w.colliderBySlot.resize(ids, nullptr);
    if (w.collidersByObject.size() < ids) w.collidersByObject.resize(ids, nullptr);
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
    // Its buckets (the entries are the spares above); only ever grown, as a smaller reserve
    // would shrink the table.
    if (const size_t entries = bodyById.size() + nb; float(entries) > float(bodyById.bucket_count()) * bodyById.max_load_factor())
        bodyById.reserve(entries);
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
