#pragma once
// HazardsEventLog: tells what happens on the hazards course as it happens: damage and deaths
// (heard on every message bus in the scene), turret target switches, volleys, beams and
// enemy shots (seen each frame); and once, `walkCheckAfter` seconds into each run, how many of the
// agents have walked on the navigation mesh (or that there is none). Lines go to `sink` (the platform log unless a command sets
// another), each with the game time.
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "hazards/message_handler.hpp"

namespace platform {
class NavMeshAgent;
}

namespace hazards {

class ShootingSystem;
class EnemyShoots;

class HazardsEventLog : public platform::Behaviour<HazardsEventLog> {
public:
    // Class-wide: outlives scene loads, so a command sets it once.
    static std::function<void(const std::string& line)> sink;
    static void emit(platform::Engine& engine, const std::string& text);
    // The two parts as one line, put together in the kept line buffer (no text made for it).
    static void emit(platform::Engine& engine, std::string_view text, std::string_view more);

    float walkCheckAfter = 5;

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
    struct Walker {
        platform::Ref<platform::NavMeshAgent> agent;
        platform::Vec3 from{0.0f};
    };
    void checkWalkers();
    std::vector<Walker> walkers_;
    bool walkChecked_ = false;
    float startedAt_ = 0;
    std::vector<Shooter> shooters_;
    std::vector<Enemy> enemies_;
};

// The name a launcher stands for: its turret (the parent of a spawn point), else itself.
std::string_view shooterName(const platform::GameObject* launcher);

}  // namespace hazards
