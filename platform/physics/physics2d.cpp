// 2D overlap tests and trigger notices (see physics2d.hpp).
#include "platform/physics/physics2d.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace platform {

// ------------------------------------------------------------------ shapes

Vec2 Shape2D::min() const {
    if (kind == Kind::Circle) return center - Vec2(radius);
    // Each world axis collects what both box axes contribute to it, so a turned box gets bounds
    // that just enclose it. Half extents (2, 1) turned by 90 degrees give (0, 2) + (1, 0) = (1,
    // 2).
    return center - (glm::abs(axisX) * halfExtents.x + glm::abs(axisY) * halfExtents.y);
}

Vec2 Shape2D::max() const {
    if (kind == Kind::Circle) return center + Vec2(radius);
    return center + (glm::abs(axisX) * halfExtents.x + glm::abs(axisY) * halfExtents.y);
}

namespace {

// Works in the box's own frame, which relies on its axes being perpendicular unit vectors. A
// circle centre inside the box clamps to itself, so the gap is zero and they overlap. With half
// extents (1, 1), a circle of radius 2 at local (3, 1) has gap (2, 0), and 4 <= 4 counts as
// touching.
bool boxCircle(const Shape2D& box, const Shape2D& circle) {
    Vec2 d = circle.center - box.center;
    Vec2 local{glm::dot(d, box.axisX), glm::dot(d, box.axisY)};
    Vec2 nearest = glm::clamp(local, -box.halfExtents, box.halfExtents);
    Vec2 gap = local - nearest;
    return glm::dot(gap, gap) <= circle.radius * circle.radius;
}

float boxReach(const Shape2D& box, Vec2 axis) {
    return box.halfExtents.x * std::abs(glm::dot(box.axisX, axis)) +
           box.halfExtents.y * std::abs(glm::dot(box.axisY, axis));
}

// Separating axis test: two boxes are apart exactly when their projections are disjoint along one
// of their four edge directions. The strict comparison makes boxes that only touch overlap, as in
// the circle tests.
bool boxBox(const Shape2D& a, const Shape2D& b) {
    Vec2 d = b.center - a.center;
    for (Vec2 axis : {a.axisX, a.axisY, b.axisX, b.axisY})
        if (std::abs(glm::dot(d, axis)) > boxReach(a, axis) + boxReach(b, axis)) return false;
    return true;
}

}  // namespace

bool Shape2D::overlaps(const Shape2D& o) const {
    using K = Kind;
    if (kind == K::Circle && o.kind == K::Circle) {
        Vec2 d = o.center - center;
        float r = radius + o.radius;
        return glm::dot(d, d) <= r * r;
    }
    if (kind == K::Box && o.kind == K::Box) return boxBox(*this, o);
    return kind == K::Box ? boxCircle(*this, o) : boxCircle(o, *this);
}

// ------------------------------------------------------------------ components

Vec2 Collider2D::worldCenter() const {
    const Transform& t = transform();
    // The offset is local, so rotation and scale act on it. Without one, the object's position is
    // already the answer.
    if (offset == Vec2(0.0f)) return Vec2(t.position());
    return Vec2(t.localToWorldMatrix() * Vec4(offset, 0.0f, 1.0f));
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody2D>(); }

void Collider2D::awake() { engine().physics2D().add(*this); }
void Collider2D::onDestroy() { engine().physics2D().remove(*this); }
void Rigidbody2D::awake() { engine().physics2D().add(*this); }
void Rigidbody2D::onDestroy() { engine().physics2D().remove(*this); }

Shape2D BoxCollider2D::worldShape() const {
    const Transform& t = transform();
    Shape2D s;
    s.kind = Shape2D::Kind::Box;
    s.center = worldCenter();
    // The absolute value keeps half extents non-negative under a mirroring scale, which the clamp
    // in boxCircle needs. Size (2, 1) at scale (-3, 1) gives (3, 0.5).
    s.halfExtents = glm::abs(size * Vec2(t.lossyScale())) * 0.5f;
    // Turn about z: the object's x axis seen in the x-y plane.
    Vec2 x = Vec2(t.rotation() * Vec3(1, 0, 0));
    float len = glm::length(x);
    // When the object's x axis points along z, its projection has no direction and dividing by its
    // length would blow up, so the shape keeps its initial axes.
    if (len > 1e-6f) {
        s.axisX = x / len;
        s.axisY = {-s.axisX.y, s.axisX.x};
    }
    return s;
}

