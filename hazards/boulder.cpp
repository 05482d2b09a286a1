/*
 * Shifts the transform along a world axis, so rotation never bends the path.
 */
#include "hazards/boulder.hpp"

namespace hazards {

void Boulder::Fire() {
    transform().translate(platform::Vec3(-1, 0, 0) * Speed * engine().time().deltaTime, platform::Space::World);
}

}  // namespace hazards
