#pragma once
// Shared materials: one material object that many renderers draw with (MeshRenderer::
// sharedMaterial). A colour set on it shows on every renderer that holds it. The library
// keeps each material for the life of the process, across scene loads and engines, so a
// colour set in one scene is still there when the scene loads again.
#include <memory>
#include <string_view>

#include "platform/core/math.hpp"
#include "platform/rendering/material.hpp"

namespace platform {

// The process-wide material of this name. The first request creates it with `initialColor`
// as its main colour; later requests return the same object and ignore the colour.
std::shared_ptr<Material> sharedMaterial(std::string_view name, Color initialColor = Color::white());

// Whether a material of this name has been created.
bool hasSharedMaterial(std::string_view name);

}  // namespace platform
