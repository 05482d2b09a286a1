#include "hazards/demo/event_log.hpp"

#include <cstdio>

#include <glm/geometric.hpp>

#include "hazards/enemy_shoots.hpp"
#include "hazards/health.hpp"
#include "hazards/projectiles.hpp"
#include "hazards/shooting_system.hpp"
#include "hazards/turret_ai.hpp"
#include "platform/core/log.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation.hpp"

namespace hazards {

using namespace platform;

std::function<void(const std::string&)> HazardsEventLog::sink;

void HazardsEventLog::emit(Engine& engine, const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%7.2f ", engine.time().time);
    const std::string line = stamp + text;
    if (sink)
        sink(line);
    else
        log(line);
}

std::string shooterName(const GameObject* launcher) {
    if (!launcher) return "?";
    if (const GameObject* parent = launcher->transform().parent()) return parent->name();
    return launcher->name();
}

namespace {
const char* kindOf(const ShootingSystem& s) {
    if (s.beam) return "beam";
    const GameObject* t = s.projectile.get();
    if (t && t->getComponent<TrackingProjectile>()) return "tracking";
    return "normal";
}
std::string nameOr(const GameObject* g, const char* none) { return g ? g->name() : none; }
}  // namespace

void HazardsEventLog::start() {
    for (MessageHandler* bus : engine().findObjectsOfType<MessageHandler>()) {
        Ref<GameObject> receiver = bus->gameObject();
        Ref<HazardsEventLog> self(*this);
        bus->RegisterDelegate(MessageDelegate::of(*this, [self, receiver](MessageType t, GameObject* go, const MessageData* d) {
            if (HazardsEventLog* l = self.get()) l->heard(t, receiver.get(), go, d);
        }));
    }
    for (ShootingSystem* s : engine().findObjectsOfType<ShootingSystem>()) shooters_.push_back({s});
    for (EnemyShoots* e : engine().findObjectsOfType<EnemyShoots>()) enemies_.push_back({e});
    for (NavMeshAgent* a : engine().findObjectsOfType<NavMeshAgent>()) walkers_.push_back({a, a->transform().position()});
    startedAt_ = engine().time().time;
}

void HazardsEventLog::checkWalkers() {
    walkChecked_ = true;
    if (!engine().navigation().hasMesh()) {
        emit(engine(), "navigation: no mesh in this build; " + std::to_string(walkers_.size()) + " agents stand still");
        return;
    }
    int walked = 0;
    for (const Walker& w : walkers_)
        if (const NavMeshAgent* a = w.agent.get()) walked += glm::distance(a->transform().position(), w.from) > 1.0f;
    emit(engine(), "navigation: " + std::to_string(walked) + " of " + std::to_string(walkers_.size()) + " agents walked");
}

void HazardsEventLog::heard(MessageType t, GameObject* receiver, GameObject* go, const MessageData* d) {
    if (!receiver) return;
    if (t == MessageType::DAMAGED) {
        const auto* damage = dynamic_cast<const DamageData*>(d);
        const Health* h = receiver->getComponent<Health>();
        if (!damage) return;
        emit(engine(), "damage " + receiver->name() + " -" + std::to_string(damage->damage) + " by " + shooterName(go) +
                           (h ? " (health " + std::to_string(h->m_curHealth) + "/" + std::to_string(h->maxHealth) + ")" : ""));
    } else if (t == MessageType::DIED) {
        const auto* death = dynamic_cast<const DeathData*>(d);
        emit(engine(), "death " + receiver->name() + " by " + (death ? shooterName(death->attacker.get()) : "?"));
    }
}

void HazardsEventLog::update() {
    if (!walkChecked_ && engine().time().time - startedAt_ >= walkCheckAfter) checkWalkers();
    for (Shooter& s : shooters_) {
        ShootingSystem* shooter = s.shooter.get();
        if (!shooter) continue;
        const GameObject* target = shooter->m_target.get();
        const Id targetId = target ? target->id() : Id{};
        if (targetId != s.lastTarget && shooter->gameObject().getComponent<TurretAi>()) {
            emit(engine(), "target " + shooter->gameObject().name() + ": " + nameOr(target, "none"));
        }
        s.lastTarget = targetId;
        const Id volley = shooter->m_lastProjectiles.empty() ? Id{} : shooter->m_lastProjectiles.front().id();
        if (volley != s.lastVolley && !volley.isNull())
            emit(engine(), std::string(shooter->beam ? "beam " : "shot ") + shooter->gameObject().name() + " (" +
                               kindOf(*shooter) + ") at " + nameOr(target, "none"));
        if (shooter->beam && volley.isNull() && !s.lastVolley.isNull())
            emit(engine(), "beam off " + shooter->gameObject().name());
        s.lastVolley = volley;
    }
    for (Enemy& e : enemies_) {
        EnemyShoots* enemy = e.enemy.get();
        if (!enemy) continue;
        if (enemy->shootTimer > e.lastTimer + 0.5f) emit(engine(), "enemy shot " + enemy->gameObject().name());
        e.lastTimer = enemy->shootTimer;
    }
}

}  // namespace hazards
