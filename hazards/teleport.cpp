/*
 * Moves the tagged player to the tagged exit when it enters a 3D or 2D trigger; both handlers go
 * through send, which uses the references looked up once in start.
 */
#include "hazards/teleport.hpp"

#include "platform/core/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics2d.hpp"

namespace hazards {

void Teleport::start() {
    playerTransform = engine().findWithTag("Player");
    TeleportExit = engine().findWithTag("CheckP");
    if (!playerTransform || !TeleportExit)
        platform::logWarning("Teleport: no object tagged \"Player\" or \"CheckP\"; this teleport does nothing");
}

void Teleport::send(std::string_view line) {
    platform::GameObject* player = playerTransform.get();
    platform::GameObject* exit = TeleportExit.get();
    // Checked on every call, because a reference can be empty from the start or lose its object
    // later; then neither the move nor the log line happens.
    if (!player || !exit) return;
    player->transform().setPosition(exit->transform().position());
    platform::log(line);
}

void Teleport::onTriggerEnter(platform::Collider& other) {
    if (other.gameObject().compareTag("Player")) send("3D Is Working, Teleport");
}

void Teleport::onTriggerEnter2D(platform::Collider2D& other) {
    if (other.gameObject().compareTag("Player")) send("2D Is Working, Teleport");
}

}  // namespace hazards
