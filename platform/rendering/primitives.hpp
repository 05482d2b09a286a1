#pragma once
// Ready-made shape objects.
#include <string>

#include "platform/rendering/mesh_renderer.hpp"

namespace platform {

class Engine;
class GameObject;

// A new root object showing the shape with a default (white) material; a Sphere also gets
// a SphereCollider (radius 0.5) and a Cube a BoxCollider (size 1). An empty name uses the
// shape's name ("Sphere", "Cube", ...).
GameObject& createPrimitive(Engine& engine, PrimitiveType type, std::string name = "");

}  // namespace platform