Shape2D CircleCollider2D::worldShape() const {
    Vec3 scale = glm::abs(transform().lossyScale());
    Shape2D s;
    s.kind = Shape2D::Kind::Circle;
    s.center = worldCenter();
    // A circle stays a circle under uneven scale by taking the larger factor: radius 0.5 at scale
    // (2, -3) becomes 1.5.
    s.radius = std::abs(radius) * std::max(scale.x, scale.y);
    return s;
}

// ------------------------------------------------------------------ world

struct Physics2D::Impl {
    // One usable collider as it stands after this step's movement. The object pointer is only
    // compared in findPairs, before any notice can run game code.
    struct Entry {
        Id id;
        Id body;
        const GameObject* object;
        bool trigger;
        Shape2D shape;
        Vec2 min, max;
    };
    // Invariant: a is the smaller id, so the same two colliders compare equal from step to step.
    // The ordering ignores entered.
    struct Pair {
        Id a, b;
        bool entered;  // true: first step of the overlap
        friend bool operator<(const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
    };

    explicit Impl(Engine& e) : engine(e) {}

    // Ids in registration order, with a set that rejects duplicates. Both hold the same ids, so
    // the find in remove succeeds whenever the set's erase did.
    template <class T>
    struct Registered {
        std::vector<Id> order;
        std::unordered_set<Id> present;
        void add(Id id) {
            if (!id.isNull() && present.insert(id).second) order.push_back(id);
        }
        void remove(Id id) {
            if (present.erase(id)) order.erase(std::find(order.begin(), order.end(), id));
        }
    };

    void moveBodies(float dt);
    void collect();
    void findPairs();
    void deliver();

    Engine& engine;
    Vec2 gravity{0.0f, -9.81f};
    Registered<Collider2D> colliders;
    Registered<Rigidbody2D> bodies;
    std::vector<Entry> entries;
    std::vector<Pair> current, previous;
    std::vector<Id> targetsA, targetsB;
    bool stepping = false;
};

void Physics2D::Impl::moveBodies(float dt) {
    Registry& reg = engine.registry();
    for (size_t i = 0; i < bodies.order.size();) {
        auto* rb = static_cast<Rigidbody2D*>(reg.resolve(bodies.order[i]));
        if (!rb) {  // destroyed without unregistering
            // The next id slides into slot i, so i must not advance here. The id is passed by
            // value because it sits in the vector being erased from.
            bodies.remove(bodies.order[i]);
            continue;
        }
        ++i;
        if (!engine.usable(*rb)) continue;
        // Velocity changes before position: from rest, with default gravity, scale 1 and dt 0.02,
        // it becomes -0.1962 and the body drops 0.003924 this step. Kinematic bodies skip gravity
        // but still move by their velocity.
        if (!rb->isKinematic) rb->velocity += gravity * rb->gravityScale * dt;
        if (rb->velocity == Vec2(0.0f)) continue;
        Transform& t = rb->transform();
        Vec3 p = t.position();
        t.setPosition({p.x + rb->velocity.x * dt, p.y + rb->velocity.y * dt, p.z});
    }
}

void Physics2D::Impl::collect() {
    entries.clear();
    Registry& reg = engine.registry();
    for (size_t i = 0; i < colliders.order.size();) {
        auto* c = static_cast<Collider2D*>(reg.resolve(colliders.order[i]));
        if (!c) {
            colliders.remove(colliders.order[i]);
            continue;
        }
        ++i;
        // A collider skipped here forms no pairs this step, so an overlap found after it becomes
        // usable again counts as entered.
        if (!engine.usable(*c)) continue;
        Entry e;
        e.id = c->id();
        Rigidbody2D* rb = c->attachedRigidbody();
        e.body = rb ? rb->id() : Id{};
        e.object = &c->gameObject();
        e.trigger = c->isTrigger;
        e.shape = c->worldShape();
        e.min = e.shape.min();
        e.max = e.shape.max();
        entries.push_back(e);
    }
}

// Sweep along x over bounds sorted by their left edge, then the exact test.
void Physics2D::Impl::findPairs() {
    // Ids break ties between equal left edges, keeping the order independent of registration.
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        return x.min.x != y.min.x ? x.min.x < y.min.x : x.id < y.id;
    });
    current.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        // Once one left edge lies past a's right edge, all later ones do too. If a spans 0 to 2
        // and the next entries start at 1 and 2.5, the scan stops at 2.5.
        for (size_t j = i + 1; j < entries.size() && entries[j].min.x <= a.max.x; ++j) {
            const Entry& b = entries[j];
            if (!a.trigger && !b.trigger) continue;
            // Two colliders without a body both carry a null id, which must not be taken for a
            // shared body.
            if (a.object == b.object || (!a.body.isNull() && a.body == b.body)) continue;
            if (a.min.y > b.max.y || b.min.y > a.max.y) continue;
            if (!a.shape.overlaps(b.shape)) continue;
            current.push_back(a.id < b.id ? Pair{a.id, b.id, true} : Pair{b.id, a.id, true});
        }
    }
    std::sort(current.begin(), current.end());
    // Pairs also present last step are staying; both lists are sorted.
    size_t k = 0;
    // k only moves forward through both sorted lists. With previous (1,2), (3,4) and current
    // (1,2), (2,5), the first pair matches and stays, while the second stops at (3,4) and is
    // entered.
    for (Pair& p : current) {
        while (k < previous.size() && previous[k] < p) ++k;
        p.entered = !(k < previous.size() && !(p < previous[k]));
    }
    std::swap(current, previous);
}

