// PhysicsWorld: keeps Bullet in step with the scene, steps it and turns its manifolds into
// enter / stay / exit notices. See physics.hpp for the rules.
#include "platform/physics/physics.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/bullet_memory.hpp"
#include "platform/physics/physics_internal.hpp"
#include "platform/physics/shape_overlap.hpp"

namespace platform {

namespace {

constexpr int kAllGroups = -1;

bool sameGeometry(const ColliderGeometry& a, const ColliderGeometry& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius;
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderGeometry& g) {
    constexpr float kMin = 1e-4f;  // degenerate (zero-scale) shapes stay valid for Bullet
    if (g.kind == ColliderGeometry::Kind::Sphere) return std::make_unique<btSphereShape>(std::max(g.radius, kMin));
    Vec3 h = glm::max(g.halfExtents, Vec3(kMin));
    auto box = std::make_unique<btBoxShape>(toBt(h));
    // The box margin lies inside the half extents; small boxes need a smaller one.
    float smallest = std::min({h.x, h.y, h.z});
    if (smallest < 4 * box->getMargin()) box->setMargin(smallest * 0.25f);
    return box;
}

glm::mat4 localMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.0f), t.localScale());
}

// Placement of a collider's center in its body's frame (the body frame has no scale; the
// shape carries it). Walks the local transforms, so it does not drift as the body moves.
void partPlacement(const Collider& c, const GameObject& bodyObject, Vec3& pos, Quat& rot) {
    glm::mat4 m(1.0f);
    Quat r = kIdentityRotation;
    for (const GameObject* g = &c.gameObject(); g && g != &bodyObject; g = g->transform().parent()) {
        m = localMatrix(g->transform()) * m;
        r = g->transform().localRotation() * r;
    }
    m = glm::scale(glm::mat4(1.0f), bodyObject.transform().lossyScale()) * m;
    pos = Vec3(m * Vec4(c.center.get(), 1.0f));
    rot = glm::normalize(r);
}

// Per-second Bullet damping that scales the velocity by max(0, 1 - drag * step) per step.
float dampingFor(float drag, float step) {
    if (drag <= 0 || step <= 0) return 0;
    float keep = std::max(0.0f, 1.0f - drag * step);
    return 1.0f - std::pow(keep, 1.0f / step);
}

// A collider's world placement and scale as Collider::worldCenter, Transform::rotation and
// Transform::lossyScale give them, with the parent looked up once: for an object without a
// parent they are its local values.
using WorldPlacement = PhysicsWorld::Impl::WorldPlacement;
[[gnu::always_inline]] inline WorldPlacement worldPlacementOf(const Transform& t, Vec3 offset, bool root) {
    if (!root)
        return {offset == Vec3(0.0f) ? t.position() : Vec3(t.localToWorldMatrix() * Vec4(offset, 1.0f)), t.lossyScale(),
                t.rotation()};
    return {offset == Vec3(0.0f) ? t.localPosition() : Vec3(t.localToWorldMatrix() * Vec4(offset, 1.0f)), t.localScale(),
            t.localRotation()};
}
WorldPlacement worldPlacementOf(const Collider& c) {
    const Transform& t = c.gameObject().transform();
    return worldPlacementOf(t, c.center, !t.parent());
}

}  // namespace

// ------------------------------------------------------------------ the Bullet world

void PhysicsWorld::Impl::DynamicsWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    noteAdded(body, before);
}

void PhysicsWorld::Impl::DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    noteAdded(body, before);
}

void PhysicsWorld::Impl::DynamicsWorld::noteAdded(btRigidBody* body, int sizeBefore) {
    body->setUserIndex2(m_nonStaticRigidBodies.size() > sizeBefore ? sizeBefore : -1);
}

void PhysicsWorld::Impl::DynamicsWorld::removeRigidBody(btRigidBody* body) {
    const int at = body->getUserIndex2();
    if (at < 0 || at >= m_nonStaticRigidBodies.size() || m_nonStaticRigidBodies[at] != body) {
        btDiscreteDynamicsWorld::removeRigidBody(body);  // not placed by this world: Bullet searches
        return;
    }
    m_nonStaticRigidBodies.removeAtIndex(at);
    if (at < m_nonStaticRigidBodies.size()) m_nonStaticRigidBodies[at]->setUserIndex2(at);
    body->setUserIndex2(-1);
    btCollisionWorld::removeCollisionObject(body);
}

// ------------------------------------------------------------------ records

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
    world.setGravity(toBt(gravity));
    world.setForceUpdateAllAabbs(false);  // a step updates the boxes of awake objects only
    queryObject.setCollisionShape(&queryShape);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& c : colliders)
        if (c && c->objectInWorld) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b && b->inWorld) world.removeRigidBody(b->body.get());
    bodies.clear();
    colliders.clear();
}

PhysicsWorld::Impl::ColliderRec* PhysicsWorld::Impl::findCollider(Id id) const {
    if (id.index >= colliderBySlot.size()) return nullptr;
    ColliderRec* r = colliderBySlot[id.index];
    return r && r->id == id ? r : nullptr;
}

PhysicsWorld::Impl::BodyRec* PhysicsWorld::Impl::findBody(Id id) const {
    auto it = bodyById.find(id);
    return it == bodyById.end() ? nullptr : it->second;
}

PhysicsWorld::Impl::BodyRec& PhysicsWorld::Impl::ensureBody(Rigidbody& rb) {
    if (BodyRec* b = findBody(rb.id())) return *b;
    std::unique_ptr<BodyRec> rec = newBodyRecord();
    rec->ref = Ref<Rigidbody>(&rb);
    rec->id = rb.id();
    BodyRec& out = *rec;
    ++bodiesVersion;
    mapRecord(bodyById, spareBodyEntries, rec->id, rec.get());
    rec->slot = bodies.size();
    bodies.push_back(std::move(rec));
    queueSubtree(rb.gameObject());  // colliders there may belong to the new body
    return out;
}

template <class Map, class Spares>
void PhysicsWorld::Impl::mapRecord(Map& map, Spares& spares, Id id, typename Map::mapped_type rec) {
    if (spares.empty()) {
        map[id] = rec;
        return;
    }
    typename Map::node_type entry = std::move(spares.back());
    spares.pop_back();
    entry.key() = id;
    entry.mapped() = rec;
    map.insert(std::move(entry));
}

template <class Map, class Spares>
void PhysicsWorld::Impl::unmapRecord(Map& map, Spares& spares, Id id) {
    typename Map::node_type entry = map.extract(id);
    if (entry && spares.size() < kMaxSpares) spares.push_back(std::move(entry));
}

std::unique_ptr<PhysicsWorld::Impl::ColliderRec> PhysicsWorld::Impl::newColliderRecord() {
    if (spareColliders.empty()) return std::make_unique<ColliderRec>();
    std::unique_ptr<ColliderRec> rec = std::move(spareColliders.back());
    spareColliders.pop_back();
    return rec;
}

std::unique_ptr<PhysicsWorld::Impl::BodyRec> PhysicsWorld::Impl::newBodyRecord() {
    if (spareBodies.empty()) return std::make_unique<BodyRec>();
    std::unique_ptr<BodyRec> rec = std::move(spareBodies.back());
    spareBodies.pop_back();
    return rec;
}

