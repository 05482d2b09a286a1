// Type look-ups from creation hooks see components of the same scene load whose own creation
// hook has not run yet, whatever order the scene builder created them in.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"

using namespace platform;

namespace {

// The flag shows whether awake has run, which lets a Seeker tell a waiting target from one that is
// already awake.
struct Target : Behaviour<Target> {
    bool awoken = false;
    void awake() override { awoken = true; }
};

struct Seeker : Behaviour<Seeker> {
    Target* found = nullptr;
    bool foundBeforeItsAwake = false;
    size_t count = 0;
    void awake() override {
        found = engine().findObjectOfType<Target>();
        // The null test comes first, so a failed look-up gives false and not a crash.
        foundBeforeItsAwake = found && !found->awoken;
        count = engine().findObjectsOfType<Target>().size();
    }
};

TEST(FindObjectsTest, CreationHooksFindComponentsOfTheSameLoadInEitherOrder) {
    for (bool seekerFirst : {true, false}) {
        Engine engine;
        Seeker* seeker = nullptr;
        Target* target = nullptr;
        // The builder writes to the locals of this round by reference; loadNow runs it while they
        // are still in scope.
        engine.scenes().add("Level", [&](Engine& e) {
            if (seekerFirst) seeker = &e.createObject("seeker").addComponent<Seeker>();
            target = &e.createObject("target").addComponent<Target>();
            e.createObject("second target").addComponent<Target>();
            if (!seekerFirst) seeker = &e.createObject("seeker").addComponent<Seeker>();
        });
        engine.scenes().loadNow("Level");
        engine.step(1.0f / 60);
        // Two targets exist, and the one created first must be returned whichever side of them the
        // seeker was made on.
        EXPECT_EQ(seeker->found, target) << "seeker first: " << seekerFirst;
        EXPECT_EQ(seeker->count, 2u);
        // Creation hooks run in creation order: a seeker made first finds a target still asleep,
        // one made last finds it awake.
        EXPECT_EQ(seeker->foundBeforeItsAwake, seekerFirst);
    }
}

TEST(FindObjectsTest, DisabledInactiveDestroyedAndTemplateComponentsAreNotFound) {
    Engine engine;
    engine.createObject("disabled").addComponent<Target>().setEnabled(false);
    GameObject& inactive = engine.createObject("inactive");
    inactive.addComponent<Target>();
    inactive.setActive(false);
    GameObject& doomed = engine.createObject("doomed");
    doomed.addComponent<Target>();
    // Only queued, with no step in between, so the look-up has to pass over an object merely
    // marked for destruction.
    engine.destroy(&doomed);
    engine.createTemplate("template").addComponent<Target>();
    auto& seeker = engine.createObject("seeker").addComponent<Seeker>();
    engine.step(1.0f / 60);
    EXPECT_EQ(seeker.found, nullptr);
    EXPECT_EQ(seeker.count, 0u);
}

}  // namespace