void Physics2D::Impl::deliver() {
    // `previous` now holds this step's pairs; nothing changes it until the next step.
    Registry& reg = engine.registry();
    // Ids are copied because a notice may add or remove components while the list is being walked.
    auto gather = [&](const Collider2D& c, std::vector<Id>& out) {
        out.clear();
        for (auto& comp : c.gameObject().components()) out.push_back(comp->id());
    };
    auto call = [&](const std::vector<Id>& targets, Id otherId, bool entered) {
        for (Id id : targets) {
            // Resolved again for every call, since an earlier notice may have destroyed the target
            // or the other collider.
            auto* comp = static_cast<Component*>(reg.resolve(id));
            auto* other = static_cast<Collider2D*>(reg.resolve(otherId));
            if (!comp || !other || !engine.usable(*comp)) continue;
            if (entered)
                comp->onTriggerEnter2D(*other);
            else
                comp->onTriggerStay2D(*other);
        }
    };
    for (const Pair& p : previous) {
        auto* a = static_cast<Collider2D*>(reg.resolve(p.a));
        auto* b = static_cast<Collider2D*>(reg.resolve(p.b));
        // An earlier notice in this loop may have destroyed or disabled either collider.
        if (!a || !b || !engine.usable(*a) || !engine.usable(*b)) continue;
        gather(*a, targetsA);
        // Both lists are gathered before either side is told, so components added by a's notices
        // don't receive this one.
        gather(*b, targetsB);
        call(targetsA, p.b, p.entered);
        call(targetsB, p.a, p.entered);
    }
}

Physics2D::Physics2D(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
Physics2D::~Physics2D() = default;

Vec2 Physics2D::gravity() const { return impl_->gravity; }
// Read by moveBodies, so a change made inside a notice applies from the next step.
void Physics2D::setGravity(Vec2 g) { impl_->gravity = g; }

void Physics2D::step() {
    Impl& w = *impl_;
    // A nested step would replace the pair list and target lists that deliver is still walking.
    if (w.stepping) {
        logWarning("Physics2D::step called from a trigger notice; ignored");
        return;
    }
    if (w.colliders.order.empty() && w.bodies.order.empty()) {
        w.previous.clear();  // what a step with nothing in it leaves: no pairs
        return;
    }
    w.stepping = true;
    // Movement comes first so that shapes, pairs and notices all reflect the new positions.
    w.moveBodies(w.engine.time().fixedDeltaTime);
    w.collect();
    w.findPairs();
    w.deliver();
    w.stepping = false;
}

// Only ids are kept, so a collider registered during a notice joins at the next collect without
// disturbing the delivery under way.
void Physics2D::add(Collider2D& collider) { impl_->colliders.add(collider.id()); }
void Physics2D::remove(Collider2D& collider) { impl_->colliders.remove(collider.id()); }
void Physics2D::add(Rigidbody2D& body) { impl_->bodies.add(body.id()); }
void Physics2D::remove(Rigidbody2D& body) { impl_->bodies.remove(body.id()); }

}  // namespace platform
