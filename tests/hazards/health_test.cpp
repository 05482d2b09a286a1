// Health and its bar: damage arithmetic, the order of DIED and HEALTHCHANGED, payload tests.
#include "hazards/health.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "hazards/health_ui.hpp"
#include "platform/ui/slider.hpp"

using namespace platform;
using namespace hazards;

namespace {

// Bus, Health and bar sit on one object, as they find each other through it. damage() puts DAMAGED
// on the bus, Health lowers m_curHealth and answers on the same bus, and both the bar and the
// recorder hear that answer.
struct Target {
    Engine engine;
    GameObject& object = engine.createObject("Target");
    GameObject& attacker = engine.createObject("Turret");
    MessageHandler& bus = object.addComponent<MessageHandler>();
    Health& health = object.addComponent<Health>();
    HealthUi& bar = object.addComponent<HealthUi>();
    Slider& slider = engine.createObject("Bar").addComponent<Slider>();
    std::vector<std::string> heard;

    explicit Target(int maxHealth = 100) {
        // The bus refuses kinds that are not listed, so the announcements need their place here as
        // well as the damage.
        bus.messages = {MessageType::DAMAGED, MessageType::HEALTHCHANGED, MessageType::DIED};
        // Set before the first step, after which the tests expect to find full health.
        health.maxHealth = maxHealth;
        // A range this wide leaves room for 1.1 and for the marker value 7, so the slider's ends
        // do not cut what the bar sets.
        slider.minValue = -10;
        slider.maxValue = 10;
        bar.slider = slider;
        engine.step(0.02f);
        // Sorts by the payload's type and not by the message kind. DamageData matches neither
        // cast, so the hit itself leaves no entry, and a null payload fails both casts harmlessly.
        bus.RegisterDelegate(MessageDelegate::of(bus, [this](MessageType t, GameObject*, const MessageData* d) {
            if (auto* h = dynamic_cast<const HealthData*>(d))
                heard.push_back("changed " + std::to_string(h->maxHealth) + "/" + std::to_string(h->curHealth));
            if (auto* death = dynamic_cast<const DeathData*>(d))
                heard.push_back(std::string("died by ") + (death->attacker ? death->attacker->name() : "?") + " of " +
                                (death->attacked ? death->attacked->name() : "?"));
            (void)t;
        }));
    }
    void damage(int amount) {
        // The payload may live on the stack because the delegates have run by the time GiveMessage
        // returns.
        DamageData d(amount);
        bus.GiveMessage(MessageType::DAMAGED, &attacker, &d);
    }
};

}  // namespace

TEST(Health, DamageLowersHealthAndAnnouncesDeathBeforeTheChange) {
    struct Case {
        int start, damage, after;
        std::vector<std::string> heard;
    };
    // Health stops at 0 but not at the maximum: 30 - 50 gives 0, while 90 - (-20) gives 110 of
    // 100. A hit on a target already at 0 announces its death again.
    const Case cases[] = {
        {100, 30, 70, {"changed 100/70"}},
        {30, 30, 0, {"died by Turret of Target", "changed 100/0"}},
        {30, 50, 0, {"died by Turret of Target", "changed 100/0"}},
        {0, 10, 0, {"died by Turret of Target", "changed 100/0"}},
        {90, -20, 110, {"changed 100/110"}},
    };
    for (const Case& c : cases) {
        Target t;
        t.health.m_curHealth = c.start;
        t.damage(c.damage);
        EXPECT_EQ(t.health.m_curHealth, c.after) << c.start << " - " << c.damage;
        EXPECT_EQ(t.heard, c.heard) << c.start << " - " << c.damage;
    }
}

TEST(Health, ExtremeDamageSaturatesInsteadOfOverflowing) {
    // In exact arithmetic 5 + 2147483648 is 2147483653, six more than an int32_t holds, and -5 -
    // 2147483647 falls below its lowest value. Both must end at a limit instead of wrapping.
    Target t;
    t.health.m_curHealth = 5;
    t.damage(std::numeric_limits<int32_t>::min());  // healing past the top of the range
    EXPECT_EQ(t.health.m_curHealth, std::numeric_limits<int32_t>::max());
    t.health.m_curHealth = -5;  // already below zero somehow: a huge hit still ends at 0
    t.damage(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(t.health.m_curHealth, 0);
}

TEST(Health, IgnoresOtherKindsAndWrongPayloads) {
    Target t;
    // Three mismatches in turn: the right kind with another payload, the right kind with none, and
    // a damage payload under another kind. None may touch the 100.
    HealthData wrong(100, 1);
    t.bus.GiveMessage(MessageType::DAMAGED, &t.attacker, &wrong);
    t.bus.GiveMessage(MessageType::DAMAGED, &t.attacker, nullptr);
    DamageData hit(40);
    t.bus.GiveMessage(MessageType::DIED, &t.attacker, &hit);
    EXPECT_EQ(t.health.m_curHealth, 100);
}

TEST(Health, WithoutABusStillLosesHealthByDirectCalls) {
    Engine engine;
    GameObject& g = engine.createObject("Lonely");
    auto& h = g.addComponent<Health>();
    engine.step(0.02f);
    // There is no bus to announce on and no attacker to name, yet the arithmetic still runs: 100 -
    // 30 = 70.
    h.DoDamage(30, nullptr);
    EXPECT_EQ(h.m_curHealth, 70);
}

TEST(HealthUi, SetsTheShareOfHealthLeftAndAnEmptyBarForANonPositiveMaximum) {
    Target t;
    struct Case {
        int maxHealth, curHealth;
        float value;
    };
    // A share above one is passed on, 110 / 100 being 1.1. A maximum of 0 or below gives 0, which
    // also avoids the division by zero.
    const Case cases[] = {{100, 25, 0.25f}, {100, 110, 1.1f}, {100, 0, 0}, {0, 50, 0}, {-10, 5, 0}};
    for (const Case& c : cases) {
        // No case expects 7, so an update that set nothing would show, above all where 0 is
        // wanted.
        t.slider.setValue(7);
        t.bar.UpdateUi(c.maxHealth, c.curHealth);
        EXPECT_FLOAT_EQ(t.slider.value(), c.value) << c.maxHealth << "/" << c.curHealth;
    }
    t.health.m_curHealth = 90;
    t.damage(-20);
    EXPECT_FLOAT_EQ(t.slider.value(), 1.1f) << "the bar hears HEALTHCHANGED on its bus";
}
