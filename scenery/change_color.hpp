#pragma once
// changeColor: a random tint. On its first frame every mesh renderer on this object and below
// gets "_BaseColor" = a uniform pick of `TintColors` (one pick each, on its own material: a
// shared material is copied first and left unchanged), and
// with isImage the UI image on this object gets one more pick. An empty list changes nothing.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/rendering/mesh_renderer.hpp"

namespace scenery {

class changeColor : public platform::Behaviour<changeColor> {
public:
    std::vector<platform::Color> TintColors;
    std::vector<platform::Ref<platform::MeshRenderer>> rend;  // filled on the first frame
    bool isImage = false;

    void start() override;

private:
    // Scratch for start(); a reused copy keeps its storage, so starting allocates nothing.
    std::vector<platform::MeshRenderer*> found_;
};

}  // namespace scenery
