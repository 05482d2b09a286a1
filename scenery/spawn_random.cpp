/*
 * Draws a fixed set of random points in a box, then places randomly picked templates at the first
 * of them and keeps references to the copies. All points are drawn before the count is examined,
 * so their number of draws does not depend on it.
 */
#include "scenery/spawn_random.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"

namespace scenery {

void SpawnRandom::start() {
    center = transform().position();
    platform::Random& random = engine().random();
    std::array<platform::Vec3, kPositions> positions{};
    for (platform::Vec3& p : positions) {
        // Separate statements fix the draw order, which arguments of a single call would leave
        // open. A size.x of 10 gives offsets from -5 to 5.
        const float x = random.range(-size.x / 2, size.x / 2);
        const float y = random.range(-size.y / 2, size.y / 2);
        const float z = random.range(-size.z / 2, size.z / 2);
        p = center + platform::Vec3(x, y, z);
    }
    int count = std::max(numberOfObjects, 0);
    if (count > kPositions) {
        platform::logWarning("SpawnRandom on \"" + gameObject().name() + "\": " + std::to_string(numberOfObjects) +
                             " trees asked for, " + std::to_string(kPositions) + " placed");
        // The loop below indexes positions by i, so count must not exceed the array's length.
        count = kPositions;
    }
    if (TreeTemplates.empty()) return;
    const int templates = static_cast<int>(TreeTemplates.size());
    for (int i = 0; i < count; ++i) {
        const platform::GameObject* tree = TreeTemplates[random.range(0, templates)].get();
        // An empty slot uses up its point, so placed may be shorter than count and its indices may
        // not match positions.
        if (!tree) continue;
        placed.push_back(engine().instantiate(*tree, positions[i], platform::kIdentityRotation).ref());
    }
}

}  // namespace scenery
