#pragma once
// Internal to the physics module: the Bullet side of PhysicsWorld. Game code never
// includes this. Records are keyed by component id and hold every Bullet object, so
// components stay plain copyable settings.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/physics.hpp"

namespace platform {

// Grows a list that only grows to at least `size`, into the room it has first. Out of line
// and cold: it is rare, and the loops that call it run every step.
template <class T>
[[gnu::noinline, gnu::cold]] void growList(std::vector<T>& list, size_t size) {
    list.resize(std::max(list.capacity(), size));
}

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// A rotation matrix as a quaternion: the same operations in the same order as Bullet's own
// conversion (btMatrix3x3::getRotation), so the result is the same to the bit, but with each
// case's axes written out instead of indexed through remainders.
[[gnu::always_inline]] inline Quat fromBt(const btMatrix3x3& m) {
    const float m00 = m[0].x(), m01 = m[0].y(), m02 = m[0].z();
    const float m10 = m[1].x(), m11 = m[1].y(), m12 = m[1].z();
    const float m20 = m[2].x(), m21 = m[2].y(), m22 = m[2].z();
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f);
        const float w = s * 0.5f;
        s = 0.5f / s;
        return Quat(w, (m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s);
    }
    // The axis of the largest diagonal element is the one worked out from the square root.
    if (m00 < m11 ? m11 < m22 : m00 < m22) {
        float s = std::sqrt(m22 - m00 - m11 + 1.0f);
        const float z = s * 0.5f;
        s = 0.5f / s;
        return Quat((m10 - m01) * s, (m02 + m20) * s, (m12 + m21) * s, z);
    }
    if (m00 < m11) {
        float s = std::sqrt(m11 - m22 - m00 + 1.0f);
        const float y = s * 0.5f;
        s = 0.5f / s;
        return Quat((m02 - m20) * s, (m01 + m10) * s, y, (m21 + m12) * s);
    }
    float s = std::sqrt(m00 - m11 - m22 + 1.0f);
    const float x = s * 0.5f;
    s = 0.5f / s;
    return Quat((m21 - m12) * s, x, (m10 + m01) * s, (m20 + m02) * s);
}

struct PhysicsWorld::Impl {
    // Bullet user index telling which record a collision object's user pointer names.
    enum : int { kColliderObject = 1, kBodyObject = 2 };

    struct BodyRec;

    struct alignas(64) ColliderRec {
        enum class Mode : uint8_t { Off, Standalone, Part };
        // What reading the contacts after a step looks at comes first, in one cache line.
        Id id;
        BodyRec* attached = nullptr;  // active attached body as of the last sync
        bool trigger = false;         // isTrigger as of the last sync
        // Contact hooks that no component hearing about this collider has (as found by the
        // last notice of each kind): such notices are not worked out again while the objects'
        // components and the collider's body stay the same (hierarchy version, body id).
        uint16_t quietHooks = 0;
        uint64_t quietVersion = UINT64_MAX;
        Id quietBody;
        bool quiet(uint16_t hookBit, uint64_t version, Id body) const {
            return (quietHooks & hookBit) && quietVersion == version && quietBody == body;
        }
        void markQuiet(uint16_t hookBit, uint64_t version, Id body) {
            if (quietVersion != version || quietBody != body) {
                quietHooks = 0;
                quietVersion = version;
                quietBody = body;
            }
            quietHooks |= hookBit;
        }

        Ref<Collider> ref;
        Id owner;                      // the collider's object
        ColliderRec* nextOnObject = nullptr;  // the object's next collider (collidersByObject)
        size_t slot = 0;  // place in `colliders`
        Mode mode = Mode::Off;
        std::unique_ptr<btCollisionShape> shape;
        ColliderGeometry builtFor;                   // geometry the shape was made with
        std::unique_ptr<btCollisionObject> object;   // Standalone: its own collision object
        bool objectInWorld = false;
        BodyRec* body = nullptr;      // Part: the body whose shape holds it; Standalone: the body it follows
        // The record of the rigid body on the object or nearest parent (attachedRigidbody),
        // found again only when the hierarchy, its components or the bodies changed.
        // Kept through setNearest, which keeps the body's list of such colliders (`linked`).
        BodyRec* nearest = nullptr;
        size_t linkedAt = 0;  // place in nearest->linked
        uint64_t resolvedHierarchy = UINT64_MAX;
        bool root = false;  // its object had no parent at resolvedHierarchy
        uint64_t resolvedBodies = UINT64_MAX;
        // What the shape was last worked out from (the world scale and the shape's settings),
        // and the placement in the body: the transform's change count (which parents' changes
        // raise too), the hierarchy version and the center.
        Vec3 shapeScale{std::nanf("")};
        Vec3 shapeSettings{0.0f};
        uint64_t placementChange = UINT64_MAX, placementHierarchy = UINT64_MAX;
        Vec3 placementCenter{0.0f};
        bool placed = false;          // Standalone placed at least once since entering
        uint64_t lastChange = 0;      // transform change count at the last placement
        Vec3 lastCenter{0.0f};
        Vec3 partPos{0.0f};           // Part: placement in the body's frame
        Quat partRot = kIdentityRotation;
        bool queued = false;          // on the list of colliders the next sync visits
        // Queued for a change other than its object's own (settings, bodies, registration):
        // the next sync looks at everything.
        bool changed = false;
    };

