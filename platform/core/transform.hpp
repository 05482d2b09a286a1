#pragma once
// Placement of a scene object: local position, rotation and scale under an optional parent.
// World values are derived by walking up the parents.
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/slab_allocator.hpp"

namespace platform {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local placement (relative to the parent; world placement for a root).
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return eulerDegreesFromQuat(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEulerDegrees(degrees)); }

    // World placement.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 eulerAngles() const { return eulerDegreesFromQuat(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(quatFromEulerDegrees(degrees)); }
    glm::mat4 localToWorldMatrix() const;

    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

    // Moves by delta along the object's own axes (Self) or the world axes (World).
    void translate(Vec3 delta, Space space = Space::Self);
    // Rotates by the Euler angles (degrees) about own or world axes.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    // Rotates about an axis through the object's position, the axis in own or world space.
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);

    // Hierarchy.
    GameObject* parent() const;
    // Re-parents; with worldPositionStays the world placement is kept, else the local one.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const;
    const SlabVector<Ref<GameObject>>& children() const { return children_; }
    bool isChildOf(const GameObject& ancestor) const;

    // Counts changes made by code; physics uses it to push moved objects into its world.
    uint64_t changeCount() const { return changes_; }
    // Sets the world placement without counting a change (physics writing bodies back). The
    // common case, a root without children, is inline: it runs for every body every step.
    void setFromPhysics(Vec3 p, Quat q) {
        if (children_.empty() && !parent_.get()) {
            localPosition_ = p;
            localRotation_ = glm::normalize(q);
            return;
        }
        setFromPhysicsInTree(p, q);
    }

private:
    friend class Engine;
    friend class GameObject;
    void touch();
    void setFromPhysicsInTree(Vec3 p, Quat q);
    void reset();  // a fresh transform's values, keeping the child list's storage
    GameObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = kIdentityRotation;
    Vec3 localScale_{1.0f};
    Ref<GameObject> parent_;
    SlabVector<Ref<GameObject>> children_;
    uint64_t changes_ = 0;
};

}  // namespace platform
