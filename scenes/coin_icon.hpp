#pragma once
// The coin the runner's screens show beside every coin amount: a gold disc with a darker rim,
// drawn once per process and then shared.
#include <memory>

#include "platform/rendering/sprite.hpp"

namespace scenes {

std::shared_ptr<const platform::Sprite> coinIcon();

}  // namespace scenes