    struct alignas(64) BodyRec {
        // What the passes over the bodies and over the contacts read every step come first,
        // in two cache lines.
        Ref<Rigidbody> ref;
        Id id;
        // The body's shape as the contacts see it: a compound of parts, or one collider's.
        std::unique_ptr<btCompoundShape> compound;
        ColliderRec* onlyPart = nullptr;  // parts[0] when the body's shape is that one collider's
        // Resolved for the duration of one sync and, before a step, until the step's
        // write-back (no game code runs in between).
        Rigidbody* live = nullptr;
        std::unique_ptr<btRigidBody> body;
        bool inWorld = false;
        bool activeNow = false;
        bool needsRebuild = true;
        bool kinematic = false;
        bool massDirty = true;
        // Requests for the next step (hasRequests: any of the forces, torques or changes set).
        bool hasRequests = false;
        bool hasMovePosition = false, hasMoveRotation = false, moveApplied = false;
        float appliedMass = -1;
        uint64_t lastChange = 0;
        int appliedFreeze = -1;
        float appliedDrag = -1, appliedAngularDrag = -1, appliedDampingStep = -1;
        Vec3 appliedGravity{0.0f};
        Vec3 stepVelocity{0.0f};  // velocity used for contact notices of the last step

        size_t slot = 0;  // place in `bodies`
        // Solid colliders now part of the body, in registration order, and those its shape was
        // built from; a change of members asks for the shape to be built again (needsRebuild).
        std::vector<ColliderRec*> members, parts;
        // Colliders whose nearest body this is (in no order): the only ones that can name the
        // body as theirs, so removing a body costs the same at any number of colliders.
        std::vector<ColliderRec*> linked;
        bool warnedMass = false;
        // State kept until the Bullet body exists.
        Vec3 velocity{0.0f}, angularVelocity{0.0f};
        Vec3 force{0.0f}, linearAcceleration{0.0f}, impulse{0.0f}, deltaVelocity{0.0f};
        Vec3 torque{0.0f}, angularAcceleration{0.0f}, torqueImpulse{0.0f}, deltaAngular{0.0f};
        Vec3 movePosition{0.0f};
        Quat moveRotation = kIdentityRotation;
        Vec3 moveTargetPosition{0.0f};
        Quat moveTargetRotation = kIdentityRotation;
    };

    // A touching point between two colliders, oriented so that the pair's side with the
    // smaller id is `a`: what a collision notice hands over as a contact.
    struct Hit {
        Vec3 pointOnA, pointOnB;
        Vec3 normal;  // from b towards a
        float distance;
    };
    // A pair in contact after a step, with its touching points at [hitBegin, hitEnd) in `hits`
    // (a trigger pair has none). The ids are packed as (index, generation), which orders them
    // as Id does.
    struct PairState {
        uint64_t a, b;  // a < b
        // The pair's records, read only while the step's contacts are collected.
        ColliderRec* ra;
        ColliderRec* rb;
        Id bodyA, bodyB;
        Vec3 velocityA, velocityB;
        uint32_t hitBegin, hitEnd;  // current step only
        bool trigger;
        Id idA() const { return unpackId(a); }
        Id idB() const { return unpackId(b); }
        static uint64_t packId(Id id) { return (uint64_t(id.index) << 32) | id.generation; }
        static Id unpackId(uint64_t k) { return Id{static_cast<uint32_t>(k >> 32), static_cast<uint32_t>(k)}; }
        bool samePair(const PairState& o) const { return a == o.a && b == o.b; }
        bool before(const PairState& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    // What pairs are sorted by when last step's order does not sort them: the pair and its
    // place in the order read.
    struct PairKey {
        uint64_t a, b;
        uint32_t seq;
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
    };
    enum class NoticeKind : uint8_t { Enter, Stay, Exit };
    // A notice names its pair in `current` or `previous`, which stay as they are until the
    // next step's contacts are collected, after every notice was delivered.
    struct Notice {
        NoticeKind kind;
        const PairState* pair;
        bool quiet;  // no listener on either side, as of noticesVersion
    };

    // A pair the broadphase found where one side is a trigger and the shapes overlap.
    struct TriggerOverlap {
        ColliderRec* r0;
        ColliderRec* r1;
    };

    // Bullet's dispatcher, except that pairs with a trigger on either side are tested for
    // overlap only (shapesOverlap) instead of running the contact search: a trigger needs to
    // know whether it is touched, not where. Solid pairs go the usual way.
    class Dispatcher final : public btCollisionDispatcher {
    public:
        Dispatcher(btCollisionConfiguration* configuration, Impl& owner);

    private:
        static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                 const btDispatcherInfo& info);
        Impl& owner_;
    };

