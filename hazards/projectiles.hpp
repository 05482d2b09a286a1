#pragma once
// The projectiles a ShootingSystem fires. Each hurts only the target it was fired at, by a
// DAMAGED message to that target's bus naming the launcher.
//  - NormalProjectile flies straight from the launcher toward where the target was, and is
//    destroyed on hitting anything but another projectile, or 10 s after it was made (also
//    when it never fired). A launcher standing on its target fires along its forward axis.
//  - TrackingProjectile follows the target; once the target is gone it flies on to the last
//    position seen and removes itself there.
//  - BeamProjectile draws a line along the launcher's forward axis and damages the target
//    each attack interval while a ray along it hits that target. Its shooter removes it.
#include <cstdint>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {
struct Collision;
}

namespace hazards {

class BaseProjectile : public platform::Component {
public:
    float speed = 5;  // world units per second

    virtual void FireProjectile(platform::GameObject* launcher, platform::GameObject* target, int32_t damage,
                                float attackSpeed) = 0;

protected:
    BaseProjectile() = default;
    BaseProjectile(const BaseProjectile&) = default;
    BaseProjectile& operator=(const BaseProjectile&) = default;
};

// Sends DAMAGED with `damage` to the target's bus, if it has one, naming the launcher.
void sendDamage(platform::GameObject* target, platform::GameObject* launcher, int32_t damage);

class NormalProjectile : public BaseProjectile {
public:
    static constexpr float kLifetime = 10;  // seconds after firing (or after creation when inert)

    platform::Vec3 m_direction{0.0f};
    bool m_fired = false;
    platform::Ref<platform::GameObject> m_launcher;
    platform::Ref<platform::GameObject> m_target;
    int32_t m_damage = 0;

    void FireProjectile(platform::GameObject* launcher, platform::GameObject* target, int32_t damage,
                        float attackSpeed) override;
    void start() override;
    void update() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    std::unique_ptr<platform::Component> clone() const override { return std::make_unique<NormalProjectile>(*this); }
    bool reusesStorage() const override { return platform::reusesStorageAs(*this); }
    bool copyFrom(const platform::Component& source) override { return platform::copyAs(*this, source); }
};

class TrackingProjectile : public BaseProjectile {
public:
    platform::Ref<platform::GameObject> m_target;
    platform::Ref<platform::GameObject> m_launcher;
    int32_t m_damage = 0;
    platform::Vec3 m_lastKnownPosition{0.0f};

    void FireProjectile(platform::GameObject* launcher, platform::GameObject* target, int32_t damage,
                        float attackSpeed) override;
    void update() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    std::unique_ptr<platform::Component> clone() const override { return std::make_unique<TrackingProjectile>(*this); }
    bool reusesStorage() const override { return platform::reusesStorageAs(*this); }
    bool copyFrom(const platform::Component& source) override { return platform::copyAs(*this, source); }
};

class BeamProjectile : public BaseProjectile {
public:
    float beamLength = 10;
    platform::Ref<platform::GameObject> m_launcher;
    platform::Ref<platform::GameObject> m_target;
    int32_t m_damage = 0;
    float m_attackSpeed = 0;
    float m_attackTimer = 0;

    void FireProjectile(platform::GameObject* launcher, platform::GameObject* target, int32_t damage,
                        float attackSpeed) override;
    void update() override;
    std::unique_ptr<platform::Component> clone() const override { return std::make_unique<BeamProjectile>(*this); }
    bool reusesStorage() const override { return platform::reusesStorageAs(*this); }
    bool copyFrom(const platform::Component& source) override { return platform::copyAs(*this, source); }
};

}  // namespace hazards