// A kept record is as a new one would be, except that it holds on to its shape (used again
// when the next collider's geometry is the same), its collision object (made anew in place)
// and its lists' storage. It is out of the world and of every body.
void PhysicsWorld::Impl::keepSpare(std::unique_ptr<ColliderRec> rec) {
    if (spareColliders.size() >= kMaxSpares) return;
    std::unique_ptr<btCollisionShape> shape = std::move(rec->shape);
    std::unique_ptr<btCollisionObject> object = std::move(rec->object);
    const ColliderGeometry builtFor = rec->builtFor;
    *rec = ColliderRec{};
    rec->shape = std::move(shape);
    rec->builtFor = builtFor;
    if (object) {
        object->~btCollisionObject();
        new (object.get()) btCollisionObject();
        object->setUserPointer(rec.get());
        object->setUserIndex(kColliderObject);
        rec->object = std::move(object);
    }
    spareColliders.push_back(std::move(rec));
}

void PhysicsWorld::Impl::keepSpare(std::unique_ptr<BodyRec> rec) {
    if (spareBodies.size() >= kMaxSpares) return;
    std::vector<ColliderRec*> parts = std::move(rec->parts), members = std::move(rec->members),
                              linked = std::move(rec->linked);
    *rec = BodyRec{};
    parts.clear();
    members.clear();
    linked.clear();
    rec->parts = std::move(parts);
    rec->members = std::move(members);
    rec->linked = std::move(linked);
    spareBodies.push_back(std::move(rec));
}

PhysicsWorld::Impl::ColliderRec* PhysicsWorld::Impl::colliderFor(const btCollisionObject* object,
                                                                 int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderObject) return static_cast<ColliderRec*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    auto* b = static_cast<BodyRec*>(object->getUserPointer());
    if (b->compound) {
        if (childIndex < 0 || childIndex >= static_cast<int>(b->parts.size())) return nullptr;
        return b->parts[static_cast<size_t>(childIndex)];
    }
    return b->onlyPart;
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::addBodyToWorld(BodyRec& b) {
    if (b.inWorld) return;
    // Every object is in every group; which pairs give notices is decided in collectContacts.
    // A body without solid colliders collides with nothing but still moves.
    world.addRigidBody(b.body.get(), kAllGroups, b.parts.empty() ? 0 : kAllGroups);
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld = true;
}

// Takes a solid collider out of its body's shape. The body drops its whole shape and
// rebuilds it at its next sync, so no Bullet shape ever points at a deleted one.
void PhysicsWorld::Impl::detachPart(ColliderRec& c) {
    BodyRec* b = c.mode == ColliderRec::Mode::Part ? c.body : nullptr;
    c.body = nullptr;
    if (c.mode == ColliderRec::Mode::Part) c.mode = ColliderRec::Mode::Off;
    if (!b) return;
    b->members.erase(std::remove(b->members.begin(), b->members.end(), &c), b->members.end());
    b->needsRebuild = true;
    if (!b->body) return;
    removeBodyFromWorld(*b);
    b->body->setCollisionShape(&emptyShape);
    b->compound.reset();
    b->parts.clear();
    b->onlyPart = nullptr;
}

void PhysicsWorld::Impl::setNearest(ColliderRec& c, BodyRec* body) {
    if (c.nearest == body) return;
    if (BodyRec* old = c.nearest) {
        ColliderRec* last = old->linked.back();
        old->linked[c.linkedAt] = last;
        last->linkedAt = c.linkedAt;
        old->linked.pop_back();
    }
    c.nearest = body;
    if (body) {
        c.linkedAt = body->linked.size();
        body->linked.push_back(&c);
    }
}

void PhysicsWorld::Impl::dropCollider(size_t index) {
    ColliderRec& c = *colliders[index];
    detachPart(c);
    setNearest(c, nullptr);
    if (c.objectInWorld) world.removeCollisionObject(c.object.get());
    c.objectInWorld = false;
    if (colliderBySlot[c.id.index] == &c) colliderBySlot[c.id.index] = nullptr;
    unlinkFromObject(c);
    // The place stays empty until the next sync closes the gaps, so that dropping costs the
    // same at any number of colliders.
    keepSpare(std::move(colliders[index]));
    ++colliderHoles;
}

void PhysicsWorld::Impl::dropBody(size_t index) {
    BodyRec& b = *bodies[index];
    // A collider names a body as its part-owner or the one it follows (`body`, `attached`)
    // only while that body is its nearest one, so the linked colliders are all there are.
    for (ColliderRec* c : b.linked) {
        if (c->body == &b) {
            if (c->mode == ColliderRec::Mode::Part) c->mode = ColliderRec::Mode::Off;
            c->body = nullptr;
        }
        if (c->attached == &b) c->attached = nullptr;
        c->nearest = nullptr;
        queue(*c);  // it finds its body again
    }
    b.linked.clear();
    removeBodyFromWorld(b);
    ++bodiesVersion;
    unmapRecord(bodyById, spareBodyEntries, b.id);
    // The place stays empty until the next sync closes the gaps, as for colliders.
    keepSpare(std::move(bodies[index]));
    ++bodyHoles;
}

void PhysicsWorld::Impl::compactBodies() {
    size_t kept = 0;
    for (auto& b : bodies)
        if (b) {
            b->slot = kept;
            bodies[kept++] = std::move(b);
        }
    bodies.resize(kept);
    bodyHoles = 0;
}

bool PhysicsWorld::Impl::pendingDestroy(const Component& c) const {
    // Active and enabled but not usable: queued for destruction (registered components are awoken).
    return c.isActiveAndEnabled() && !engine.usable(c);
}

// ------------------------------------------------------------------ sync

void PhysicsWorld::Impl::sync(bool stepping, float step) {
    syncingForStep = stepping;
    // Most steps no collider needs a visit and every body is as it was, asking for nothing:
    // then the pass after the colliders' would make no call into Bullet, and the bodies'
    // first pass has already read what it would.
    if (syncBodiesBegin(stepping, step) && queuedColliders.empty() && colliderHoles == 0) return;
    syncColliders();
    syncBodiesEnd(stepping, step);
}

// A dynamic body's gravity, damping and rotation freeze as last given to Bullet.
[[gnu::always_inline]] inline bool PhysicsWorld::Impl::sameStepSettings(const BodyRec& b, const Rigidbody& rb,
                                                                      float step, Vec3 gravity) {
    return (rb.useGravity ? gravity : Vec3(0.0f)) == b.appliedGravity && rb.drag == b.appliedDrag &&
           rb.angularDrag == b.appliedAngularDrag && step == b.appliedDampingStep &&
           (rb.freezeRotation ? 1 : 0) == b.appliedFreeze;
}

// Before a step: whether the pass after the colliders' has nothing to do for this body, as
// long as no collider is visited in between. Such a body is in the world as it was at the
// last step (or out of it and inactive), in the same place, with the same shape and settings,
// and asks for nothing; a dynamic one has its velocity read for the contact notices here, as
// that pass would.
[[gnu::always_inline]] inline bool PhysicsWorld::Impl::settled(BodyRec& b, const Rigidbody& rb, float step,
                                                              Vec3 gravity) {
    if (!b.activeNow) return !b.inWorld;
    if (!b.inWorld || b.needsRebuild || b.massDirty || b.hasRequests || rb.isKinematic != b.kinematic ||
        rb.mass != b.appliedMass || rb.gameObject().transform().changeCount() != b.lastChange)
        return false;
    if (b.kinematic) return true;
    if (!sameStepSettings(b, rb, step, gravity)) return false;
    b.stepVelocity = fromBt(b.body->getLinearVelocity());
    return true;
}

