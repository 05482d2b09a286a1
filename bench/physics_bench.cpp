// One physics step of 10, 100 or 1,000 dynamic spheres falling onto a static ground: through
// the engine layer (PhysicsWorld::simulate: sync, step, write-back, contact notices) versus
// the same bodies stepped in Bullet directly. PhysicsLayerVsBullet reports the ratio of the
// two next to its goal.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/physics.hpp"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
constexpr int kStepsPerDrop = 100;  // the spheres fall, land and settle, then start over
constexpr double kRatioGoal = 1.05;

// The spheres stand on a square grid 1.5 apart, centred on the origin.
int gridSide(int bodies) {
    int side = 1;
    while (side * side < bodies) ++side;
    return side;
}
Vec3 startPosition(int i, int bodies) {
    const int side = gridSide(bodies);
    const float half = float(side) * 0.75f;
    return {float(i % side) * 1.5f - half, 1.5f + float(i % 7) * 0.5f, float(i / side) * 1.5f - half};
}
float groundHalfSize(int bodies) { return float(gridSide(bodies)) * 0.75f + 5.0f; }

struct LayerScene {
    Engine engine;
    int count;
    std::vector<Rigidbody*> bodies;

    explicit LayerScene(int n) : count(n) {
        engine.time().fixedDeltaTime = kStep;
        GameObject& ground = engine.createObject("ground");
        const float half = groundHalfSize(n);
        ground.addComponent<BoxCollider>().size = {2 * half, 1, 2 * half};
        for (int i = 0; i < count; ++i) {
            GameObject& g = engine.createObject("ball");
            g.transform().setPosition(startPosition(i, count));
            g.addComponent<SphereCollider>().radius = 0.5f;
            bodies.push_back(&g.addComponent<Rigidbody>());
        }
        engine.setTimeScale(0);  // the frame wakes the components but runs no physics step
        engine.step(kStep);
    }
    void restart() {
        for (int i = 0; i < count; ++i) {
            bodies[static_cast<size_t>(i)]->transform().setPosition(startPosition(i, count));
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
    int count;
    btBoxShape groundShape;
    btSphereShape sphere{0.5f};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BulletScene(int n) : count(n), groundShape(btVector3(groundHalfSize(n), 0.5f, groundHalfSize(n))) {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
        world.addRigidBody(ground.get());
        btVector3 inertia;
        sphere.calculateLocalInertia(1, inertia);
        for (int i = 0; i < count; ++i) {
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
        for (int i = 0; i < count; ++i) {
            Vec3 p = startPosition(i, count);
            btRigidBody& b = *bodies[static_cast<size_t>(i)];
            b.setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    void step() { world.stepSimulation(kStep, 0, kStep); }

    // The least a layer with begin / leave notices must do after a step: read Bullet's
    // manifolds for the pairs that touch, and compare them with the step before's (both
    // sorted) to find the pairs that began and left. Lists are kept, so nothing allocates.
    std::vector<std::pair<const void*, const void*>> touching, touchingBefore;
    size_t began = 0, left = 0;
    void findBeginAndLeave() {
        touching.clear();
        btDispatcher& d = *world.getDispatcher();
        for (int m = 0; m < d.getNumManifolds(); ++m) {
            const btPersistentManifold& manifold = *d.getManifoldByIndexInternal(m);
            for (int k = 0; k < manifold.getNumContacts(); ++k)
                if (manifold.getContactPoint(k).getDistance() <= kContactSlop) {
                    const void* a = manifold.getBody0();
                    const void* b = manifold.getBody1();
                    touching.emplace_back(std::min(a, b), std::max(a, b));
                    break;
                }
        }
        std::sort(touching.begin(), touching.end());
        size_t i = 0, j = 0;
        while (i < touchingBefore.size() || j < touching.size()) {
            if (j == touching.size() || (i < touchingBefore.size() && touchingBefore[i] < touching[j])) {
                ++left, ++i;
            } else if (i == touchingBefore.size() || touching[j] < touchingBefore[i]) {
                ++began, ++j;
            } else {
                ++i, ++j;
            }
        }
        std::swap(touching, touchingBefore);
    }
};

template <class Scene>
void runSteps(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    Scene scene(bodies);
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
    state.SetItemsProcessed(state.iterations() * bodies);
    state.counters["allocs_per_step"] = static_cast<double>(bench::allocationCount() - allocationsBefore) /
                                        static_cast<double>(state.iterations());
}

void PhysicsLayerStep(benchmark::State& state) { runSteps<LayerScene>(state); }
void PhysicsBulletStep(benchmark::State& state) { runSteps<BulletScene>(state); }

// Both scenes step side by side through the same drops; the counters give the time per step
// of each and their ratio (layer / Bullet). The layer also finds which touching pairs began,
// stayed and left, for the contact hooks, which bare Bullet does not. The WithContacts
// variant has the bare side do the least that takes too (findBeginAndLeave, counted in
// bullet_us and shown apart as bullet_contacts_us). It is a separate run, since that pass
// between the steps also changes what the layer's step finds in the caches.
void layerVsBullet(benchmark::State& state, bool bareFindsContacts) {
    using Clock = std::chrono::steady_clock;
    const int bodies = static_cast<int>(state.range(0));
    LayerScene layer(bodies);
    BulletScene bullet(bodies);
    Clock::duration layerTime{}, bulletTime{}, contactsTime{};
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
        if (bareFindsContacts) {
            bullet.findBeginAndLeave();
            contactsTime += Clock::now() - t2;
        }
    }
    benchmark::DoNotOptimize(bullet.began + bullet.left);
    double steps = static_cast<double>(state.iterations());
    auto perStep = [&](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / steps; };
    const double layerUs = perStep(layerTime), bulletUs = perStep(bulletTime + contactsTime);
    state.counters["layer_us"] = layerUs;
    state.counters["bullet_us"] = bulletUs;
    if (bareFindsContacts) state.counters["bullet_contacts_us"] = perStep(contactsTime);
    state.counters["ratio"] = bulletUs > 0 ? layerUs / bulletUs : 0;
    state.counters["ratio_goal"] = kRatioGoal;
}
void PhysicsLayerVsBullet(benchmark::State& state) { layerVsBullet(state, false); }
void PhysicsLayerVsBulletWithContacts(benchmark::State& state) { layerVsBullet(state, true); }

}  // namespace

BENCHMARK(PhysicsLayerStep)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(PhysicsBulletStep)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(PhysicsLayerVsBullet)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(PhysicsLayerVsBulletWithContacts)->Arg(10)->Arg(100)->Arg(1000);
// The same for a fixed number of whole drops, so that instruction counts (callgrind, filtered
// to one size) compare between builds step for step.
BENCHMARK(PhysicsLayerVsBullet)->Name("PhysicsLayerVsBulletTenDrops")->Arg(10)->Arg(100)->Iterations(10 * kStepsPerDrop);

namespace {

// Unloading a scene of N objects, per object: the physics world's records go with them. Each
// object has a box collider; with bodies, a rigid body too (no gravity, so nothing moves or
// touches). The goal: the same time per object at every N, at most 1.3 times the figure at
// 1,000 (vs_1k, printed when the 1,000 case ran first).
void unloadObjects(benchmark::State& state, bool withBodies, double& perObjectAt1k) {
    using Clock = std::chrono::steady_clock;
    Engine engine;
    const auto objects = static_cast<int>(state.range(0));
    double unloads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < objects; ++i) {
            GameObject& g = engine.createObject("box");
            g.transform().setPosition({float(i % 100) * 2.0f, 0, float(i / 100) * 2.0f});
            g.addComponent<BoxCollider>();
            if (withBodies) g.addComponent<Rigidbody>().useGravity = false;
        }
        engine.step(kStep);
        state.ResumeTiming();
        auto t0 = Clock::now();
        engine.unloadSceneObjectsNow();
        unloads += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    }
    const double perObject = unloads / double(state.iterations()) / double(objects);
    state.counters["ns_per_object"] = perObject;
    if (objects == 1000) perObjectAt1k = perObject;
    if (perObjectAt1k > 0) {
        state.counters["vs_1k"] = perObject / perObjectAt1k;
        state.counters["vs_1k_goal"] = 1.3;
    }
}

double g_collidersAt1k = 0, g_bodiesAt1k = 0;
void BM_UnloadColliders(benchmark::State& state) { unloadObjects(state, false, g_collidersAt1k); }
void BM_UnloadBodies(benchmark::State& state) { unloadObjects(state, true, g_bodiesAt1k); }
BENCHMARK(BM_UnloadColliders)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadColliders)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadBodies)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadBodies)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The floor under the unload figures: the same N static boxes in bare Bullet, each its own
// collision object with its own shape, stepped once and then removed and freed one by one.
void BM_UnloadBulletObjects(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto objects = static_cast<int>(state.range(0));
    double removals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BulletScene scene(0);
        std::vector<std::unique_ptr<btBoxShape>> shapes;
        std::vector<std::unique_ptr<btCollisionObject>> boxes;
        for (int i = 0; i < objects; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
            auto box = std::make_unique<btCollisionObject>();
            box->setCollisionShape(shapes.back().get());
            box->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                               btVector3(float(i % 100) * 2.0f, 0, float(i / 100) * 2.0f)));
            scene.world.addCollisionObject(box.get());
            boxes.push_back(std::move(box));
        }
        scene.step();
        state.ResumeTiming();
        auto t0 = Clock::now();
        for (int i = 0; i < objects; ++i) {
            scene.world.removeCollisionObject(boxes[static_cast<size_t>(i)].get());
            boxes[static_cast<size_t>(i)].reset();
            shapes[static_cast<size_t>(i)].reset();
        }
        removals += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    }
    const double perObject = removals / double(state.iterations()) / double(objects);
    state.counters["ns_per_object"] = perObject;
    static double at1k = 0;
    if (objects == 1000) at1k = perObject;
    if (at1k > 0) state.counters["vs_1k"] = perObject / at1k;
}
BENCHMARK(BM_UnloadBulletObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadBulletObjects)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
