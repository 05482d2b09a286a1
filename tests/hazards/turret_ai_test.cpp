// The range list and the four target rules, with ties and entries that cannot be ranked.
#include "hazards/turret_ai.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hazards/health.hpp"
#include "hazards/range_checker.hpp"
#include "hazards/shooting_system.hpp"
#include "hazards/tracking_system.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"

using namespace platform;
using namespace hazards;
using Rule = TurretAi::AiStates;

namespace {

// Puts the range list, the tracker, the shooter and the AI on one object. Most tests fill the list
// by calling the trigger callbacks directly and then run a single AI update, so no physics contact
// is needed.
struct Turret {
    Engine engine;
    GameObject& turret = engine.createObject("Turret");
    RangeChecker& range = turret.addComponent<RangeChecker>();
    TrackingSystem& tracker = turret.addComponent<TrackingSystem>();
    ShootingSystem& shooter = turret.addComponent<ShootingSystem>();
    TurretAi& ai = turret.addComponent<TurretAi>();

    Turret() {
        range.tags = {"Enemy", "Player"};
        // Gets the components past their first frame, since chosen() calls update() directly
        // instead of stepping the engine.
        engine.step(0.02f);
    }
    // A candidate at (x, 0, 0); maxHealth < 0 means no Health component.
    BoxCollider& candidate(const std::string& name, float x, int maxHealth = 100, const std::string& tag = "Enemy") {
        GameObject& g = engine.createObject(name);
        g.setTag(tag);
        g.transform().setPosition({x, 0, 0});
        if (maxHealth >= 0) g.addComponent<Health>().maxHealth = maxHealth;
        return g.addComponent<BoxCollider>();
    }
    // Runs one update under the given rule and names the target, or returns "none". It also checks
    // on each call that shooter and tracker were given the same target.
    std::string chosen(Rule rule) {
        ai.aiState = rule;
        ai.update();
        GameObject* t = shooter.m_target.get();
        EXPECT_EQ(t, tracker.m_target.get());
        return t ? t->name() : "none";
    }
};

}  // namespace

TEST(TurretAi, EachRuleWithTiesKeepingTheEarlierEntry) {
    // The fifth candidate, e, ties with a on a maximum health of 50, so WEAKEST has a tie to
    // settle as well. In each tie the entry listed first stays chosen.
    Turret t;
    // a: near, weak; b: as near as a on the other side; c: far, strong; d: as far as c, as strong.
    for (auto* c : {&t.candidate("a", 2, 50), &t.candidate("b", -2, 80), &t.candidate("c", 9, 300),
                    &t.candidate("d", -9, 300), &t.candidate("e", 5, 50)})
        t.range.onTriggerEnter(*c);
    EXPECT_EQ(t.chosen(Rule::NEAREST), "a");
    EXPECT_EQ(t.chosen(Rule::FURTHEST), "c");
    EXPECT_EQ(t.chosen(Rule::WEAKEST), "a");
    EXPECT_EQ(t.chosen(Rule::STRONGEST), "c");
}

TEST(TurretAi, WeakestRanksByMaximumNotByHealthLeft) {
    Turret t;
    auto& strong = t.candidate("strong", 1, 100);
    t.range.onTriggerEnter(strong);
    t.range.onTriggerEnter(t.candidate("weak", 3, 50));
    t.engine.step(0.02f);
    // Set after the step, once Health has had its first frame. With 10 left, this candidate would
    // beat the other's 50 if current health were compared; by maximum it is 100 against 50.
    strong.gameObject().getComponent<Health>()->m_curHealth = 10;
    EXPECT_EQ(t.chosen(Rule::WEAKEST), "weak");
}

TEST(TurretAi, EmptyRangeSingleCandidateAndUnknownRule) {
    Turret t;
    // Starts from a target that is not null, so "none" proves that an empty range clears it.
    t.shooter.m_target = &t.turret;
    EXPECT_EQ(t.chosen(Rule::NEAREST), "none");
    t.range.onTriggerEnter(t.candidate("only", 4));
    for (Rule r : {Rule::NEAREST, Rule::FURTHEST, Rule::WEAKEST, Rule::STRONGEST}) EXPECT_EQ(t.chosen(r), "only");
    t.shooter.m_target = nullptr;
    t.ai.aiState = Rule(7);
    t.ai.update();
    EXPECT_FALSE(t.shooter.m_target) << "a rule outside 0..3 does nothing";
}