// Resolves bodies, decides which are in the world and applies pending moves to transforms
// (so colliders that follow a body see where it goes). Before a step, true when every body
// is settled (see settled).
bool PhysicsWorld::Impl::syncBodiesBegin(bool stepping, float step) {
    if (bodyHoles > 0) compactBodies();
    // Colliders queued already (triggers that follow a body are, every step) make the pass
    // after theirs run anyway: then the bodies are not checked for it.
    bool allSettled = stepping && queuedColliders.empty() && colliderHoles == 0;
    // Read once: the stores into the records below could otherwise be taken to change them.
    const size_t count = bodies.size();
    const Vec3 g = gravity;
    for (size_t i = 0; i < count; ++i) {
        if (!bodies[i]) [[unlikely]]
            continue;
        BodyRec& b = *bodies[i];
        Rigidbody* rb = b.ref.get();
        if (!rb) [[unlikely]] {  // destroyed without unregistering
            dropBody(i);
            continue;
        }
        b.live = rb;
        const bool wasActive = b.activeNow;
        b.activeNow = engine.usable(*rb);
        // Colliders of a body that came or went are static, or parts of it, from now on.
        if (b.activeNow != wasActive) [[unlikely]]
            queueSubtree(rb->gameObject());
        b.moveApplied = false;
        if (!stepping) continue;
        if (!b.activeNow || !(b.hasMovePosition || b.hasMoveRotation)) {
            if (allSettled) allSettled = settled(b, *rb, step, g);
            continue;
        }
        Transform& t = rb->gameObject().transform();
        b.moveTargetPosition = b.hasMovePosition ? b.movePosition : t.position();
        b.moveTargetRotation = b.hasMoveRotation ? b.moveRotation : t.rotation();
        b.hasMovePosition = b.hasMoveRotation = false;
        b.moveApplied = true;
        t.setFromPhysics(b.moveTargetPosition, b.moveTargetRotation);
        allSettled = false;
    }
    return allSettled;
}

void PhysicsWorld::Impl::compactColliders() {
    size_t kept = 0;
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i]) {
            colliders[i]->slot = kept;
            colliders[kept++] = std::move(colliders[i]);
        }
    colliders.resize(kept);
    colliderHoles = 0;
}

void PhysicsWorld::Impl::queueObject(const GameObject& g) {
    // An object's own changes (moved, switched, activated, going) are all seen by the checks
    // of moveStandalone, so they do not mark the collider changed.
    const Id id = g.id();
    if (id.index >= collidersByObject.size()) return;
    for (ColliderRec* r = collidersByObject[id.index]; r; r = r->nextOnObject)
        if (r->owner == id) queueToFollow(*r);
}

void PhysicsWorld::Impl::linkToObject(ColliderRec& r) {
    const size_t at = r.owner.index;
    if (at >= collidersByObject.size()) collidersByObject.resize(std::max<size_t>(at + 1, collidersByObject.size() * 2), nullptr);
    r.nextOnObject = collidersByObject[at];
    collidersByObject[at] = &r;
}

void PhysicsWorld::Impl::unlinkFromObject(ColliderRec& r) {
    if (r.owner.index >= collidersByObject.size()) return;
    for (ColliderRec** link = &collidersByObject[r.owner.index]; *link; link = &(*link)->nextOnObject)
        if (*link == &r) {
            *link = r.nextOnObject;
            break;
        }
    r.nextOnObject = nullptr;
}

void PhysicsWorld::Impl::queueSubtree(GameObject& root) {
    std::vector<GameObject*>& stack = subtreeScratch;
    stack.assign(1, &root);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        queueObject(*g);
        for (auto& ch : g->transform().children())
            if (GameObject* cg = ch.get()) stack.push_back(cg);
    }
}

void PhysicsWorld::Impl::syncColliders() {
    if (colliderHoles > 0) compactColliders();
    // Everything that matters was reported and queued: settings assigned (settingsChanged),
    // objects moved, switched or re-parented (objectChanged), bodies that came or went.
    // Visited in registration order, so Bullet sees the same calls in the same order as if
    // every collider were looked at.
    visiting.clear();
    for (Id id : queuedColliders)
        if (ColliderRec* r = findCollider(id)) visiting.push_back(r);
    queuedColliders.clear();
    // A handful a step, mostly in order already: sorted in place by insertion.
    for (size_t i = 1; i < visiting.size(); ++i) {
        ColliderRec* r = visiting[i];
        size_t j = i;
        for (; j > 0 && visiting[j - 1]->slot > r->slot; --j) visiting[j] = visiting[j - 1];
        visiting[j] = r;
    }
    bool dead = false;
    for (ColliderRec* r : visiting) {
        r->queued = false;
        const bool changed = r->changed;
        r->changed = false;
        Collider* c = r->ref.get();
        if (c) c->gameObject().clearPhysicsNote();  // its object's next change is reported again
        if (!c)
            dead = true;  // destroyed without unregistering
        else if (changed || !moveStandalone(*r, *c))
            syncCollider(*r, *c);
    }
    if (dead)
        for (ColliderRec* r : visiting)
            if (!r->ref.get() && colliders[r->slot].get() == r) dropCollider(r->slot);
}

void PhysicsWorld::Impl::syncCollider(ColliderRec& r, Collider& c) {
    using Mode = ColliderRec::Mode;
    bool use = engine.usable(c);
    BodyRec* attached = nullptr;
    if (use) {
        if (r.resolvedHierarchy != engine.hierarchyVersion() || r.resolvedBodies != bodiesVersion) {
            Rigidbody* rb = c.attachedRigidbody();
            setNearest(r, rb ? findBody(rb->id()) : nullptr);
            r.resolvedHierarchy = engine.hierarchyVersion();
            r.root = !c.transform().parent();
            r.resolvedBodies = bodiesVersion;
        }
        if (r.nearest && r.nearest->activeNow) attached = r.nearest;
    }
    r.attached = attached;
    Mode want = !use ? Mode::Off : (attached && !c.isTrigger) ? Mode::Part : Mode::Standalone;

    bool shapeChanged = false;
    const uint64_t change = want != Mode::Off ? c.transform().changeCount() : 0;
    const uint64_t hierarchy = engine.hierarchyVersion();
    // The shape depends on the world scale and the shape's settings only, so an object that
    // moved or turned keeps it without working its geometry out again.
    const WorldPlacement pose = want != Mode::Off ? worldPlacementOf(c) : WorldPlacement{};
    if (want != Mode::Off && (!r.shape || pose.scale != r.shapeScale || c.shapeSettings() != r.shapeSettings)) {
        r.shapeScale = pose.scale;
        r.shapeSettings = c.shapeSettings();
        ColliderGeometry g = c.geometry();
        if (!r.shape || !sameGeometry(g, r.builtFor)) {
            // The old shape may be in a body's compound or on the collider's own object.
            detachPart(r);
            if (r.objectInWorld) {
                world.removeCollisionObject(r.object.get());
                r.objectInWorld = false;
            }
            r.shape = makeShape(g);
            r.builtFor = g;
            shapeChanged = true;
        }
    }
    if (r.mode == Mode::Part && (want != Mode::Part || r.body != attached)) detachPart(r);
    const bool member = r.mode == Mode::Part;  // still one of its body's parts
    if (want != Mode::Standalone && r.objectInWorld) {
        world.removeCollisionObject(r.object.get());
        r.objectInWorld = false;
    }
    r.mode = want;
    r.trigger = use && c.isTrigger;

    if (want == Mode::Part) {
        bool moved = false;
        if (r.body != attached || change != r.placementChange || hierarchy != r.placementHierarchy ||
            c.center.get() != r.placementCenter) {
            Vec3 pos;
            Quat rot;
            partPlacement(c, attached->live->gameObject(), pos, rot);
            moved = pos != r.partPos || rot != r.partRot;
            r.partPos = pos;
            r.partRot = rot;
            r.placementChange = change;
            r.placementHierarchy = hierarchy;
            r.placementCenter = c.center;
        }
        if (r.body != attached || moved || shapeChanged) attached->needsRebuild = true;
        if (!member) {
            // Members stay in registration order, as the shape's children always were.
            auto at = std::lower_bound(attached->members.begin(), attached->members.end(), &r,
                                       [](const ColliderRec* x, const ColliderRec* y) { return x->slot < y->slot; });
            attached->members.insert(at, &r);
            attached->needsRebuild = true;
        }
        r.body = attached;
        return;
    }
    if (want != Mode::Standalone) {
        r.body = nullptr;
        r.placed = false;
        return;
    }

    // Standalone: static collider, or a trigger following its body.
    r.body = attached;
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserPointer(&r);
        r.object->setUserIndex(kColliderObject);
    }
    if (r.object->getCollisionShape() != r.shape.get()) r.object->setCollisionShape(r.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.object->getCollisionFlags() != flags) r.object->setCollisionFlags(flags);
    const Vec3 center = c.center;
    placeStandalone(r, !r.objectInWorld || !r.placed || attached || change != r.lastChange || center != r.lastCenter, pose,
                    change, center);
}

