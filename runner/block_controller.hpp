#pragma once
// The descriptor on every block template of the runner's course: its length along x.
// Blocks abut: each starts where the previous block of its stream ended.
#include "platform/core/component.hpp"

namespace runner {

class BlockController : public platform::Behaviour<BlockController> {
public:
    float size = 0;  // world units along x; must be positive
};

}  // namespace runner
