#pragma once
// HazardsEventLog: tells what happens on the hazards course as it happens: damage and deaths
// (heard on every message bus in the scene), turret target switches, volleys, beams and
// enemy shots (seen each frame). Lines go to `sink` (the platform log unless a command sets
// another), each with the game time.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "hazards/message_handler.hpp"

namespace hazards {

class ShootingSystem;
class EnemyShoots;

class HazardsEventLog : public platform::Behaviour<HazardsEventLog> {
public:
    // Class-wide: outlives scene loads, so a command sets it once.
    static std::function<void(const std::string& line)> sink;
    static void emit(platform::Engine& engine, const std::string& text);

    void start() override;
    void update() override;

private:
    struct Shooter {
        platform::Ref<ShootingSystem> shooter;
        platform::Id lastVolley{}, lastTarget{};
        bool hadTarget = false;
    };
    struct Enemy {
        platform::Ref<EnemyShoots> enemy;
        float lastTimer = std::numeric_limits<float>::infinity();  // none seen yet
    };
    void heard(MessageType t, platform::GameObject* receiver, platform::GameObject* go, const MessageData* d);
    std::vector<Shooter> shooters_;
    std::vector<Enemy> enemies_;
};

// The name a launcher stands for: its turret (the parent of a spawn point), else itself.
std::string shooterName(const platform::GameObject* launcher);

}  // namespace hazards