TEST(TurretAi, SkipsDestroyedEntriesAndEntriesWithoutHealth) {
    Turret t;
    auto& gone = t.candidate("gone", 1, 10);
    t.range.onTriggerEnter(gone);
    t.range.onTriggerEnter(t.candidate("bare", 2, -1));
    t.range.onTriggerEnter(t.candidate("kept", 3, 60));
    // At distance 1 and maximum health 10, this entry would win both NEAREST and WEAKEST if it
    // were still ranked. The reference must not be used once the step below has removed the
    // object.
    t.engine.destroy(&gone.gameObject());
    t.engine.step(0.02f);
    ASSERT_EQ(t.range.m_targets.size(), 3u) << "no leave notice: the entry stays";
    // The entry without Health still counts for the distance rules and is passed over only by the
    // two health rules.
    EXPECT_EQ(t.chosen(Rule::NEAREST), "bare");
    EXPECT_EQ(t.chosen(Rule::WEAKEST), "kept");
    EXPECT_EQ(t.chosen(Rule::STRONGEST), "kept");
}

TEST(TurretAi, DoesNothingWithoutItsCompanions) {
    Engine engine;
    GameObject& g = engine.createObject("Half turret");
    auto& shooter = g.addComponent<ShootingSystem>();
    g.addComponent<TurretAi>();
    engine.step(0.02f);
    // An update that merely found no candidates would clear this target. Its survival shows that
    // the AI stops early when the range checker and tracker are absent.
    shooter.m_target = &g;
    engine.step(0.02f);
    EXPECT_EQ(shooter.m_target.get(), &g);
}

TEST(RangeChecker, ListsOncePerEntryAndRemovesOneEntryPerExit) {
    Turret t;
    t.range.tags = {"Enemy", "Enemy"};
    auto& first = t.candidate("twice", 1);
    auto& second = first.gameObject().addComponent<SphereCollider>();
    auto& stranger = t.candidate("stranger", 0, 100, "Untagged");
    t.range.onTriggerEnter(first);
    t.range.onTriggerEnter(second);
    t.range.onTriggerEnter(stranger);
    EXPECT_EQ(t.range.GetValidTargets().size(), 2u) << "two colliders, two entries; a duplicate tag adds once";
    EXPECT_FALSE(t.range.InRange(&stranger.gameObject()));
    // An exit by something that was never listed must leave the list alone. The count goes from 2
    // to 2 here, then to 1 and to 0 with the two real exits.
    t.range.onTriggerExit(stranger);
    t.range.onTriggerExit(first);
    EXPECT_TRUE(t.range.InRange(&first.gameObject())) << "one exit removes one entry";
    EXPECT_EQ(t.chosen(Rule::NEAREST), "twice");
    t.range.onTriggerExit(second);
    EXPECT_TRUE(t.range.GetValidTargets().empty());
}

TEST(RangeChecker, FollowsTheTriggerOfThePhysicsWorld) {
    Turret t;
    auto& trigger = t.turret.addComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 3;
    // The walker has no body, so the turret carries one; being kinematic, it is not moved by
    // contacts.
    t.turret.addComponent<Rigidbody>().isKinematic = true;
    auto& walker = t.candidate("walker", 10);
    t.engine.step(0.02f);
    EXPECT_FALSE(t.range.InRange(&walker.gameObject()));
    // From 10 to 1 crosses the trigger radius of 3. No callback is called by hand in this test, so
    // the list can change only through the contacts found in the step.
    walker.transform().setPosition({1, 0, 0});
    t.engine.step(0.02f);
    EXPECT_TRUE(t.range.InRange(&walker.gameObject()));
    walker.transform().setPosition({10, 0, 0});
    t.engine.step(0.02f);
    EXPECT_FALSE(t.range.InRange(&walker.gameObject()));
}
