#pragma once
// Whether two of the physics world's convex shapes (boxes and spheres) overlap, for pairs
// where only overlap matters (triggers): no contact points, no penetration depth.
#include <btBulletCollisionCommon.h>

namespace platform {

// True when the shapes, placed at their world transforms, are no further apart than `slop`.
// Spheres are exact; a box measured against a sphere has its corners rounded by its margin,
// as the contact search sees it; two boxes are exact. Other shapes never overlap.
bool shapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                   const btTransform& tb, float slop);

}  // namespace platform
