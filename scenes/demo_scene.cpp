/*
 * Registers a scene builder that sets gravity and creates a floor, three balls and a director
 * object. From then on the behaviours do the work: each ball reports its contact with the floor,
 * and the director logs the launch count and starts the countdown. The scene shows its results
 * through the log.
 */
#include "scenes/demo_scene.hpp"

#include <cstdio>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"

namespace scenes {
namespace {

using namespace platform;

// Both values travel as doubles, so a format may hold only floating-point conversions, at most
// two; hence %.0f for the whole number in the countdown. Text beyond 159 characters is cut off.
std::string fmt(const char* format, double a, double b = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// Prints when its body lands on the floor.
class LandingReporter : public Behaviour<LandingReporter> {
public:
    void onCollisionEnter(const Collision& c) override {
        // The name must match the one buildDemo gives the floor.
        if (!c.gameObject || c.gameObject->name() != "Floor") return;
        log(name() + fmt(" landed at t=%.2f s, y=%.2f", engine().time().time, transform().position().y));
    }
};

// Counts the launches in the settings store and runs a short countdown sequence.
class DemoDirector : public Behaviour<DemoDirector> {
public:
    void start() override {
        int launches = engine().prefs().getInt("DemoLaunchCount") + 1;
        engine().prefs().setInt("DemoLaunchCount", launches);
        log("Demo launch number " + std::to_string(launches));
        startSequence(countdown(), "countdown");
    }

private:
    Sequence countdown() {
        for (int i = 3; i > 0; --i) {
            log(fmt("Countdown %.0f at t=%.2f s", i, engine().time().time));
            // Three waits of half a second put the final line about 1.5 s after the first.
            co_await WaitSeconds{0.5f};
        }
        log(fmt("Countdown done at t=%.2f s; gravity y is %.2f", engine().time().time,
                engine().physics().gravity().y));
    }
};

void buildDemo(Engine& engine) {
    engine.physics().setGravity({0, -9.81f, 0});
    GameObject& floor = engine.createObject("Floor");
    // With a height of 1 centred at -0.5, the floor's top lies at y = 0, so a resting ball of
    // radius 0.5 has its centre near 0.5.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {20, 1, 20};

    for (int i = 0; i < 3; ++i) {
        GameObject& ball = engine.createObject("Ball " + std::to_string(i + 1));
        // The balls start at heights 2, 3.5 and 5, two units apart along x, so they land one after
        // another without touching.
        ball.transform().setPosition({float(i) * 2.0f - 2.0f, 2.0f + float(i) * 1.5f, 0});
        ball.addComponent<SphereCollider>().radius = 0.5f;
        ball.addComponent<Rigidbody>().mass = 1;
        ball.addComponent<LandingReporter>();
    }
    engine.createObject("Director").addComponent<DemoDirector>();
}

}  // namespace

void registerDemoScene(Engine& engine) { engine.scenes().add("Demo", buildDemo); }

}  // namespace scenes
