/*
 * Moves three kinds of projectile and turns their hits into DAMAGED messages. FireProjectile
 * stores the launcher, target and damage, and update does the work from then on. The two flying
 * kinds pass their collisions to one shared routine, while the beam casts a ray itself. Launcher
 * and target are held as Refs and looked up at each use, since either may be destroyed in the
 * meantime.
 */
#include "hazards/projectiles.hpp"

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include "hazards/message_handler.hpp"
#include "platform/physics/physics.hpp"
#include "platform/rendering/line_renderer.hpp"

namespace hazards {

using namespace platform;

void sendDamage(GameObject* target, GameObject* launcher, int32_t damage) {
    if (!target) return;
    MessageHandler* bus = target->getComponent<MessageHandler>();
    if (!bus) return;
    // The payload can live on the stack because GiveMessage calls its delegates before it returns.
    DamageData data(damage);
    bus->GiveMessage(MessageType::DAMAGED, launcher, &data);
}

namespace {

// What a collision means to a projectile: damage when it is the target, and the end of the
// projectile unless the other side is a projectile too.
void hit(BaseProjectile& self, const Collision& collision, GameObject* target, GameObject* launcher, int32_t damage) {
    GameObject* other = collision.gameObject.get();
    if (!other) return;
    // These two tests are independent: a target that is itself a projectile is damaged, yet this
    // projectile flies on.
    if (other == target) sendDamage(target, launcher, damage);
    if (!other->getComponent<BaseProjectile>()) self.engine().destroy(&self.gameObject());
}

// Returns `to` exactly once it is within one step, so a mover lands on the point instead of
// circling it: from 0 to 2.5 in steps of 1 it goes 1, 2, 2.5. The zero-length test prevents a
// division by zero when maxStep is negative.
Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

}  // namespace

// ---------------------------------------------------------------- normal

void NormalProjectile::FireProjectile(GameObject* launcher, GameObject* target, int32_t damage, float) {
    if (!launcher || !target) return;
    // The direction is fixed here, so later movement of the target does not bend the flight.
    const Vec3 aim = target->transform().position() - launcher->transform().position();
    // A launcher on its target has no direction to the target: fire along its forward axis.
    m_direction = glm::length2(aim) > 0.0f ? glm::normalize(aim) : launcher->transform().forward();
    m_fired = true;
    m_launcher = launcher;
    m_target = target;
    m_damage = damage;
    engine().destroy(&gameObject(), kLifetime);
}

void NormalProjectile::start() {
    // Never fired (no launcher or target): it would sit there for ever; it gets the same time.
    if (!m_fired) engine().destroy(&gameObject(), kLifetime);
}

void NormalProjectile::update() {
    if (!m_fired) return;
    transform().setPosition(transform().position() + m_direction * speed * engine().time().deltaTime);
}

void NormalProjectile::onCollisionEnter(const Collision& collision) {
    hit(*this, collision, m_target.get(), m_launcher.get(), m_damage);
}

// ---------------------------------------------------------------- tracking

void TrackingProjectile::FireProjectile(GameObject* launcher, GameObject* target, int32_t damage, float) {
    // Without a target nothing is stored, and update heads for m_lastKnownPosition as it stands,
    // by default the world origin, and removes the projectile there.
    if (!target) return;
    m_target = target;
    m_launcher = launcher;
    m_damage = damage;
    // Set at firing too, so a target lost before the first update still leaves a place to fly to.
    m_lastKnownPosition = target->transform().position();
}

// Arrival is tested before moving, so removal comes in an update after the landing. The limit
// applies to the squared distance: 1e-10 means 1e-5 units.
void TrackingProjectile::update() {
    const Vec3 at = transform().position();
    if (GameObject* target = m_target.get()) {
        m_lastKnownPosition = target->transform().position();
    } else if (glm::length2(at - m_lastKnownPosition) < 1e-10f) {
        engine().destroy(&gameObject());
        return;
    }
    transform().setPosition(moveTowards(at, m_lastKnownPosition, speed * engine().time().deltaTime));
}

void TrackingProjectile::onCollisionEnter(const Collision& collision) {
    hit(*this, collision, m_target.get(), m_launcher.get(), m_damage);
}

// ---------------------------------------------------------------- beam

void BeamProjectile::FireProjectile(GameObject* launcher, GameObject* target, int32_t damage, float attackSpeed) {
    if (!launcher) return;
    m_launcher = launcher;
    m_target = target;
    m_damage = damage;
    m_attackSpeed = attackSpeed;
    // Starting from 0 makes the first damage wait a full interval.
    m_attackTimer = 0;
}

void BeamProjectile::update() {
    // The timer also runs while the ray misses, so a target that comes into line after a long miss
    // is hurt at once.
    m_attackTimer += engine().time().deltaTime;
    GameObject* launcher = m_launcher.get();
    if (!launcher) return;
    const Vec3 from = launcher->transform().position();
    const Vec3 along = launcher->transform().forward();
    if (auto* line = gameObject().getComponent<LineRenderer>()) {
        if (line->positionCount() < 2) line->setPositionCount(2);
        line->setPosition(0, from);
        line->setPosition(1, from + along * beamLength);
    }
    // Trigger volumes (a turret's range, say) are not what a beam stops at.
    RaycastHit hitInfo;
    // Passing false leaves triggers out. A hit on another object does no damage, so an obstacle
    // shields the target.
    if (!engine().physics().raycast(from, along, beamLength, hitInfo, false)) return;
    GameObject* target = m_target.get();
    if (target && hitInfo.gameObject() == target && m_attackTimer >= m_attackSpeed) {
        sendDamage(target, launcher, m_damage);
        // Time beyond the interval is dropped: with 0.3 s frames and an interval of 1 s, damage
        // comes every 1.2 s.
        m_attackTimer = 0;
    }
}

}  // namespace hazards
