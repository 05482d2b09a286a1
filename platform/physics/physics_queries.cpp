// Ray casts and overlap queries. Each first brings the Bullet world up to date with the
// scene (membership and placement only; pending forces and moves wait for the step).
#include <algorithm>
#include <cmath>

#include "platform/physics/physics.hpp"
#include "platform/physics/physics_internal.hpp"

namespace platform {

namespace {

// An infinite or very large maxDistance is cut to this, so the end point of the ray stays finite.
constexpr float kMaxRayDistance = 1e6f;

// Collects ray hits in one of two ways. With `all` null it shortens the ray at each nearer hit and
// ends with one in `closest`; with `all` set it leaves the ray at full length and appends each hit
// in the order Bullet finds it, unsorted.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& impl;
    btVector3 from, to;
    float length;
    bool hitTriggers;
    std::vector<RaycastHit>* all;  // null: keep the closest only
    RaycastHit closest;
    bool found = false;

    RayCallback(const PhysicsWorld::Impl& i, btVector3 f, btVector3 t, float len, bool triggers,
                std::vector<RaycastHit>* out)
        : impl(i), from(f), to(t), length(len), hitTriggers(triggers), all(out) {}

    // Runs before the exact shape test, so a trigger that is not wanted can neither be reported
    // nor shorten the ray in front of a solid collider behind it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return hitTriggers || !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }

    // The returned fraction tells Bullet how much of the ray still matters.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Compound shapes report the child in m_triangleIndex.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const PhysicsWorld::Impl::ColliderRec* rec = impl.colliderFor(r.m_collisionObject, child);
        // An object without a collider record leaves the fraction as it was, so the ray passes
        // through it.
        if (!rec) return m_closestHitFraction;
        if (!all && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // A local normal needs only the object's rotation, as a direction has no position.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = rec->ref;
        hit.point = fromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = fromBt(n.safeNormalize());
        // The fraction runs from 0 to 1 along the ray: 0.2 of a ray of length 50 is a distance of
        // 10.
        hit.distance = r.m_hitFraction * length;
        m_collisionObject = r.m_collisionObject;
        if (all) {
            all->push_back(hit);
            return m_closestHitFraction;  // keep looking along the whole ray
        }
        m_closestHitFraction = r.m_hitFraction;
        closest = hit;
        found = true;
        return r.m_hitFraction;
    }
};

// Appends a collider once for each contact point, so `out` may hold repeats until the caller
// removes them.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& impl;
    const btCollisionObject* query;
    std::vector<Collider*>& out;
    OverlapCallback(const PhysicsWorld::Impl& i, const btCollisionObject* q, std::vector<Collider*>& o)
        : impl(i), query(q), out(o) {}

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance means a gap; shapes that just touch, at zero, count as overlapping.
        if (cp.getDistance() > 0) return 0;
        // The query object may come on either side, and the child index must be taken from the
        // same side as the other object.
        bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        const PhysicsWorld::Impl::ColliderRec* rec = impl.colliderFor(other, firstIsQuery ? index1 : index0);
        if (rec)
            if (Collider* c = rec->ref.get()) out.push_back(c);
        return 0;
    }
};

// Gives the ray's ends and its capped length, or false with all three outputs unset. The negated
// comparisons also reject NaN. The direction need not be unit length: (0,0,2) with maxDistance 10
// has len 2 and ends 10 units along z.
bool rayEnds(Vec3 origin, Vec3 direction, float maxDistance, btVector3& from, btVector3& to, float& length) {
    float len = glm::length(direction);
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance > 0)) return false;
    length = std::min(maxDistance, kMaxRayDistance);
    from = toBt(origin);
    to = toBt(origin + direction / len * length);
    return true;
}

}  // namespace

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

// On a miss or a rejected ray `hit` keeps its old value.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers) const {
    btVector3 from, to;
    float length;
    if (!rayEnds(origin, direction, maxDistance, from, to, length)) return false;
    impl_->prepareQueries();
    RayCallback cb(*impl_, from, to, length, hitTriggers, nullptr);
    impl_->world.rayTest(from, to, cb);
    if (!cb.found) return false;
    hit = cb.closest;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance) const {
    std::vector<RaycastHit> out;
    btVector3 from, to;
    float length;
    if (!rayEnds(origin, direction, maxDistance, from, to, length)) return out;
    impl_->prepareQueries();
    // Triggers are always included here.
    RayCallback cb(*impl_, from, to, length, true, &out);
    impl_->world.rayTest(from, to, cb);
    // Equal distances fall back to the collider id, so the order does not depend on how Bullet
    // walks its tree.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider.id() < b.collider.id();
    });
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius) const {
    std::vector<Collider*> out;
    // Rejects negative, NaN and infinite radii; zero passes and becomes a tiny sphere below.
    if (!(radius >= 0) || !std::isfinite(radius)) return out;
    Impl& w = *impl_;
    w.prepareQueries();
    // The query shape and object belong to the world and are overwritten by each call, even though
    // this method is const, so two calls on one world must not run at once.
    w.queryShape.setUnscaledRadius(std::max(radius, 1e-4f));
    w.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb(w, &w.queryObject, out);
    w.world.contactTest(&w.queryObject, cb);
    // Sorting by id puts repeats of a collider side by side, which std::unique needs, and gives
    // the result a steady order.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace platform
