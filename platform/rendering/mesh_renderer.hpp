#pragma once
// MeshRenderer: draws one of the built-in shapes with a material at its object's transform.
#include <memory>

#include "platform/core/component.hpp"
#include "platform/rendering/material.hpp"

namespace platform {

// Built-in shapes, all centred on the origin and one unit across: Sphere (diameter 1),
// Cube (side 1), Quad (1 x 1 in the x-y plane, facing -z), Plane (10 x 10 in the x-z
// plane, facing +y), Cylinder (diameter 1, height 2 along y).
enum class PrimitiveType { Sphere, Cube, Quad, Plane, Cylinder };

// The shape's display name ("Sphere", "Cube", ...).
const char* primitiveTypeName(PrimitiveType type);

class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    PrimitiveType mesh = PrimitiveType::Cube;
    Material material;  // this renderer's own material
    // A material many renderers draw with (see shared_materials.hpp); when set it is drawn
    // instead of `material`, and a change to it shows on every renderer that holds it.
    // Copies of the renderer (instantiation) hold the same material.
    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = true;

    // The material this renderer is drawn with.
    const Material& drawnMaterial() const { return sharedMaterial ? *sharedMaterial : material; }
};

}  // namespace platform