// Places a standalone collider's object (entering the world if it is not in it) where its
// collider is, brings its box up to date where no step will, and keeps a trigger that
// follows its body queued. Its mode, shape and flags are as syncCollider set them. `move`
// says whether it may have moved since its last placement (then `pose` is where it is now),
// `change` and `center` are its transform's change count and its center now.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::placeStandalone(ColliderRec& r, bool move, const WorldPlacement& pose, uint64_t change,
                                         Vec3 center) {
    BodyRec* const attached = r.attached;
    btCollisionObject& object = *r.object;
    const bool entering = !r.objectInWorld;
    bool moved = false;
    if (move) {
        const btTransform placement = toBt(pose.center, pose.rotation);
        moved = !(placement == object.getWorldTransform());
        if (moved) object.setWorldTransform(placement);
        r.lastChange = change;
        r.lastCenter = center;
        r.placed = true;
    }
    // A static collider's object sleeps, so a step leaves its bounding box alone and one
    // that moved updates its own here. One that follows a body is awake like the body (two
    // sleeping objects are never paired): the step updates its box, and only a query
    // needs it done here.
    const int activation = attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING;
    if (object.getActivationState() != activation) object.forceActivationState(activation);
    if (entering) {
        world.addCollisionObject(&object, kAllGroups, kAllGroups);
        r.objectInWorld = true;
    } else if (moved && (!attached || !syncingForStep)) {
        updateBox(&object);
    }
    // A trigger that follows a body goes where the body went: it is looked at every sync.
    if (attached) queueToFollow(r);
}

// A standalone collider (static, or a trigger following its body) that was only moved or
// only follows its body: when nothing that decides its mode, shape or flags differs from its
// last visit, only its placement is brought up to date, with the calls into Bullet
// syncCollider would make. False when something may differ; syncCollider looks then.
[[gnu::always_inline]] inline bool PhysicsWorld::Impl::moveStandalone(ColliderRec& r, Collider& c) {
    if (r.mode != ColliderRec::Mode::Standalone || !r.objectInWorld || !r.placed) return false;
    if (r.resolvedHierarchy != engine.hierarchyVersion() || r.resolvedBodies != bodiesVersion) return false;
    if ((r.nearest && r.nearest->activeNow ? r.nearest : nullptr) != r.attached || !engine.usable(c)) return false;
    const Transform& t = c.gameObject().transform();
    const uint64_t change = t.changeCount();
    const Vec3 center = c.center;
    // Not moved since its last placement, it has the world scale its shape was last checked
    // against: a change of scale, its own or a parent's, counts as a change of its transform.
    const bool move = r.attached || change != r.lastChange || center != r.lastCenter;
    WorldPlacement pose{};
    if (move) {
        pose = worldPlacementOf(t, center, r.root);
        if (!(pose.scale == r.shapeScale)) return false;
    }
    placeStandalone(r, move, pose, change, center);
    return true;
}

void PhysicsWorld::Impl::rebuildBodyShape(BodyRec& b) {
    removeBodyFromWorld(b);
    b.parts = b.members;
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &emptyShape;
    if (b.parts.size() == 1 && b.parts[0]->partPos == Vec3(0.0f) && b.parts[0]->partRot == kIdentityRotation) {
        shape = b.parts[0]->shape.get();
    } else if (!b.parts.empty()) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
        for (ColliderRec* p : b.parts) compound->addChildShape(toBt(p->partPos, p->partRot), p->shape.get());
        shape = compound.get();
    }
    b.body->setCollisionShape(shape);
    b.onlyPart = !compound && b.parts.size() == 1 ? b.parts[0] : nullptr;
    b.compound = std::move(compound);
    b.needsRebuild = false;
    b.massDirty = true;
}

void PhysicsWorld::Impl::applyMass(BodyRec& b, Rigidbody& rb) {
    b.appliedMass = rb.mass;
    b.massDirty = false;
    if (b.kinematic) {
        b.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        float m = rb.mass;
        if (!(m > 0) || !std::isfinite(m)) {
            if (!b.warnedMass)
                logWarning("Rigidbody on '" + rb.name() + "' has mass " + std::to_string(rb.mass) + "; using 1");
            b.warnedMass = true;
            m = 1;
        }
        btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);  // no solid collider: a half-metre ball
        if (!b.parts.empty()) b.body->getCollisionShape()->calculateLocalInertia(m, inertia);
        b.body->setMassProps(m, inertia);
    }
    b.body->updateInertiaTensor();
    b.appliedGravity = Vec3(std::nanf(""));  // mass props reset Bullet's gravity force
}

