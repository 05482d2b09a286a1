// The physics module's Bullet conversions.
#include "platform/physics/physics_internal.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "platform/core/random.hpp"

using namespace platform;

namespace {

// Bullet's own conversion, as the write-back used it before.
Quat bulletRotation(const btMatrix3x3& m) {
    btQuaternion q;
    m.getRotation(q);
    return fromBt(q);
}

::testing::AssertionResult sameBits(const Quat& got, const Quat& want) {
    for (int i = 0; i < 4; ++i)
        if (std::bit_cast<uint32_t>(got[i]) != std::bit_cast<uint32_t>(want[i]))
            return ::testing::AssertionFailure() << "component " << i << ": " << got[i] << " against " << want[i];
    return ::testing::AssertionSuccess();
}

btMatrix3x3 rows(std::initializer_list<float> v) {
    const float* e = v.begin();
    return btMatrix3x3(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
}

}  // namespace

// The write-back turns every body's matrix into a quaternion with its own conversion: it must
// give Bullet's result to the bit, or seeded runs drift.
TEST(BulletConversion, MatrixToQuaternionMatchesBulletToTheBit) {
    std::vector<btMatrix3x3> cases = {
        btMatrix3x3::getIdentity(),
        rows({1, 0, 0, 0, -1, 0, 0, 0, -1}),  // half turns about each axis: trace -1
        rows({-1, 0, 0, 0, 1, 0, 0, 0, -1}),
        rows({-1, 0, 0, 0, -1, 0, 0, 0, 1}),
        rows({0, -1, 0, 1, 0, 0, 0, 0, 1}),   // quarter turn about z: trace exactly 1
        rows({0, 0, 0, 0, 0, 0, 0, 0, 0}),    // trace exactly 0, every diagonal element tied
        rows({-0.5f, 0.1f, 0.2f, 0.3f, -0.5f, 0.4f, 0.5f, 0.6f, 0.7f}),  // ties on the diagonal
        rows({0.7f, 0.1f, 0.2f, 0.3f, -0.5f, 0.4f, 0.5f, 0.6f, -0.5f}),
        rows({-0.5f, 0.1f, 0.2f, 0.3f, 0.7f, 0.4f, 0.5f, 0.6f, 0.7f}),
        rows({-1, 0, 0, 0, -1, 0, 0, 0, -1}),  // a reflection, not a rotation
    };
    Random random(7);
    auto r = [&] { return random.range(-1.0f, 1.0f); };
    for (int i = 0; i < 20000; ++i) {
        // Rotations as Bullet makes them from quaternions, every case of the conversion...
        btQuaternion q(r(), r(), r(), r());
        if (q.length2() < 1e-6f) continue;
        q.normalize();
        cases.emplace_back(q);
        // ...and nearly orthonormal ones, as integration leaves them, and arbitrary ones.
        btMatrix3x3 m(q);
        m[random.next() % 3][random.next() % 3] += random.range(-1e-6f, 1e-6f);
        cases.push_back(m);
        cases.push_back(rows({r(), r(), r(), r(), r(), r(), r(), r(), r()}));
    }
    for (const btMatrix3x3& m : cases)
        ASSERT_TRUE(sameBits(fromBt(m), bulletRotation(m)))
            << "matrix row 0: " << m[0].x() << " " << m[0].y() << " " << m[0].z();
}
