/*
 * Turns course events into single timed lines of text. Damage and deaths arrive through handlers
 * registered on the message buses, while volleys, targets and enemy shots are found by comparing
 * each frame's state with the one remembered from the frame before. Both paths end in say, which
 * builds the line in one shared buffer and hands it to the sink or the log. start must run first,
 * as it fills the lists that update goes through.
 */
#include "hazards/demo/event_log.hpp"

#include <charconv>
#include <concepts>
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

namespace {
// The line being written, kept between lines with room for the longest the course writes
// (made at the scene's start): writing one allocates nothing.
std::string g_line;
constexpr size_t kLineRoom = 256;

void put(std::string& line, std::string_view part) { line.append(part); }
// Limited to integers, so text goes to the overload above.
template <std::integral N>
void put(std::string& line, N number) {
    // A 64-bit integer needs at most 20 characters with its sign. to_chars adds no terminator, so
    // the end pointer marks where the digits stop.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    line.append(digits, end);
}

// Writes the game time and the parts, one after the other, as one line.
template <class... Parts>
void say(Engine& engine, const Parts&... parts) {
    char stamp[32];
    // Pads to seven characters to keep the lines aligned: 12.5 becomes two spaces, 12.50 and a
    // closing space.
    std::snprintf(stamp, sizeof stamp, "%7.2f ", engine.time().time);
    g_line.assign(stamp);
    (put(g_line, parts), ...);
    if (HazardsEventLog::sink)
        HazardsEventLog::sink(g_line);
    else
        log(g_line);
}
}  // namespace

void HazardsEventLog::emit(Engine& engine, const std::string& text) { say(engine, std::string_view(text)); }
void HazardsEventLog::emit(Engine& engine, std::string_view text, std::string_view more) { say(engine, text, more); }

// The view owns no text, so use it while the launcher and its parent still exist.
std::string_view shooterName(const GameObject* launcher) {
    if (!launcher) return "?";
    if (const GameObject* parent = launcher->transform().parent()) return parent->name();
    return launcher->name();
}

namespace {
// The beam flag wins: a shooter with it set is a beam whatever its projectile template holds.
const char* kindOf(const ShootingSystem& s) {
    if (s.beam) return "beam";
    const GameObject* t = s.projectile.get();
    if (t && t->getComponent<TrackingProjectile>()) return "tracking";
    return "normal";
}
std::string_view nameOr(const GameObject* g, const char* none) {
    return g ? std::string_view(g->name()) : std::string_view(none);
}
}  // namespace

void HazardsEventLog::start() {
    g_line.reserve(kLineRoom);
    // The scene is searched once, here: buses, shooters, enemies and agents that appear later are
    // not followed.
    for (MessageHandler* bus : engine().findObjectsOfType<MessageHandler>()) {
        Ref<GameObject> receiver = bus->gameObject();
        // Refs instead of raw pointers, since this log or the receiver may be destroyed while the
        // bus still holds the handler.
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
    // Set before the mesh test, so the report is made once with or without a mesh.
    walkChecked_ = true;
    if (!engine().navigation().hasMesh()) {
        say(engine(), "navigation: no mesh in this build; ", walkers_.size(), " agents stand still");
        return;
    }
    int walked = 0;
    // The comparison adds 1 or 0. Distance is measured straight from the starting place, so an
    // agent that walked a loop back to it is not counted; a destroyed one still counts in the
    // total.
    for (const Walker& w : walkers_)
        if (const NavMeshAgent* a = w.agent.get()) walked += glm::distance(a->transform().position(), w.from) > 1.0f;
    say(engine(), "navigation: ", walked, " of ", walkers_.size(), " agents walked");
}

void HazardsEventLog::heard(MessageType t, GameObject* receiver, GameObject* go, const MessageData* d) {
    if (!receiver) return;
    if (t == MessageType::DAMAGED) {
        // The cast gives null both for a missing payload and for one of another type, and then
        // nothing is written.
        const auto* damage = dynamic_cast<const DamageData*>(d);
        const Health* h = receiver->getComponent<Health>();
        if (!damage) return;
        if (h)
            say(engine(), "damage ", receiver->name(), " -", damage->damage, " by ", shooterName(go), " (health ",
                h->m_curHealth, "/", h->maxHealth, ")");
        else
            say(engine(), "damage ", receiver->name(), " -", damage->damage, " by ", shooterName(go));
    } else if (t == MessageType::DIED) {
        const auto* death = dynamic_cast<const DeathData*>(d);
        say(engine(), "death ", receiver->name(), " by ", death ? shooterName(death->attacker.get()) : "?");
    }
}

void HazardsEventLog::update() {
    // Measured from startedAt_, so the wait counts from this log's own start whatever the game
    // clock showed then.
    if (!walkChecked_ && engine().time().time - startedAt_ >= walkCheckAfter) checkWalkers();
    for (Shooter& s : shooters_) {
        ShootingSystem* shooter = s.shooter.get();
        if (!shooter) continue;
        const GameObject* target = shooter->m_target.get();
        const Id targetId = target ? target->id() : Id{};
        // Target switches are told only for objects with a TurretAi, but lastTarget is updated for
        // every shooter. It starts as the null id, so a turret that has no target yet writes no
        // line.
        if (targetId != s.lastTarget && shooter->gameObject().getComponent<TurretAi>()) {
            say(engine(), "target ", shooter->gameObject().name(), ": ", nameOr(target, "none"));
        }
        s.lastTarget = targetId;
        // The first projectile's id stands for the whole volley. For a beam, the ids null, 7, 7,
        // null over four frames give a beam line on the second and a beam off line on the fourth.
        const Id volley = shooter->m_lastProjectiles.empty() ? Id{} : shooter->m_lastProjectiles.front().id();
        if (volley != s.lastVolley && !volley.isNull())
            say(engine(), shooter->beam ? "beam " : "shot ", shooter->gameObject().name(), " (", kindOf(*shooter), ") at ",
                nameOr(target, "none"));
        if (shooter->beam && volley.isNull() && !s.lastVolley.isNull())
            say(engine(), "beam off ", shooter->gameObject().name());
        s.lastVolley = volley;
    }
    for (Enemy& e : enemies_) {
        EnemyShoots* enemy = e.enemy.get();
        if (!enemy) continue;
        // The timer counts down between shots, so a rise means it was reset by one: from 0.01 to
        // about 5, for example. The infinite first value keeps the starting time from being taken
        // for a shot.
        if (enemy->shootTimer > e.lastTimer + 0.5f) say(engine(), "enemy shot ", enemy->gameObject().name());
        e.lastTimer = enemy->shootTimer;
    }
}

}  // namespace hazards