void PhysicsWorld::Impl::syncBodiesEnd(bool stepping, float step) {
    for (auto& bp : bodies) {
        if (!bp) continue;
        BodyRec& b = *bp;
        Rigidbody* rb = b.live;
        if (!stepping) b.live = nullptr;
        if (!rb) continue;
        if (!b.activeNow) {
            if (b.inWorld) {
                removeBodyFromWorld(b);
                b.body->setLinearVelocity(btVector3(0, 0, 0));
                b.body->setAngularVelocity(btVector3(0, 0, 0));
            }
            continue;
        }
        Transform& t = rb->gameObject().transform();
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape, btVector3(0.1f, 0.1f, 0.1f));
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(&b);
            b.body->setUserIndex(kBodyObject);
            b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.body->setSleepingThresholds(0, 0);
            b.kinematic = false;
            b.body->setLinearVelocity(toBt(b.velocity));
            b.body->setAngularVelocity(toBt(b.angularVelocity));
        }
        if (b.needsRebuild) rebuildBodyShape(b);  // set whenever the members change
        if (rb->isKinematic != b.kinematic) {
            removeBodyFromWorld(b);
            b.kinematic = rb->isKinematic;
            int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
            if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            b.body->setCollisionFlags(flags);
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            b.massDirty = true;
        }
        if (b.massDirty || rb->mass != b.appliedMass) applyMass(b, *rb);

        bool entering = !b.inWorld;
        if (entering) addBodyToWorld(b);
        // A kinematic body moved before a step leaves its bounding box to the step, which
        // updates every awake body's box anyway, and so does a body without solid parts,
        // which pairs with nothing (its mask is empty). A dynamic one with parts updates it
        // here: left to the step, a thousand bodies put back by code were measured to make
        // the steps slower.
        if (b.moveApplied) {
            btTransform target = toBt(b.moveTargetPosition, b.moveTargetRotation);
            // A kinematic body gets the velocity of the move; a dynamic one keeps its own.
            if (b.kinematic && !entering)
                b.body->setWorldTransform(target);
            else
                b.body->setCenterOfMassTransform(target);
            if (!stepping || (!b.kinematic && !b.parts.empty())) updateBodyBox(b, stepping);
        } else if (entering || t.changeCount() != b.lastChange) {
            // A root's world placement is its local one, read without walking up.
            const bool root = !t.parent();
            b.body->setCenterOfMassTransform(root ? toBt(t.localPosition(), t.localRotation()) : toBt(t.position(), t.rotation()));
            if (!stepping || (!b.kinematic && !b.parts.empty())) updateBodyBox(b, stepping);
        }
        b.lastChange = t.changeCount();
        if (!stepping) continue;
        // Most steps of a dynamic body ask for nothing and change none of its settings: then
        // only the velocity for the contact notices is read, without the call.
        if (!b.kinematic && !b.hasRequests && sameStepSettings(b, *rb, step, gravity)) {
            b.stepVelocity = fromBt(b.body->getLinearVelocity());
            continue;
        }
        if (!b.kinematic || b.hasRequests) applyStepRequests(b, *rb, step);
    }
}

// Before a query the box is Bullet's work that nothing else would do. Before a step, the
// step works a dynamic body's box out again: updating it here is the layer's own choice
// (it keeps the step's pair search quick), so it is not counted as Bullet's work.
void PhysicsWorld::Impl::updateBodyBox(BodyRec& b, bool stepping) {
    if (stepping)
        world.updateSingleAabb(b.body.get());
    else
        updateBox(b.body.get());
}

void PhysicsWorld::Impl::applyStepRequests(BodyRec& b, Rigidbody& rb, float step) {
    btRigidBody& body = *b.body;
    if (!b.kinematic) {
        Vec3 g = rb.useGravity ? gravity : Vec3(0.0f);
        if (g != b.appliedGravity) {
            body.setGravity(toBt(g));
            b.appliedGravity = g;
        }
        if (rb.drag != b.appliedDrag || rb.angularDrag != b.appliedAngularDrag || step != b.appliedDampingStep) {
            body.setDamping(dampingFor(rb.drag, step), dampingFor(rb.angularDrag, step));
            b.appliedDrag = rb.drag;
            b.appliedAngularDrag = rb.angularDrag;
            b.appliedDampingStep = step;
        }
        int freeze = rb.freezeRotation ? 1 : 0;
        if (freeze != b.appliedFreeze) {
            body.setAngularFactor(freeze ? 0.0f : 1.0f);
            if (freeze) body.setAngularVelocity(btVector3(0, 0, 0));
            b.appliedFreeze = freeze;
        }
        if (b.hasRequests) {
            float invMass = body.getInvMass();
            Vec3 force = b.force + (invMass > 0 ? b.linearAcceleration / invMass : Vec3(0.0f));
            if (force != Vec3(0.0f)) body.applyCentralForce(toBt(force));
            if (b.impulse != Vec3(0.0f)) body.applyCentralImpulse(toBt(b.impulse));
            if (b.deltaVelocity != Vec3(0.0f)) body.setLinearVelocity(body.getLinearVelocity() + toBt(b.deltaVelocity));
            if (b.torque != Vec3(0.0f)) body.applyTorque(toBt(b.torque));
            if (b.torqueImpulse != Vec3(0.0f)) body.applyTorqueImpulse(toBt(b.torqueImpulse));
            Vec3 dw = b.deltaAngular + b.angularAcceleration * step;
            if (dw != Vec3(0.0f) && !rb.freezeRotation) body.setAngularVelocity(body.getAngularVelocity() + toBt(dw));
        }
        b.stepVelocity = fromBt(body.getLinearVelocity());
    }
    if (!b.hasRequests) return;  // most steps: nothing was asked for
    b.hasRequests = false;
    b.force = b.linearAcceleration = b.impulse = b.deltaVelocity = Vec3(0.0f);
    b.torque = b.angularAcceleration = b.torqueImpulse = b.deltaAngular = Vec3(0.0f);
}

// Worked out first and then written in the same order: each pass is short enough that one
// body's square roots and divisions run alongside the next one's instead of one after another.
void PhysicsWorld::Impl::writeBack() {
    if (writes.size() < bodies.size()) [[unlikely]]
        growList(writes, bodies.size());
    BodyWrite* out = writes.data();
    for (const auto& bp : bodies) {
        BodyRec* b = bp.get();
        if (!b) [[unlikely]]
            continue;
        Rigidbody* rb = b->live;  // as the sync before the step found it
        b->live = nullptr;
        if (!b->inWorld) [[unlikely]]
            continue;
        if (b->kinematic) [[unlikely]] {
            b->stepVelocity = fromBt(b->body->getLinearVelocity());
            continue;
        }
        if (!rb) [[unlikely]]
            continue;
        const btTransform& placement = b->body->getWorldTransform();
        BodyWrite& w = *out++;
        w.rec = b;
        w.transform = &rb->gameObject().transform();
        w.position = fromBt(placement.getOrigin());
        w.keepRotation = rb->freezeRotation;
        if (!w.keepRotation) w.rotation = fromBt(placement.getBasis());
    }
    for (const BodyWrite* w = writes.data(); w != out; ++w) {
        Transform& t = *w->transform;
        t.setFromPhysics(w->position, w->keepRotation ? t.rotation() : w->rotation);
        w->rec->lastChange = t.changeCount();
    }
}

void PhysicsWorld::Impl::prepareQueries() {
    sync(false, 0);
    if (aabbsStale) {
        bulletWork([&] { world.updateAabbs(); });
        aabbsStale = false;
    }
}

// ------------------------------------------------------------------ contacts

