/*
 * Looks the player up once at start, then follows it from an endless coroutine that copies its x
 * plus an offset and keeps y and z at the configured values.
 */
#include "scenery/transform_controller.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

namespace scenery {

void TransformController::start() {
    player = engine().findWithTag("Player");
    if (!player) {
        platform::logWarning("TransformController on \"" + gameObject().name() + "\" found no \"Player\"");
        return;
    }
    startSequence(follow(), "follow");
}

platform::Sequence TransformController::follow() {
    while (true) {
        // When the player is gone the object stays where it is, while the loop keeps checking.
        if (const platform::GameObject* p = player.get())
            transform().setPosition({p->transform().position().x + x, y, z});
        co_await platform::WaitSeconds{frequency};
    }
}

}  // namespace scenery
