#pragma once
// LineRenderer: a polyline through a list of points, its width and colour blended from
// the first point to the last.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

class LineRenderer : public Behaviour<LineRenderer> {
public:
    std::vector<Vec3> positions;  // world space, or the object's local space when !useWorldSpace
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();
    bool useWorldSpace = true;

    // Replaces point i; an index outside 0..positionCount()-1 logs an error and is ignored.
    void setPosition(int index, Vec3 position);
    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows (new points at the origin) or shrinks the list; a negative count logs an error and clears it.
    void setPositionCount(int count);

    // Width and colour at fraction t (0 = first point, 1 = last; clamped).
    float widthAt(float t) const;
    Color colorAt(float t) const;
};

}  // namespace platform
