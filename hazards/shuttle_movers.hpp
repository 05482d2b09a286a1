#pragma once
// Spikes and blocks that shuttle back and forth under physics forces: every frame a force of
// direction × PATROL_FORCE × frame time along one world axis; every PATROL_TIME seconds the
// body is stopped and the direction reversed. The first direction is drawn on the first
// frame (positive when the draw is above 0.5). Needs a 3D rigid body on the same object.
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Rigidbody;
}

namespace hazards {

class ShuttleMover : public platform::Component {
public:
    float PATROL_TIME = 1;
    float PATROL_FORCE = 1500;
    bool patrol = true;
    float patrolTimer = 0;
    platform::Vec3 direction{0.0f};

    void start() override;
    void update() override;

    // Direction from a draw: +axis above 0.5, -axis otherwise.
    static platform::Vec3 directionFor(platform::Vec3 axis, float draw) { return axis * (draw > 0.5f ? 1.0f : -1.0f); }

protected:
    ShuttleMover() = default;
    ShuttleMover(const ShuttleMover&) = default;
    virtual platform::Vec3 axis() const = 0;
    virtual float drawDirection() = 0;  // the value compared with 0.5

private:
    platform::Ref<platform::Rigidbody> body_;
};

class SpikeHorizontal : public ShuttleMover {
public:
    std::unique_ptr<platform::Component> clone() const override { return std::make_unique<SpikeHorizontal>(*this); }

protected:
    platform::Vec3 axis() const override { return {0, 0, 1}; }
    float drawDirection() override;
};

class SpikeVertical : public ShuttleMover {
public:
    std::unique_ptr<platform::Component> clone() const override { return std::make_unique<SpikeVertical>(*this); }

protected:
    platform::Vec3 axis() const override { return {0, 1, 0}; }
    float drawDirection() override;
};

class BlockMovesHorizontal : public ShuttleMover {
public:
    float minRandomRange = 0;
    float maxRandomRange = 1;
    std::unique_ptr<platform::Component> clone() const override { return std::make_unique<BlockMovesHorizontal>(*this); }

protected:
    platform::Vec3 axis() const override { return {0, 0, 1}; }
    float drawDirection() override;
};

class BlockMovesVertical : public ShuttleMover {
public:
    float minRandomRange = 0;
    float maxRandomRange = 1;
    std::unique_ptr<platform::Component> clone() const override { return std::make_unique<BlockMovesVertical>(*this); }

protected:
    platform::Vec3 axis() const override { return {0, 1, 0}; }
    float drawDirection() override;
};

}  // namespace hazards
