// One physics step of 100 dynamic spheres falling onto a static ground: through the engine
// layer (PhysicsWorld::simulate: sync, step, write-back, contact notices) versus the same
// bodies stepped in Bullet directly. PhysicsLayerVsBullet reports the ratio of the two.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/physics.hpp"

using namespace platform;

namespace {

constexpr int kBodies = 100;
constexpr float kStep = 0.02f;
constexpr int kStepsPerDrop = 100;  // the spheres fall, land and settle, then start over

Vec3 startPosition(int i) { return {(i % 10) * 1.5f - 7.5f, 1.5f + (i % 7) * 0.5f, (i / 10) * 1.5f - 7.5f}; }

struct LayerScene {
    Engine engine;
    std::vector<Rigidbody*> bodies;

    LayerScene() {
        engine.time().fixedDeltaTime = kStep;
        GameObject& ground = engine.createObject("ground");
        ground.addComponent<BoxCollider>().size = {40, 1, 40};
        for (int i = 0; i < kBodies; ++i) {
            GameObject& g = engine.createObject("ball");
            g.transform().setPosition(startPosition(i));
            g.addComponent<SphereCollider>().radius = 0.5f;
            bodies.push_back(&g.addComponent<Rigidbody>());
        }
        engine.setTimeScale(0);  // the frame wakes the components but runs no physics step
        engine.step(kStep);
    }
    void restart() {
        for (int i = 0; i < kBodies; ++i) {
            bodies[static_cast<size_t>(i)]->transform().setPosition(startPosition(i));
            bodies[static_cast<size_t>(i)]->setVelocity(Vec3(0.0f));
            bodies[static_cast<size_t>(i)]->setAngularVelocity(Vec3(0.0f));
        }
    }
    void step() { engine.physics().simulate(kStep); }
};

struct BulletScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(20, 0.5f, 20)};
    btSphereShape sphere{0.5f};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BulletScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
        world.addRigidBody(ground.get());
        btVector3 inertia;
        sphere.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kBodies; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphere, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->forceActivationState(DISABLE_DEACTIVATION);  // as the layer does
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        restart();
    }
    ~BulletScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }
    void restart() {
        for (int i = 0; i < kBodies; ++i) {
            Vec3 p = startPosition(i);
            btRigidBody& b = *bodies[static_cast<size_t>(i)];
            b.setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    void step() { world.stepSimulation(kStep, 0, kStep); }
};

template <class Scene>
void runSteps(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kStepsPerDrop; ++i) scene.step();  // one full drop to size every buffer
    scene.restart();
    int n = 0;
    uint64_t allocationsBefore = bench::allocationCount();
    for (auto _ : state) {
        if (++n % kStepsPerDrop == 0) {
            state.PauseTiming();
            scene.restart();
            state.ResumeTiming();
        }
        scene.step();
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
    state.counters["allocs_per_step"] = static_cast<double>(bench::allocationCount() - allocationsBefore) /
                                        static_cast<double>(state.iterations());
}

void PhysicsLayerStep(benchmark::State& state) { runSteps<LayerScene>(state); }
void PhysicsBulletStep(benchmark::State& state) { runSteps<BulletScene>(state); }

// Both scenes step side by side through the same drops; the counters give the time per step
// of each and their ratio (layer / Bullet).
void PhysicsLayerVsBullet(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    LayerScene layer;
    BulletScene bullet;
    Clock::duration layerTime{}, bulletTime{};
    int n = 0;
    for (auto _ : state) {
        if (++n % kStepsPerDrop == 0) {
            layer.restart();
            bullet.restart();
        }
        auto t0 = Clock::now();
        layer.step();
        auto t1 = Clock::now();
        bullet.step();
        auto t2 = Clock::now();
        layerTime += t1 - t0;
        bulletTime += t2 - t1;
    }
    double steps = static_cast<double>(state.iterations());
    double layerUs = std::chrono::duration<double, std::micro>(layerTime).count() / steps;
    double bulletUs = std::chrono::duration<double, std::micro>(bulletTime).count() / steps;
    state.counters["layer_us"] = layerUs;
    state.counters["bullet_us"] = bulletUs;
    state.counters["ratio"] = bulletUs > 0 ? layerUs / bulletUs : 0;
}

}  // namespace

BENCHMARK(PhysicsLayerStep);
BENCHMARK(PhysicsBulletStep);
BENCHMARK(PhysicsLayerVsBullet);