namespace {

Hook hookOf(bool trigger, PhysicsWorld::Impl::NoticeKind kind) {
    using Kind = PhysicsWorld::Impl::NoticeKind;
    if (trigger) return kind == Kind::Enter ? Hook::TriggerEnter : kind == Kind::Stay ? Hook::TriggerStay : Hook::TriggerExit;
    return kind == Kind::Enter ? Hook::CollisionEnter : kind == Kind::Stay ? Hook::CollisionStay : Hook::CollisionExit;
}
uint16_t hookBit(Hook hook) { return static_cast<uint16_t>(1u << static_cast<unsigned>(hook)); }

// A body whose shape is a compound of several colliders' parts: which one a contact point
// touches depends on the point.
bool hasParts(const btCollisionObject& o) {
    return o.getUserIndex() == PhysicsWorld::Impl::kBodyObject &&
           static_cast<const PhysicsWorld::Impl::BodyRec*>(o.getUserPointer())->compound != nullptr;
}

bool isTriggerObject(const btCollisionObject& o) {
    return o.getUserIndex() == PhysicsWorld::Impl::kColliderObject &&
           (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Calls f(record, world transform, shape) for each collider a collision object stands for.
template <class F>
void forEachPart(const btCollisionObject& o, F&& f) {
    using Impl = PhysicsWorld::Impl;
    if (o.getUserIndex() == Impl::kColliderObject) {
        f(static_cast<Impl::ColliderRec*>(o.getUserPointer()), o.getWorldTransform(), *o.getCollisionShape());
        return;
    }
    if (o.getUserIndex() != Impl::kBodyObject) return;
    auto* b = static_cast<Impl::BodyRec*>(o.getUserPointer());
    if (b->compound) {
        const int n = std::min(b->compound->getNumChildShapes(), static_cast<int>(b->parts.size()));
        for (int k = 0; k < n; ++k)
            f(b->parts[static_cast<size_t>(k)], o.getWorldTransform() * b->compound->getChildTransform(k),
              *b->compound->getChildShape(k));
    } else if (b->onlyPart) {
        f(b->onlyPart, o.getWorldTransform(), *o.getCollisionShape());
    }
}

}  // namespace

PhysicsWorld::Impl::Dispatcher::Dispatcher(btCollisionConfiguration* configuration, Impl& owner)
    : btCollisionDispatcher(configuration), owner_(owner) {
    setNearCallback(&Dispatcher::nearCallback);
}

void PhysicsWorld::Impl::Dispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                                  const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Only the layer's trigger objects have no contact response: most pairs are told apart by
    // one test of both sides' flags.
    const int flags = o0->getCollisionFlags() | o1->getCollisionFlags();
    if (!(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) || (!isTriggerObject(*o0) && !isTriggerObject(*o1))) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (pair.m_algorithm) {  // made while neither side was a trigger: its manifold must not linger
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    if (dispatcher.needsCollision(o0, o1)) static_cast<Dispatcher&>(dispatcher).owner_.testTriggerPair(*o0, *o1);
}

void PhysicsWorld::Impl::testTriggerPair(const btCollisionObject& o0, const btCollisionObject& o1) {
    forEachPart(o0, [&](ColliderRec* r0, const btTransform& t0, const btCollisionShape& s0) {
        forEachPart(o1, [&](ColliderRec* r1, const btTransform& t1, const btCollisionShape& s1) {
            if (!r0 || !r1 || r0 == r1) return;
            // The notice rule (as for solid pairs): some side has a rigid body, not both the same one.
            if (!r0->attached && !r1->attached) return;
            if (r0->attached && r0->attached == r1->attached) return;
            if (shapesOverlap(s0, t0, s1, t1, kContactSlop)) triggerOverlaps.push_back({r0, r1});
        });
    });
}

namespace {

// The notice rule: some side has a rigid body, and not both the same one.
bool givesNotices(const PhysicsWorld::Impl::ColliderRec* r0, const PhysicsWorld::Impl::ColliderRec* r1) {
    if (!r0 || !r1 || r0 == r1) return false;
    if (!r0->attached && !r1->attached) return false;
    return !(r0->attached && r0->attached == r1->attached);
}

// A manifold point as a hit, oriented so that the side with the smaller id is `a`.
void writeHit(PhysicsWorld::Impl::Hit& h, const btManifoldPoint& p, bool flip) {
    h.distance = p.getDistance();
    if (!flip) {
        h.pointOnA = fromBt(p.getPositionWorldOnA());
        h.pointOnB = fromBt(p.getPositionWorldOnB());
        h.normal = fromBt(p.m_normalWorldOnB);
    } else {
        h.pointOnA = fromBt(p.getPositionWorldOnB());
        h.pointOnB = fromBt(p.getPositionWorldOnA());
        h.normal = -fromBt(p.m_normalWorldOnB);
    }
}

}  // namespace

// A pair read with its hits at [begin, end), written where last step's pair read at the same
// place ended up once sorted.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::addPair(ColliderRec* r0, ColliderRec* r1, uint32_t begin,
                                                             uint32_t end) {
    if (r1->id < r0->id) std::swap(r0, r1);
    const uint32_t seq = currentCount++;
    const uint32_t slot = slotOf(seq);
    if (slot >= current.size()) [[unlikely]]
        growList(current, size_t(slot) + 1);
    PairState& s = current[slot];
    s.a = PairState::packId(r0->id);
    s.b = PairState::packId(r1->id);
    s.ra = r0;
    s.rb = r1;
    const BodyRec* b0 = r0->attached;
    const BodyRec* b1 = r1->attached;
    s.bodyA = b0 ? b0->id : Id{};
    s.bodyB = b1 ? b1->id : Id{};
    s.velocityA = b0 ? b0->stepVelocity : Vec3(0.0f);
    s.velocityB = b1 ? b1->stepVelocity : Vec3(0.0f);
    s.hitBegin = begin;
    s.hitEnd = end;
    s.trigger = r0->trigger || r1->trigger;
}

// The touching points of one manifold as hits, in the order of its points. Where neither
// side is a compound of parts, every point is between the same two colliders: they are
// looked up and checked once.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::readManifold(const btPersistentManifold& manifold) {
    const int n = manifold.getNumContacts();
    if (n == 0) return;
    const btCollisionObject* o0 = manifold.getBody0();
    const btCollisionObject* o1 = manifold.getBody1();
    if (hasParts(*o0) || hasParts(*o1)) return readCompoundManifold(manifold);
    ColliderRec* one0 = colliderFor(o0, -1);
    ColliderRec* one1 = colliderFor(o1, -1);
    if (!givesNotices(one0, one1)) return;
    const bool flip = one1->id < one0->id;
    Hit* out = roomForHits(static_cast<size_t>(n));
    const uint32_t begin = hitCount;
    for (int k = 0; k < n; ++k) {
        const btManifoldPoint& p = manifold.getContactPoint(k);
        if (p.getDistance() > kContactSlop) continue;
        writeHit(*out++, p, flip);
    }
    hitCount = static_cast<uint32_t>(out - hits.data());
    if (hitCount > begin) addPair(one0, one1, begin, hitCount);
}

// A manifold with a compound side: each point names the part it touches. Consecutive points
// of the same pair are read as one. Kept apart, so that the common case's code stays small.
[[gnu::noinline]] void PhysicsWorld::Impl::readCompoundManifold(const btPersistentManifold& manifold) {
    const int n = manifold.getNumContacts();
    const btCollisionObject* o0 = manifold.getBody0();
    const btCollisionObject* o1 = manifold.getBody1();
    ColliderRec* one0 = hasParts(*o0) ? nullptr : colliderFor(o0, -1);
    ColliderRec* one1 = hasParts(*o1) ? nullptr : colliderFor(o1, -1);
    roomForHits(static_cast<size_t>(n));
    ColliderRec* last0 = nullptr;
    ColliderRec* last1 = nullptr;
    for (int k = 0; k < n; ++k) {
        const btManifoldPoint& p = manifold.getContactPoint(k);
        if (p.getDistance() > kContactSlop) continue;
        ColliderRec* r0 = one0 ? one0 : colliderFor(o0, p.m_index0);
        ColliderRec* r1 = one1 ? one1 : colliderFor(o1, p.m_index1);
        if (!givesNotices(r0, r1)) continue;
        writeHit(hits[hitCount], p, r1->id < r0->id);
        ++hitCount;
        PairState* lastPair = r0 == last0 && r1 == last1 ? &current[slotOf(currentCount - 1)] : nullptr;
        if (lastPair && lastPair->hitEnd == hitCount - 1)
            lastPair->hitEnd = hitCount;
        else
            addPair(r0, r1, hitCount - 1, hitCount);
        last0 = r0, last1 = r1;
    }
}

