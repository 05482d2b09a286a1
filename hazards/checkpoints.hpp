#pragma once
// A checkpoint volume: while the player is inside it, the kept GameMaster records its
// position (and the level it lies in); the checkpoint touched last wins. Nothing is recorded
// while the scene is about to be left.
#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Collider;
class Collider2D;
}  // namespace platform

namespace hazards {

class GameMaster;

class Checkpoints : public platform::Behaviour<Checkpoints> {
public:
    platform::Ref<GameMaster> GM;

    void start() override;
    void onTriggerEnter(platform::Collider& other) override { touch3D(other); }
    void onTriggerStay(platform::Collider& other) override { touch3D(other); }
    void onTriggerEnter2D(platform::Collider2D& other) override { touch2D(other); }
    void onTriggerStay2D(platform::Collider2D& other) override { touch2D(other); }

private:
    void touch3D(platform::Collider& other);
    void touch2D(platform::Collider2D& other);
    bool sceneStays() const;
    int level_ = -1;
};

}  // namespace hazards