    // Bullet's world, except that a rigid body is taken out of its list of moving bodies at a
    // kept place (Bullet's user index 2) instead of after a search through the list, which made
    // each removal cost in proportion to the number of bodies. The list ends up exactly as
    // Bullet's own removal leaves it: the last body takes the removed one's place.
    class DynamicsWorld final : public btDiscreteDynamicsWorld {
    public:
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void addRigidBody(btRigidBody* body) override;
        void addRigidBody(btRigidBody* body, int group, int mask) override;
        void removeRigidBody(btRigidBody* body) override;
        void reserveMovingBodies(int count) { m_nonStaticRigidBodies.reserve(count); }

    private:
        void noteAdded(btRigidBody* body, int sizeBefore);
    };

    explicit Impl(Engine& e);
    ~Impl();

    ColliderRec* findCollider(Id id) const;
    BodyRec* findBody(Id id) const;
    BodyRec& ensureBody(Rigidbody& rb);
    ColliderRec* colliderFor(const btCollisionObject* object, int childIndex) const;

    void sync(bool stepping, float step);
    bool syncBodiesBegin(bool stepping, float step);
    static bool settled(BodyRec& b, const Rigidbody& rb, float step, Vec3 gravity);
    static bool sameStepSettings(const BodyRec& b, const Rigidbody& rb, float step, Vec3 gravity);
    void syncColliders();
    void syncCollider(ColliderRec& r, Collider& c);
    struct WorldPlacement {
        Vec3 center, scale;
        Quat rotation;
    };
    void placeStandalone(ColliderRec& r, bool move, const WorldPlacement& pose, uint64_t change, Vec3 center);
    bool moveStandalone(ColliderRec& r, Collider& c);
    // Queues a collider for the next sync: for a change (queue), or only because it may have
    // moved (queueToFollow: its object was reported, or it follows its body).
    void queue(ColliderRec& r) {
        r.changed = true;
        queueToFollow(r);
    }
    void queueToFollow(ColliderRec& r) {
        if (r.queued) return;
        r.queued = true;
        queuedColliders.push_back(r.id);
    }
    void queueObject(const GameObject& g);
    void queueSubtree(GameObject& root);
    void syncBodiesEnd(bool stepping, float step);
    void applyStepRequests(BodyRec& b, Rigidbody& rb, float step);
    void updateBodyBox(BodyRec& b, bool stepping);
    void rebuildBodyShape(BodyRec& b);
    void applyMass(BodyRec& b, Rigidbody& rb);
    void addBodyToWorld(BodyRec& b);
    void removeBodyFromWorld(BodyRec& b);
    void detachPart(ColliderRec& c);
    void dropCollider(size_t index);
    void compactColliders();
    void compactBodies();
    void dropBody(size_t index);
    void setNearest(ColliderRec& c, BodyRec* body);
    void writeBack();
    void testTriggerPair(const btCollisionObject& o0, const btCollisionObject& o1);
    void collectContacts();
    void deliverContacts();
    bool quietNotice(const Notice& n) const;
    void deliver(const Notice& n);
    bool pendingDestroy(const Component& c) const;
    void prepareQueries();