// Brings the pairs read into pair order by their keys (each found where addPair wrote it). A
// pair read in several pieces (only bodies of several parts give those) is made one, its hits
// copied together after the others in the order read.
[[gnu::noinline]] void PhysicsWorld::Impl::sortPairsByKey() {
    const uint32_t n = currentCount;
    pairKeys.clear();
    for (uint32_t seq = 0; seq < n; ++seq) {
        const PairState& s = current[slotOf(seq)];
        pairKeys.push_back({s.a, s.b, seq});
    }
    std::sort(pairKeys.begin(), pairKeys.end());
    if (pairScratch.size() < n) growList(pairScratch, n);
    for (uint32_t k = 0; k < n; ++k) pairScratch[k] = current[slotOf(pairKeys[k].seq)];
    std::swap(current, pairScratch);
    if (pairSlots.size() < n) growList(pairSlots, n);
    for (uint32_t k = 0; k < n; ++k) pairSlots[pairKeys[k].seq] = k;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < n;) {
        uint32_t j = i + 1;
        while (j < n && current[j].samePair(current[i])) ++j;
        if (j > i + 1) {
            size_t count = 0;
            for (uint32_t k = i; k < j; ++k) count += current[k].hitEnd - current[k].hitBegin;
            roomForHits(count);
            const uint32_t begin = hitCount;
            for (uint32_t k = i; k < j; ++k)
                for (uint32_t h = current[k].hitBegin; h < current[k].hitEnd; ++h) hits[hitCount++] = hits[h];
            current[i].hitBegin = begin;
            current[i].hitEnd = hitCount;
        }
        if (kept != i) current[kept] = current[i];
        ++kept;
        i = j;
    }
    if (kept < n) {
        // Fewer pairs than pieces read: next step's guess is simply the order read.
        for (uint32_t k = 0; k < n; ++k) pairSlots[k] = k;
        currentCount = kept;
    }
}

void PhysicsWorld::Impl::collectContacts() {
    hitCount = 0;
    currentCount = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) readManifold(*dispatcher.getManifoldByIndexInternal(m));
    for (const TriggerOverlap& o : triggerOverlaps) addPair(o.r0, o.r1, hitCount, hitCount);
    // Written where last step's order put them, the pairs are mostly in order already: the
    // merge checks that as it goes, and only a changed order is sorted (then merged again).
    if (!onlyStays()) {
        if (currentCount != previousCount) sortPairsByKey();
        while (!mergeNotices()) sortPairsByKey();
    }
    std::swap(previous, current);
    previousCount = currentCount;
}

// Most steps the pairs in contact are last step's, each of the same kind: then each gets a
// stay notice, and when all of them are quiet there is nothing to deliver. False (and
// nothing to use) when the pairs differ.
bool PhysicsWorld::Impl::onlyStays() {
    const uint32_t n = currentCount;
    if (n != previousCount) return false;
    for (uint32_t k = 0; k < n; ++k)
        if (!current[k].samePair(previous[k]) || current[k].trigger != previous[k].trigger) return false;
    noticesVersion = engine.hierarchyVersion();
    const uint16_t solidBit = hookBit(hookOf(false, NoticeKind::Stay));
    const uint16_t triggerBit = hookBit(hookOf(true, NoticeKind::Stay));
    bool loud = false;
    if (notices.size() < n) [[unlikely]]
        growList(notices, n);
    for (uint32_t k = 0; k < n; ++k) {
        const PairState& s = current[k];
        const uint16_t bit = s.trigger ? triggerBit : solidBit;
        const bool quiet = s.ra->quiet(bit, noticesVersion, s.bodyA) && s.rb->quiet(bit, noticesVersion, s.bodyB);
        notices[k] = {NoticeKind::Stay, &s, quiet};
        loud = loud || !quiet;
    }
    noticeCount = loud ? n : 0;
    return true;
}

// Both sets are sorted by (a, b): one merge gives enter, stay and exit in pair order. False
// (and nothing to use) when this step's pairs turn out not to be sorted. A notice of a pair in
// contact now is marked quiet here already, from the pairs' records, which stay valid until
// the first hook runs. At most two notices a pair (one that changed kind leaves and enters);
// the list only grows, and noticeCount says how much is used.
bool PhysicsWorld::Impl::mergeNotices() {
    if (notices.size() < previousCount + currentCount) [[unlikely]]
        growList(notices, previousCount + currentCount);
    size_t count = 0;
    bool loud = false;
    noticesVersion = engine.hierarchyVersion();
    auto notice = [&](NoticeKind kind, const PairState& s) {
        bool quiet = false;
        if (kind != NoticeKind::Exit) {
            const uint16_t bit = hookBit(hookOf(s.trigger, kind));
            quiet = s.ra->quiet(bit, noticesVersion, s.bodyA) && s.rb->quiet(bit, noticesVersion, s.bodyB);
        }
        loud = loud || !quiet;
        notices[count++] = {kind, &s, quiet};
    };
    uint32_t i = 0, j = 0;
    // Takes this step's next pair, checking that it comes after the one taken before it.
    auto next = [&] { return ++j == currentCount || current[j - 1].before(current[j]); };
    while (i < previousCount || j < currentCount) {
        if (j == currentCount || (i < previousCount && previous[i].before(current[j]))) {
            notice(NoticeKind::Exit, previous[i++]);
        } else if (i == previousCount || current[j].before(previous[i])) {
            notice(NoticeKind::Enter, current[j]);
            if (!next()) return false;
        } else if (current[j].trigger != previous[i].trigger) {
            // A collider made a trigger (or solid) while touching: the pair leaves as what it
            // was and enters as what it is, so its hooks hear the kind it now is.
            notice(NoticeKind::Exit, previous[i++]);
            notice(NoticeKind::Enter, current[j]);
            if (!next()) return false;
        } else {
            ++i;
            notice(NoticeKind::Stay, current[j]);
            if (!next()) return false;
        }
    }
    // With every notice quiet no hook runs, so none can stop being quiet: nothing to deliver.
    noticeCount = loud ? count : 0;
    return true;
}

namespace {

Collider* resolveCollider(Engine& e, Id id) { return static_cast<Collider*>(e.registry().resolve(id)); }

// Ids of the usable-at-dispatch components that hear about a collider: its object's, and its
// rigid body's object's when the body sits on a parent.
void gatherTargets(Engine& e, const Collider& c, Id bodyId, std::vector<Id>& out) {
    out.clear();
    for (auto& comp : c.gameObject().components()) out.push_back(comp->id());
    if (auto* rb = static_cast<Rigidbody*>(e.registry().resolve(bodyId)); rb && &rb->gameObject() != &c.gameObject())
        for (auto& comp : rb->gameObject().components()) out.push_back(comp->id());
}

void fillCollision(Engine& e, Collision& out, const Collider& other, Id otherBody, Vec3 relativeVelocity) {
    out.collider = Ref<Collider>(const_cast<Collider*>(&other));
    out.rigidbody = Ref<Rigidbody>(static_cast<Rigidbody*>(e.registry().resolve(otherBody)));
    out.gameObject = Ref<GameObject>(&other.gameObject());
    out.relativeVelocity = relativeVelocity;
    out.contacts.clear();
}

}  // namespace

