/*
 * Stores placement relative to the parent and computes world values on request by recursing up the
 * parents, with no cache to invalidate. World setters convert their argument into the parent's
 * space and go through the local setters, which end in touch. That call counts the change and
 * passes it down the subtree, since moving a parent moves its descendants in the world too. Parent
 * and child links are held on both sides, and setParent updates the two together.
 */
#include "platform/core/transform.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

namespace platform {

void Transform::touch() {
    ++changes_;
    owner_->engine().notePhysicsChange(*owner_);
    for (auto& c : children_)
        if (GameObject* g = c.get()) g->transform().touch();
}

// Writes the fields directly, without touch, so neither physics nor children are notified. owner_
// stays, and the links on the other side, in the parent's list and in the children, are not
// altered.
void Transform::reset() {
    localPosition_ = Vec3(0.0f);
    localRotation_ = kIdentityRotation;
    localScale_ = Vec3(1.0f);
    parent_.reset();
    children_.clear();
    changes_ = 0;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

GameObject* Transform::parent() const { return parent_.get(); }

glm::mat4 Transform::localToWorldMatrix() const {
    // Applied to a point from right to left: scale, then rotation, then translation, then the
    // parent's matrix. With a parent at x = 10 scaled by 2, a local x of 1 lands at 10 + 2 * 1 =
    // 12.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (GameObject* p = parent()) return p->transform().localToWorldMatrix() * local;
    return local;
}

Vec3 Transform::position() const {
    GameObject* p = parent();
    if (!p) return localPosition_;
    return Vec3(p->transform().localToWorldMatrix() * Vec4(localPosition_, 1.0f));
}

Quat Transform::rotation() const {
    GameObject* p = parent();
    if (!p) return localRotation_;
    return glm::normalize(p->transform().rotation() * localRotation_);
}

Vec3 Transform::lossyScale() const {
    GameObject* p = parent();
    if (!p) return localScale_;
    // A product per axis that ignores rotation, so it is only approximate when a rotated child
    // sits under an unevenly scaled parent.
    return p->transform().lossyScale() * localScale_;
}

void Transform::setPosition(Vec3 world) {
    GameObject* p = parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    glm::mat4 inv = glm::inverse(p->transform().localToWorldMatrix());
    setLocalPosition(Vec3(inv * Vec4(world, 1.0f)));
}

void Transform::setRotation(Quat world) {
    GameObject* p = parent();
    if (!p) {
        setLocalRotation(world);
        return;
    }
    // Solves parent * local = world for local; the inverse has to stand on the left because
    // quaternion products do not commute.
    setLocalRotation(glm::inverse(p->transform().rotation()) * world);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::setFromPhysicsInTree(Vec3 p, Quat q) {
    if (!parent_.get()) {  // a root: its world placement is its local one
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
        // The children's world placement has moved although their local values have not, so they
        // count a change while this root does not.
        for (auto& c : children_)
            if (GameObject* g = c.get()) g->transform().touch();
        return;
    }
    uint64_t before = changes_;
    setPosition(p);
    setRotation(q);
    // Takes back the two counts added by the setters, so the object does not look moved by code.
    // Counts added to its children stay.
    changes_ = before;
}

void Transform::translate(Vec3 delta, Space space) {
    // Only the rotation is applied, so a delta of 1 along an own axis is one world unit whatever
    // the object's scale.
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat q = quatFromEulerDegrees(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = angleAxisDegrees(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

GameObject* Transform::child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// Starts at the parent, so an object is not its own child; setParent has to test for that case
// separately.
bool Transform::isChildOf(const GameObject& ancestor) const {
    for (GameObject* p = parent(); p; p = p->transform().parent())
        if (p == &ancestor) return true;
    return false;
}

void Transform::setParent(GameObject* newParent, bool worldPositionStays) {
    GameObject* old = parent();
    if (old == newParent) return;
    if (newParent && (newParent == owner_ || newParent->transform().isChildOf(*owner_))) {
        // A parent inside its own subtree would make a loop: keep the present parent.
        logWarning("Transform.setParent: \"" + newParent->name() + "\" is \"" + owner_->name() +
                   "\" or one of its children; the parent is unchanged");
        return;
    }
    // World placement and active state are read before the links change, as afterwards they would
    // be derived from the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    if (old) {
        auto& ch = old->transform().children_;
        ch.erase(std::remove(ch.begin(), ch.end(), Ref<GameObject>(owner_)), ch.end());
    }
    parent_ = Ref<GameObject>(newParent);
    if (newParent) newParent->transform().children_.push_back(Ref<GameObject>(owner_));
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = newParent ? newParent->transform().lossyScale() : Vec3(1.0f);
        // World scale 2 under a parent of scale 4 becomes local 0.5. On an axis where the parent's
        // scale is 0 no quotient exists, and the world value is stored as it is.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    touch();
    // The active state is refreshed under the new parent first, then the engine is given the
    // earlier state to compare with.
    owner_->refreshActiveInHierarchy();
    owner_->engine().onHierarchyChanged();
    owner_->engine().onActiveChanged(*owner_, wasActive);
}

}  // namespace platform
