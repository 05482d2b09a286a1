#pragma once
// Small level-piece components: a destroyable-block marker, and the Dragon, which flips the
// world's 3D gravity on its first frame (every Dragon flips it again; none restores it).
#include "platform/core/engine.hpp"

namespace hazards {

class DestroyableBlock : public platform::Behaviour<DestroyableBlock> {};

class Dragon : public platform::Behaviour<Dragon> {
public:
    void start() override;
};

}  // namespace hazards
