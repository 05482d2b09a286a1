/*
 * Builds a grid from a coroutine started once, so the blocks appear over time instead of in a
 * single frame.
 */
#include "scenery/spawn_rows.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"

namespace scenery {

void spawnRows::start() { startSequence(build(), "build"); }

platform::Sequence spawnRows::build() {
    for (std::int32_t x = 0; x < worldWidth; ++x) {
        // The default 10 x 10 grid waits 10 + 100 times, so at 0.1 s it takes at least about 11 s.
        co_await platform::WaitSeconds{spawnSpeed};
        for (std::int32_t z = 0; z < worldHeight; ++z) {
            co_await platform::WaitSeconds{spawnSpeed};
            const platform::GameObject* block = block1.get();
            // The template is looked up after each wait; if it is unset, the cell stays empty but
            // the pace is kept.
            if (!block) continue;
            platform::GameObject& placed =
                engine().instantiate(*block, platform::Vec3(0.0f), block->transform().rotation());
            placed.transform().setParent(&gameObject(), true);
            // Set after parenting, because the grid cell is relative to the parent.
            placed.transform().setLocalPosition({float(x), 0, float(z)});
        }
    }
}

}  // namespace scenery
