#pragma once
// CannonArray: every cannon of the store, as a template (carrying a Cannon) and a picture, both
// indexed by the cannon number. It sits beside the scene's GameManager.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/rendering/sprite.hpp"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace store {

class CannonArray : public platform::Behaviour<CannonArray> {
public:
    std::vector<std::shared_ptr<const platform::Sprite>> cannonImages;  // picture of cannon N at N
    std::vector<platform::Ref<platform::GameObject>> cannonTemplates;  // cannon N at N, named "Buyable_N"

    // Checks the arrays when created: lengths that differ, a template that is missing or has no
    // Cannon, and a negative cost are each logged as a warning.
    void awake() override;

    // The template of cannon n; nullptr (warning) when the array has no live template there.
    const platform::GameObject* templateAt(int n) const;
    // The picture of cannon n; nullptr (warning) when the array is too short.
    std::shared_ptr<const platform::Sprite> imageAt(int n) const;
    // The price of cannon n; nothing (warning) when there is no template or no Cannon on it.
    std::optional<std::int32_t> costAt(int n) const;

    // The CannonArray beside the live GameManager, else the scene's first one; nullptr when none.
    static CannonArray* find(platform::Engine& engine);
};

}  // namespace store
