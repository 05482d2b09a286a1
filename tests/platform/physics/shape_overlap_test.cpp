// The trigger overlap tests agree with Bullet's own contact search on boxes and spheres
// at many placements and turns, away from the narrow band where "touching" is a matter of
// rounding.
#include "platform/physics/shape_overlap.hpp"

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using platform::shapesOverlap;

constexpr float kSlop = 1e-3f;

// Smallest distance Bullet's contact search reports between the two shapes (a large value
// when it reports none).
struct ClosestResult : btCollisionWorld::ContactResultCallback {
    btScalar closest = 1e9f;
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        closest = std::min(closest, p.getDistance());
        return 0;
    }
};

struct Reference {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    btScalar distance(btCollisionShape& a, const btTransform& ta, btCollisionShape& b, const btTransform& tb) {
        btCollisionObject oa, ob;
        oa.setCollisionShape(&a);
        oa.setWorldTransform(ta);
        ob.setCollisionShape(&b);
        ob.setWorldTransform(tb);
        ClosestResult r;
        world.contactPairTest(&oa, &ob, r);
        return r.closest;
    }
};

std::unique_ptr<btCollisionShape> makeShape(int kind, float size) {
    if (kind == 0) return std::make_unique<btSphereShape>(size);
    return std::make_unique<btBoxShape>(btVector3(size, size * 0.6f, size * 1.4f));
}

TEST(ShapeOverlap, AgreesWithTheContactSearch) {
    Reference ref;
    int compared = 0, overlapping = 0;
    for (int ka = 0; ka < 2; ++ka)
        for (int kb = 0; kb < 2; ++kb) {
            auto a = makeShape(ka, 0.5f);
            auto b = makeShape(kb, 0.8f);
            for (int i = 0; i < 600; ++i) {
                // Placements on a spiral around `a`, turned about changing axes.
                const float r = 0.2f + 2.5f * float(i % 37) / 37.0f;
                const float phi = float(i) * 2.39996f, theta = float(i) * 0.731f;
                btVector3 offset(r * std::cos(phi) * std::sin(theta), r * std::cos(theta), r * std::sin(phi) * std::sin(theta));
                btTransform ta(btQuaternion(btVector3(1, 2, 3).normalized(), float(i) * 0.37f), btVector3(1, -2, 0.5f));
                btTransform tb(btQuaternion(btVector3(-2, 1, 0.5f).normalized(), float(i) * 0.53f), ta.getOrigin() + offset);
                const btScalar d = ref.distance(*a, ta, *b, tb);
                // Within a few hundredths of touching the contact search keeps or drops points by its
                // own thresholds; there the two answers may differ.
                if (std::fabs(d - kSlop) < 0.04f) continue;
                const bool expected = d <= kSlop;
                SCOPED_TRACE("kinds " + std::to_string(ka) + "/" + std::to_string(kb) + " case " + std::to_string(i));
                EXPECT_EQ(shapesOverlap(*a, ta, *b, tb, kSlop), expected) << "reference distance " << d;
                EXPECT_EQ(shapesOverlap(*b, tb, *a, ta, kSlop), expected) << "reference distance " << d;
                ++compared;
                overlapping += expected;
            }
        }
    // Both answers are well represented.
    EXPECT_GT(overlapping, compared / 5);
    EXPECT_LT(overlapping, compared * 4 / 5);
}

TEST(ShapeOverlap, BoxCornersAreRoundedByTheMarginAgainstSpheres) {
    btBoxShape box(btVector3(1, 1, 1));
    box.setMargin(0.1f);
    btSphereShape sphere(0.5f);
    const btTransform at(btQuaternion::getIdentity(), btVector3(0, 0, 0));
    auto sphereAt = [](btVector3 p) { return btTransform(btQuaternion::getIdentity(), p); };
    // Past a face by less than the radius: overlap.
    EXPECT_TRUE(shapesOverlap(sphere, sphereAt({1.45f, 0, 0}), box, at, kSlop));
    EXPECT_FALSE(shapesOverlap(sphere, sphereAt({1.55f, 0, 0}), box, at, kSlop));
    // Off the corner along the diagonal: the rounded corner lies inside the sharp one.
    const btVector3 diagonal = btVector3(1, 1, 1).normalized();
    const btScalar roundedCorner = btVector3(0.9f, 0.9f, 0.9f).length() + 0.1f;
    EXPECT_TRUE(shapesOverlap(sphere, sphereAt(diagonal * (roundedCorner + 0.49f)), box, at, kSlop));
    EXPECT_FALSE(shapesOverlap(sphere, sphereAt(diagonal * (roundedCorner + 0.51f)), box, at, kSlop));
}

TEST(ShapeOverlap, OtherShapesNeverOverlap) {
    btCapsuleShape capsule(1, 2);
    btSphereShape sphere(1);
    const btTransform at = btTransform::getIdentity();
    EXPECT_FALSE(shapesOverlap(capsule, at, sphere, at, kSlop));
    EXPECT_FALSE(shapesOverlap(sphere, at, capsule, at, kSlop));
}

}  // namespace
