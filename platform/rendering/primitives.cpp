/*
 * Names the built-in shapes and builds scene objects that show them. The factory creates the
 * object through the engine, attaches a renderer, then adds a collider for spheres and cubes;
 * quads, planes and cylinders get none.
 */
#include "platform/rendering/primitives.hpp"

#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/physics.hpp"

namespace platform {

const char* primitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Quad: return "Quad";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Cylinder: return "Cylinder";
    }
    // Reached only by a value outside the listed shapes, such as a cast integer. Without a default
    // case, compilers can warn when a new shape is not handled.
    return "Primitive";
}

GameObject& createPrimitive(Engine& engine, PrimitiveType type, std::string name) {
    if (name.empty()) name = primitiveTypeName(type);
    GameObject& object = engine.createObject(std::move(name));
    auto& renderer = object.addComponent<MeshRenderer>();
    renderer.mesh = type;
    renderer.material.setColor(Color::white());
    // Colliders match the shapes' default sizes: sphere diameter 1, cube side 1.
    if (type == PrimitiveType::Sphere) object.addComponent<SphereCollider>().radius = 0.5f;
    if (type == PrimitiveType::Cube) object.addComponent<BoxCollider>().size = Vec3(1.0f);
    return object;
}

}  // namespace platform
