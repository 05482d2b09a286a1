#pragma once
// What physics reports: contact notices and ray-cast hits. Handles, not pointers: a notice
// may be kept past the frame and then reads as empty once its objects are gone.
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {

class Collider;
class Rigidbody;
class GameObject;

struct ContactPoint {
    Vec3 point{0.0f};   // world position on the other collider's surface
    Vec3 normal{0.0f};  // unit, from the other collider towards the receiving one
    float separation = 0;  // negative while the shapes overlap
};

// A collision as seen by one side; every field describes the OTHER side.
struct Collision {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // empty when the other side is static
    Ref<GameObject> gameObject;
    Vec3 relativeVelocity{0.0f};  // receiver's velocity minus the other's, before the step
    std::vector<ContactPoint> contacts;  // empty in exit notices
};

struct RaycastHit {
    Ref<Collider> collider;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0;
    GameObject* gameObject() const;  // nullptr once the collider is gone
};

}  // namespace platform
