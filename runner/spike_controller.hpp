#pragma once
// Marks an object as deadly to the runner player. The level scene manager also removes
// such objects once they lie far enough behind the player.
#include "platform/core/component.hpp"

namespace runner {

class SpikeController : public platform::Behaviour<SpikeController> {};

}  // namespace runner
