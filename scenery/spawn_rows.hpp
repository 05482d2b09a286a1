#pragma once
// spawnRows: builds a worldWidth x worldHeight grid of `block1` under itself, one block at a
// time, column by column (z fastest), one unit apart in its local frame. It waits `spawnSpeed`
// seconds before each column and before each block.
#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace platform {
class GameObject;
}

namespace scenery {

class spawnRows : public platform::Behaviour<spawnRows> {
public:
    platform::Ref<platform::GameObject> block1;
    std::int32_t worldWidth = 10;
    std::int32_t worldHeight = 10;
    float spawnSpeed = 0.1f;  // seconds between steps (scene value)

    void start() override;

private:
    platform::Sequence build();
};

}  // namespace scenery
