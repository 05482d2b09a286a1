// Overlap tests for trigger pairs. They answer the same question as the contact search
// (is some point of the two shapes within `slop` of the other) at a fraction of its cost.
#include "platform/physics/shape_overlap.hpp"

#include <cmath>

namespace platform {

namespace {

bool sphereSphere(const btSphereShape& a, const btTransform& ta, const btSphereShape& b, const btTransform& tb,
                  float slop) {
    const btScalar reach = a.getRadius() + b.getRadius() + slop;
    return (tb.getOrigin() - ta.getOrigin()).length2() <= reach * reach;
}

// The box is its core (half extents less the margin) grown by the margin, so its corners
// and edges are rounded; the distance is measured from the sphere's centre to that core.
bool sphereBox(const btSphereShape& s, const btTransform& ts, const btBoxShape& box, const btTransform& tb,
               float slop) {
    const btVector3 local = tb.invXform(ts.getOrigin());
    const btScalar margin = box.getMargin();
    const btVector3 core = box.getHalfExtentsWithMargin() - btVector3(margin, margin, margin);
    btVector3 outside(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const btScalar d = std::fabs(local[i]) - core[i];
        if (d > 0) outside[i] = d;
    }
    const btScalar reach = s.getRadius() + margin + slop;
    return outside.length2() <= reach * reach;
}

// Separating-axis test of two oriented boxes: the three face axes of each and the nine
// edge-by-edge axes. A tiny allowance on the edge axes keeps near-parallel edges from
// producing a false separation.
bool boxBox(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb, float slop) {
    const btVector3 ha = a.getHalfExtentsWithMargin() + btVector3(slop, slop, slop);
    const btVector3 hb = b.getHalfExtentsWithMargin();
    const btMatrix3x3& ra = ta.getBasis();
    const btMatrix3x3& rb = tb.getBasis();
    btScalar r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ra.getColumn(i).dot(rb.getColumn(j));
            absR[i][j] = std::fabs(r[i][j]) + btScalar(1e-5);
        }
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    const btScalar t[3] = {d.dot(ra.getColumn(0)), d.dot(ra.getColumn(1)), d.dot(ra.getColumn(2))};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ha[i] + hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        const btScalar tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j] + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar reachA = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const btScalar reachB = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > reachA + reachB) return false;
        }
    }
    return true;
}

}  // namespace

bool shapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                   const btTransform& tb, float slop) {
    const int ka = a.getShapeType(), kb = b.getShapeType();
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
        return sphereSphere(static_cast<const btSphereShape&>(a), ta, static_cast<const btSphereShape&>(b), tb, slop);
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
        return sphereBox(static_cast<const btSphereShape&>(a), ta, static_cast<const btBoxShape&>(b), tb, slop);
    if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
        return sphereBox(static_cast<const btSphereShape&>(b), tb, static_cast<const btBoxShape&>(a), ta, slop);
    if (ka == BOX_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
        return boxBox(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b), tb, slop);
    return false;
}

}  // namespace platform
