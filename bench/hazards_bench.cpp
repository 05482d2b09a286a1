// A frame of the hazards course as built, and the same course with 50 more turrets, 500
// projectiles in flight and 100 more agents on the navigation mesh; the time inside the
// navigation's step (the crowd and its queries) as a share of the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>

#include "bench/alloc_counter.hpp"
#include "hazards/demo/event_log.hpp"
#include "hazards/health.hpp"
#include "hazards/projectiles.hpp"
#include "hazards/range_checker.hpp"
#include "hazards/shooting_system.hpp"
#include "hazards/tracking_system.hpp"
#include "hazards/turret_ai.hpp"
#include "hazards/wandering_ai.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/navigation/engine_navigation.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"
#include "runner/player_controller.hpp"
#include "scenes/hazards_scene.hpp"

namespace {

using namespace platform;
using namespace hazards;

constexpr float kFrame = 1.0f / 60.0f;

// The engine's navigation with a stopwatch round its per-frame step.
class TimedNavigation final : public Navigation {
public:
    explicit TimedNavigation(Engine& engine) : inner_(makeEngineNavigation(engine)) {}
    double seconds = 0;
    void update(float dt) override {
        const auto t0 = std::chrono::steady_clock::now();
        inner_->update(dt);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    void rebuild() override { inner_->rebuild(); }
    bool hasMesh() const override { return inner_->hasMesh(); }
    int buildCount() const override { return inner_->buildCount(); }
    bool samplePosition(Vec3 s, NavMeshHit& h, float d, int m) override { return inner_->samplePosition(s, h, d, m); }
    void addAgent(NavMeshAgent& a) override { inner_->addAgent(a); }
    void removeAgent(NavMeshAgent& a) override { inner_->removeAgent(a); }
    bool setDestination(NavMeshAgent& a, Vec3 d) override { return inner_->setDestination(a, d); }
    float remainingDistance(const NavMeshAgent& a) const override { return inner_->remainingDistance(a); }
    bool isOnNavMesh(const NavMeshAgent& a) const override { return inner_->isOnNavMesh(a); }
    bool pathPending(const NavMeshAgent& a) const override { return inner_->pathPending(a); }
    Vec3 velocity(const NavMeshAgent& a) const override { return inner_->velocity(a); }
    bool warp(NavMeshAgent& a, Vec3 p) override { return inner_->warp(a, p); }

private:
    std::unique_ptr<Navigation> inner_;
};

void addCrowd(Engine& e) {
    // 50 turrets along the far side of the course; up to about 50 of their bolts fly at once.
    GameObject& bolt = e.createTemplate("Bench bolt");
    bolt.transform().setLocalScale(Vec3(0.3f));
    bolt.addComponent<SphereCollider>();
    bolt.addComponent<Rigidbody>().isKinematic = true;
    bolt.addComponent<NormalProjectile>().speed = 14;
    e.setCopiesReady(bolt, 64);
    for (int i = 0; i < 50; ++i) {
        GameObject& t = e.createObject("Bench turret " + std::to_string(i));
        t.transform().setPosition({float(i) * 5.0f, 0.5f, -6.5f});
        t.addComponent<BoxCollider>();
        auto& range = t.addComponent<SphereCollider>();
        range.isTrigger = true;
        range.radius = 10;
        GameObject& spawn = e.createObject("Muzzle", &t);
        spawn.transform().setLocalPosition({0, 0, 1.1f});
        t.addComponent<RangeChecker>().tags = {"Player", "Enemy"};
        t.addComponent<TrackingSystem>().speed = 120;
        auto& s = t.addComponent<ShootingSystem>();
        s.fireRate = 1;
        s.fieldOfView = 20;
        s.projectile = bolt;
        s.projectileSpawns = {spawn};
        t.addComponent<TurretAi>().aiState = TurretAi::AiStates(i % 4);
    }
    // 500 projectiles in flight high above the course, homing on a point they never reach.
    GameObject& far = e.createObject("Far point");
    far.transform().setPosition({0, 1000, 0});
    for (int i = 0; i < 500; ++i) {
        GameObject& p = e.createObject("Bench projectile");
        p.transform().setPosition({float(i % 100) * 2.5f, 30.0f + float(i / 100) * 2.0f, 0});
        p.transform().setLocalScale(Vec3(0.3f));
        p.addComponent<SphereCollider>();
        p.addComponent<Rigidbody>().isKinematic = true;
        auto& tp = p.addComponent<TrackingProjectile>();
        tp.speed = 0.01f;
        tp.FireProjectile(&p, &far, 1, 1);
    }
    // 100 wandering agents along the course.
    for (int i = 0; i < 100; ++i) {
        GameObject& w = e.createObject("Bench walker");
        w.setTag("Enemy");
        w.transform().setPosition({float(i) * 2.6f, 0, (i % 2) ? 4.0f : -4.0f});
        w.transform().setLocalScale(Vec3(0.8f));
        w.addComponent<BoxCollider>();
        w.addComponent<Rigidbody>().isKinematic = true;
        auto& a = w.addComponent<NavMeshAgent>();
        a.speed = 2.5f;
        a.radius = 0.4f;
        a.baseOffset = 0.4f;
        w.addComponent<WanderingAI>().wanderRadius = 6;
        w.addComponent<Health>().maxHealth = 100;
    }
}

void BM_HazardsCourseFrame(benchmark::State& state) {
    setLogQuiet(true);
    LogCapture quiet;
    HazardsEventLog::sink = [](const std::string&) {};
    Engine engine;
    auto nav = std::make_unique<TimedNavigation>(engine);
    TimedNavigation* timed = nav.get();
    engine.setNavigation(std::move(nav));
    scenes::registerHazardsScene(engine);
    // The crowd is part of its own scene, so that a reload builds it again.
    engine.scenes().add("Hazards crowded", [](Engine& e) {
        scenes::buildHazardsScene(e);
        addCrowd(e);
    });
    engine.scenes().loadNow(state.range(0) ? "Hazards crowded" : "Hazards");
    // Nothing ends the run while it is measured: the player cannot be hurt and never finishes.
    if (auto* player = engine.findObjectOfType<runner::PlayerController>()) player->isPlumber = true;
    if (auto* h = engine.findWithTag("Player")->getComponent<Health>()) h->maxHealth = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < 60; ++i) engine.step(kFrame);
    if (auto* h = engine.findWithTag("Player")->getComponent<Health>()) h->m_curHealth = h->maxHealth;
    timed->seconds = 0;
    // A frame that loads the scene again (the course restarts when a lap ends) and the
    // scene's first frame are counted apart, per load, as the runner's benchmark does.
    uint64_t frames = 0, frameAllocs = 0, loads = 0, loadFrames = 0, loadAllocs = 0;
    double wall = 0;
    bool firstOfScene = false;
    for (auto _ : state) {
        const int loadsBefore = engine.scenes().loadCount();
        const uint64_t a = bench::allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        engine.step(kFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const uint64_t made = bench::allocationCount() - a;
        ++frames;
        const bool loaded = engine.scenes().loadCount() != loadsBefore;
        if (loaded || firstOfScene) {
            loads += loaded;
            ++loadFrames;
            loadAllocs += made;
            bench::traceAllocations("hazards load", a, a);
        } else {
            frameAllocs += made;
            bench::traceAllocations("hazards", a, a + made);
        }
        firstOfScene = loaded;
    }
    state.counters["navigation_share"] = wall > 0 ? timed->seconds / wall : 0.0;
    state.counters["allocs_per_frame"] = frames > loadFrames ? double(frameAllocs) / double(frames - loadFrames) : 0.0;
    state.counters["scene_loads"] = double(loads);
    state.counters["allocs_per_scene_load"] = loads ? double(loadAllocs) / double(loads) : 0.0;
    state.counters["allocs_per_frame_goal"] = 0;
    state.counters["objects"] = double(engine.objectCount());
    state.counters["agents"] = double(engine.findObjectsOfType<NavMeshAgent>().size());
    HazardsEventLog::sink = nullptr;
}
BENCHMARK(BM_HazardsCourseFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(1200);
// Long enough for the course to restart several times.
BENCHMARK(BM_HazardsCourseFrame)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(12000);

}  // namespace