    Engine& engine;
    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher{&configuration, *this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape emptyShape;  // shape of bodies without solid colliders
    btSphereShape queryShape{1.0f};
    btCollisionObject queryObject;

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // registration order; null where one was dropped
    size_t colliderHoles = 0;
    // Records by their component's registry slot (Id::index): the sync looks colliders up
    // for every object reported changed, and an array costs one load where a hash costs many.
    std::vector<ColliderRec*> colliderBySlot;
    // The colliders of each object, by the object's registry slot, chained through
    // nextOnObject: an object reported changed finds its colliders without looking at each
    // of its components.
    std::vector<ColliderRec*> collidersByObject;
    void linkToObject(ColliderRec& r);
    void unlinkFromObject(ColliderRec& r);
    std::vector<std::unique_ptr<BodyRec>> bodies;  // registration order; null where one was dropped
    size_t bodyHoles = 0;
    std::unordered_map<Id, BodyRec*> bodyById;
    // What the next sync looks at: colliders queued by id (a dropped one is simply not found
    // again; those of an object the engine reports changed are queued at once), and scratch
    // lists reused every sync.
    std::vector<Id> queuedColliders;
    std::vector<ColliderRec*> visiting;
    std::vector<GameObject*> subtreeScratch;
    // Records of removed colliders and bodies (with the body map's entries) that the next ones
    // registered reuse, so that registering in play allocates nothing: a collider's record
    // keeps its shape and collision object, a body's its part lists. At most kMaxSpares each.
    static constexpr size_t kMaxSpares = 1024;
    std::vector<std::unique_ptr<ColliderRec>> spareColliders;
    std::vector<std::unique_ptr<BodyRec>> spareBodies;
    std::vector<decltype(bodyById)::node_type> spareBodyEntries;
    std::unique_ptr<ColliderRec> newColliderRecord();
    std::unique_ptr<BodyRec> newBodyRecord();
    // Room asked for by reserve(), made after the next step (physics_reserve.cpp).
    size_t roomColliders = 0, roomBodies = 0;
    void makeRoom();
    void keepSpare(std::unique_ptr<ColliderRec> rec);
    void keepSpare(std::unique_ptr<BodyRec> rec);
    template <class Map, class Spares>
    static void mapRecord(Map& map, Spares& spares, Id id, typename Map::mapped_type rec);
    template <class Map, class Spares>
    static void unmapRecord(Map& map, Spares& spares, Id id);

    // For measuring the layer against Bullet: when set, the time spent in the calls into
    // Bullet that do its own physics work is added to it: the step, and the bounding boxes of
    // objects code moved that no step works out (static colliders, which sleep, and every
    // box brought up to date for a query). bulletWorkCalls counts the calls so timed.
    std::chrono::steady_clock::duration* bulletWorkTime = nullptr;
    uint64_t bulletWorkCalls = 0;
    template <class F>
    void bulletWork(F&& work) {
        if (!bulletWorkTime) return work();
        const auto start = std::chrono::steady_clock::now();
        work();
        *bulletWorkTime += std::chrono::steady_clock::now() - start;
        ++bulletWorkCalls;
    }
    void updateBox(btCollisionObject* object) {
        bulletWork([&] { world.updateSingleAabb(object); });
    }

    Vec3 gravity{0.0f, -9.81f, 0.0f};
    uint64_t bodiesVersion = 0;  // counts body records made and dropped
    bool aabbsStale = false;
    bool syncingForStep = false;  // the sync under way comes before a step
    bool simulating = false;

    // A dynamic body's placement after a step, on its way to the transform (writeBack).
    struct BodyWrite {
        BodyRec* rec;
        Transform* transform;
        Vec3 position;
        Quat rotation;
        bool keepRotation;  // freezeRotation: the transform keeps its own
    };
    std::vector<BodyWrite> writes;

    // Contact bookkeeping, reused every step.
    std::vector<TriggerOverlap> triggerOverlaps;  // filled during the step's pair search
    // The step's touching points and pairs in contact: the first hitCount / currentCount are
    // used, the rest is room kept (both lists only grow).
    std::vector<Hit> hits;
    uint32_t hitCount = 0;
    Hit* roomForHits(size_t more) {
        if (hitCount + more > hits.size()) [[unlikely]]
            growList(hits, hitCount + more);
        return hits.data() + hitCount;
    }
    // This step's pairs (sorted once collected) and last step's (sorted).
    std::vector<PairState> current, previous;
    uint32_t currentCount = 0, previousCount = 0;
    // Where the pair read n-th last step was in its sorted order: this step's n-th pair is
    // written there, since manifolds keep their places while their contacts last.
    std::vector<uint32_t> pairSlots;
    std::vector<PairKey> pairKeys;
    std::vector<PairState> pairScratch;
    void readManifold(const btPersistentManifold& manifold);
    void readCompoundManifold(const btPersistentManifold& manifold);
    void addPair(ColliderRec* r0, ColliderRec* r1, uint32_t begin, uint32_t end);
    uint32_t slotOf(uint32_t seq) const { return seq < previousCount ? pairSlots[seq] : seq; }
    void sortPairsByKey();
    bool mergeNotices();
    bool onlyStays();
    std::vector<Notice> notices;  // the first noticeCount are this step's
    size_t noticeCount = 0;
    uint64_t noticesVersion = 0;  // the hierarchy version when the notices were made
    std::vector<Id> targetsA, targetsB;
    Collision collisionA, collisionB;
};

}  // namespace platform