// A pair whose sides were both found without a listener for this hook, and whose objects
// have the same components since, costs no more (most pairs resting in contact).
bool PhysicsWorld::Impl::quietNotice(const Notice& n) const {
    const PairState& s = *n.pair;
    const uint16_t bit = hookBit(hookOf(s.trigger, n.kind));
    const uint64_t version = engine.hierarchyVersion();
    const ColliderRec* recA = findCollider(s.idA());
    const ColliderRec* recB = findCollider(s.idB());
    return recA && recB && recA->quiet(bit, version, s.bodyA) && recB->quiet(bit, version, s.bodyB);
}

void PhysicsWorld::Impl::deliver(const Notice& n) {
    const PairState& s = *n.pair;
    const Hook hook = hookOf(s.trigger, n.kind);
    const uint16_t bit = hookBit(hook);
    const uint64_t version = engine.hierarchyVersion();
    ColliderRec* recA = findCollider(s.idA());
    ColliderRec* recB = findCollider(s.idB());
    Collider* a = resolveCollider(engine, s.idA());
    Collider* b = resolveCollider(engine, s.idB());
    if (!a || !b || pendingDestroy(*a) || pendingDestroy(*b)) return;
    gatherTargets(engine, *a, s.bodyA, targetsA);
    gatherTargets(engine, *b, s.bodyB, targetsB);
    Registry& reg = engine.registry();
    // Components known to lack the hook are left out, and a pair nobody listens to costs
    // no collision record.
    auto keepListeners = [&](std::vector<Id>& targets) {
        targets.erase(std::remove_if(targets.begin(), targets.end(),
                                     [&](Id id) {
                                         auto* comp = static_cast<Component*>(reg.resolve(id));
                                         return !comp || !comp->mayHaveHook(hook);
                                     }),
                      targets.end());
    };
    keepListeners(targetsA);
    keepListeners(targetsB);
    if (recA && targetsA.empty()) recA->markQuiet(bit, version, s.bodyA);
    if (recB && targetsB.empty()) recB->markQuiet(bit, version, s.bodyB);
    if (targetsA.empty() && targetsB.empty()) return;

    if (s.trigger) {
        auto call = [&](const std::vector<Id>& targets, Id otherId) {
            for (Id id : targets) {
                auto* comp = static_cast<Component*>(reg.resolve(id));
                Collider* other = resolveCollider(engine, otherId);
                if (!comp || !other || !engine.usable(*comp)) continue;
                if (n.kind == NoticeKind::Enter)
                    comp->onTriggerEnter(*other);
                else if (n.kind == NoticeKind::Stay)
                    comp->onTriggerStay(*other);
                else
                    comp->onTriggerExit(*other);
            }
        };
        call(targetsA, s.idB());
        call(targetsB, s.idA());
        return;
    }

    fillCollision(engine, collisionA, *b, s.bodyB, s.velocityA - s.velocityB);
    fillCollision(engine, collisionB, *a, s.bodyA, s.velocityB - s.velocityA);
    if (n.kind != NoticeKind::Exit) {
        for (uint32_t k = s.hitBegin; k < s.hitEnd; ++k) {
            const Hit& h = hits[k];
            collisionA.contacts.push_back({h.pointOnB, h.normal, h.distance});
            collisionB.contacts.push_back({h.pointOnA, -h.normal, h.distance});
        }
    }
    auto call = [&](const std::vector<Id>& targets, const Collision& c) {
        for (Id id : targets) {
            auto* comp = static_cast<Component*>(reg.resolve(id));
            if (!comp || !engine.usable(*comp)) continue;
            if (n.kind == NoticeKind::Enter)
                comp->onCollisionEnter(c);
            else if (n.kind == NoticeKind::Stay)
                comp->onCollisionStay(c);
            else
                comp->onCollisionExit(c);
        }
    };
    call(targetsA, collisionA);
    call(targetsB, collisionB);
}

void PhysicsWorld::Impl::deliverContacts() {
    // `notices` and `hits` are not touched again until the next step, so hooks may destroy,
    // deactivate, add components or run queries freely.
    // A notice found quiet when the contacts were collected stays so while the objects have
    // the same components (markQuiet only adds to a record's quiet hooks at one version).
    for (size_t i = 0; i < noticeCount; ++i) {
        const Notice& n = notices[i];
        if (n.quiet && engine.hierarchyVersion() == noticesVersion) continue;
        if (!quietNotice(n)) deliver(n);
    }
}

// ------------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    static_cast<void>(bullet_memory::installed());  // links in the recycling of Bullet's blocks, set up before main
}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::setGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));  // bodies take it from the world-wide value at the next step
}

void PhysicsWorld::simulate(float stepSeconds) {
    Impl& w = *impl_;
    if (w.simulating) {
        logWarning("PhysicsWorld::simulate called from a contact notice; ignored");
        return;
    }
    if (!(stepSeconds > 0) || !std::isfinite(stepSeconds)) return;
    w.simulating = true;
    w.sync(true, stepSeconds);
    w.triggerOverlaps.clear();
    w.bulletWork([&] { w.world.stepSimulation(stepSeconds, 0, stepSeconds); });  // one substep of exactly stepSeconds
    w.writeBack();
    w.aabbsStale = true;
    w.collectContacts();
    w.deliverContacts();
    w.simulating = false;
    if (w.roomColliders > 0 || w.roomBodies > 0) w.makeRoom();
}

size_t PhysicsWorld::bodyCount() const {
    impl_->prepareQueries();
    return static_cast<size_t>(impl_->world.getNumCollisionObjects());
}

void PhysicsWorld::add(Collider& collider) {
    Impl& w = *impl_;
    if (w.findCollider(collider.id()) || collider.id().isNull()) return;
    std::unique_ptr<Impl::ColliderRec> rec = w.newColliderRecord();
    rec->ref = Ref<Collider>(&collider);
    rec->id = collider.id();
    rec->slot = w.colliders.size();
    if (rec->id.index >= w.colliderBySlot.size())
        w.colliderBySlot.resize(std::max<size_t>(rec->id.index + 1, w.colliderBySlot.size() * 2), nullptr);
    w.colliderBySlot[rec->id.index] = rec.get();
    rec->owner = collider.gameObject().id();
    w.linkToObject(*rec);
    w.queue(*rec);
    w.colliders.push_back(std::move(rec));
    collider.gameObject().addPhysicsRecord();
}

void PhysicsWorld::remove(Collider& collider) {
    Impl& w = *impl_;
    if (Impl::ColliderRec* rec = w.findCollider(collider.id())) {
        w.dropCollider(rec->slot);
        collider.gameObject().removePhysicsRecord();
    }
}

void PhysicsWorld::objectChanged(GameObject& object) { impl_->queueObject(object); }

void PhysicsWorld::settingsChanged(Collider& collider) {
    if (Impl::ColliderRec* rec = impl_->findCollider(collider.id())) impl_->queue(*rec);
}

void PhysicsWorld::add(Rigidbody& body) {
    if (!body.id().isNull()) impl_->ensureBody(body);
}

void PhysicsWorld::remove(Rigidbody& body) {
    Impl& w = *impl_;
    if (Impl::BodyRec* rec = w.findBody(body.id())) w.dropBody(rec->slot);
}

}  // namespace platform
