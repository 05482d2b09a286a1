#pragma once
// A teleport volume: the player entering it is moved to the scene's one exit, the object
// tagged "CheckP".
#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Collider;
class Collider2D;
}  // namespace platform

namespace hazards {

class Teleport : public platform::Behaviour<Teleport> {
public:
    platform::Ref<platform::GameObject> playerTransform;
    platform::Ref<platform::GameObject> TeleportExit;

    void start() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerEnter2D(platform::Collider2D& other) override;

private:
    void send(std::string_view line);
};

}  // namespace hazards
