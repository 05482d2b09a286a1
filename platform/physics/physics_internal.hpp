#pragma once
// Internal to the physics module: the Bullet side of PhysicsWorld. Game code never
// includes this. Records are keyed by component id and hold every Bullet object, so
// components stay plain copyable settings.
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/physics.hpp"

namespace platform {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

struct PhysicsWorld::Impl {
    // Bullet user index telling which record a collision object's user pointer names.
    enum : int { kColliderObject = 1, kBodyObject = 2 };

    struct BodyRec;

    struct ColliderRec {
        enum class Mode : uint8_t { Off, Standalone, Part };
        Ref<Collider> ref;
        Id id;
        size_t slot = 0;  // place in `colliders`
        Mode mode = Mode::Off;
        std::unique_ptr<btCollisionShape> shape;
        ColliderGeometry builtFor;                   // geometry the shape was made with
        std::unique_ptr<btCollisionObject> object;   // Standalone: its own collision object
        bool objectInWorld = false;
        BodyRec* body = nullptr;      // Part: the body whose shape holds it; Standalone: the body it follows
        BodyRec* attached = nullptr;  // active attached body as of the last sync
        // The record of the rigid body on the object or nearest parent (attachedRigidbody),
        // found again only when the hierarchy, its components or the bodies changed.
        // Kept through setNearest, which keeps the body's list of such colliders (`linked`).
        BodyRec* nearest = nullptr;
        size_t linkedAt = 0;  // place in nearest->linked
        uint64_t resolvedHierarchy = UINT64_MAX;
        uint64_t resolvedBodies = UINT64_MAX;
        // What the shape and the placement in the body were last worked out from: the
        // transform's change count (which parents' changes raise too), the hierarchy version
        // and the collider's settings.
        uint64_t shapeChange = UINT64_MAX, shapeHierarchy = UINT64_MAX;
        Vec3 shapeSettings{0.0f};
        uint64_t placementChange = UINT64_MAX, placementHierarchy = UINT64_MAX;
        Vec3 placementCenter{0.0f};
        bool trigger = false;         // isTrigger as of the last sync
        bool placed = false;          // Standalone placed at least once since entering
        uint64_t lastChange = 0;      // transform change count at the last placement
        Vec3 lastCenter{0.0f};
        Vec3 partPos{0.0f};           // Part: placement in the body's frame
        Quat partRot = kIdentityRotation;
        bool queued = false;          // on the list of colliders the next sync visits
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
    };

    // A collider's public settings as of its last visit. Game code assigns them directly, so
    // each sync compares them all to see which colliders changed: kept apart from the records,
    // in one array in step with `colliders`, the compare reads little memory, and the shape's
    // setting is read without a virtual call where the collider's kind is known.
    struct SeenSettings {
        enum class Shape : uint8_t { Box, Sphere, Other };
        Id id;  // null where a collider was dropped
        Shape shape = Shape::Other;
        bool trigger = false;
        Vec3 center{0.0f}, size{0.0f};
        static Shape shapeOf(const Collider& c);
        void take(const Collider& c);
        bool differs(const Collider& c) const;
    };

    struct BodyRec {
        Ref<Rigidbody> ref;
        Id id;
        size_t slot = 0;            // place in `bodies`
        // Resolved for the duration of one sync and, before a step, until the step's
        // write-back (no game code runs in between).
        Rigidbody* live = nullptr;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        // Solid colliders now part of the body, in registration order, and those its shape was
        // built from; a change of members asks for the shape to be built again (needsRebuild).
        std::vector<ColliderRec*> members, parts;
        ColliderRec* onlyPart = nullptr;  // parts[0] when the body's shape is that one collider's
        // Colliders whose nearest body this is (in no order): the only ones that can name the
        // body as theirs, so removing a body costs the same at any number of colliders.
        std::vector<ColliderRec*> linked;
        bool inWorld = false;
        bool activeNow = false;
        bool needsRebuild = true;
        bool kinematic = false;
        bool massDirty = true;
        bool warnedMass = false;
        float appliedMass = -1;
        uint64_t lastChange = 0;
        Vec3 appliedGravity{0.0f};
        float appliedDrag = -1, appliedAngularDrag = -1, appliedDampingStep = -1;
        int appliedFreeze = -1;
        // State kept until the Bullet body exists.
        Vec3 velocity{0.0f}, angularVelocity{0.0f};
        // Requests for the next step (hasRequests: any of the forces, torques or changes set).
        bool hasRequests = false;
        Vec3 force{0.0f}, linearAcceleration{0.0f}, impulse{0.0f}, deltaVelocity{0.0f};
        Vec3 torque{0.0f}, angularAcceleration{0.0f}, torqueImpulse{0.0f}, deltaAngular{0.0f};
        bool hasMovePosition = false, hasMoveRotation = false, moveApplied = false;
        Vec3 movePosition{0.0f};
        Quat moveRotation = kIdentityRotation;
        Vec3 moveTargetPosition{0.0f};
        Quat moveTargetRotation = kIdentityRotation;
        Vec3 stepVelocity{0.0f};  // velocity used for contact notices of the last step
    };

    // A touching point between two colliders, oriented so that `a` has the smaller id.
    struct Hit {
        Id a, b;
        uint32_t seq;
        ColliderRec* ra;
        ColliderRec* rb;
        Vec3 pointOnA, pointOnB;
        Vec3 normal;  // from b towards a
        float distance;
    };
    // What hits are sorted by, small enough to sort quickly: the pair's ids and the place of
    // the hit in the order the contacts were read (seq).
    struct HitKey {
        uint64_t a, b;
        uint32_t seq;
        friend auto operator<=>(const HitKey&, const HitKey&) = default;
    };
    // A pair in contact after a step.
    struct PairState {
        Id a, b;
        Id bodyA, bodyB;
        bool trigger = false;
        Vec3 velocityA{0.0f}, velocityB{0.0f};
        uint32_t hitBegin = 0, hitEnd = 0;  // range in hits (current step only)
    };
    enum class NoticeKind : uint8_t { Enter, Stay, Exit };
    // A notice names its pair in `current` or `previous`, which stay as they are until the
    // next step's contacts are collected, after every notice was delivered.
    struct Notice {
        NoticeKind kind;
        const PairState* pair;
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
    void syncBodiesBegin(bool stepping);
    void syncColliders();
    void syncCollider(ColliderRec& r, Collider& c);
    void queue(ColliderRec& r);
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
    std::vector<SeenSettings> seen;                       // one for each place in `colliders`
    size_t colliderHoles = 0;
    // Records by their component's registry slot (Id::index): the sync looks colliders up
    // for every object reported changed, and an array costs one load where a hash costs many.
    std::vector<ColliderRec*> colliderBySlot;
    std::vector<std::unique_ptr<BodyRec>> bodies;  // registration order; null where one was dropped
    size_t bodyHoles = 0;
    std::unordered_map<Id, BodyRec*> bodyById;
    // What the next sync looks at: colliders queued by id (a dropped one is simply not found
    // again), objects the engine reported changed, and scratch lists reused every sync.
    std::vector<Id> queuedColliders;
    std::vector<Ref<GameObject>> changedObjects;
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

    // Contact bookkeeping, reused every step.
    std::vector<TriggerOverlap> triggerOverlaps;  // filled during the step's pair search
    std::vector<Hit> hits, hitsSorted;
    std::vector<HitKey> hitKeys;
    std::vector<PairState> current, previous;
    std::vector<Notice> notices;
    std::vector<Id> targetsA, targetsB;
    Collision collisionA, collisionB;
};

}  // namespace platform
