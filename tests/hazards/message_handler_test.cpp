// The per-object message bus: which kinds it accepts, the order and reach of a dispatch.
#include "hazards/message_handler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using namespace hazards;

namespace {

// Keeps a log of delegate calls as "name:kind", so that one comparison checks who was called, with
// what and in which order.
struct Bus {
    Engine engine;
    GameObject& object = engine.createObject("Target");
    MessageHandler& bus = object.addComponent<MessageHandler>();
    std::vector<std::string> calls;

    // The bus itself is named as receiver, so these delegates stay live as long as it does. The
    // kind is written as its number: DAMAGED is 0, HEALTHCHANGED 1 and DIED 2.
    MessageDelegate recorder(std::string name) {
        return MessageDelegate::of(bus, [this, name](MessageType t, GameObject*, const MessageData*) {
            calls.push_back(name + ":" + std::to_string(int(t)));
        });
    }
};

}  // namespace

TEST(MessageHandler, AcceptsOnlyListedKinds) {
    Bus b;
    b.bus.messages = {MessageType::DAMAGED, MessageType::DIED};
    // The result tells whether the kind is accepted, not whether anyone was listening.
    EXPECT_TRUE(b.bus.GiveMessage(MessageType::DAMAGED, nullptr, nullptr)) << "listed kind, no delegates";
    b.bus.RegisterDelegate(b.recorder("a"));
    EXPECT_FALSE(b.bus.GiveMessage(MessageType::HEALTHCHANGED, nullptr, nullptr));
    EXPECT_TRUE(b.calls.empty()) << "an unlisted kind calls nothing";
    EXPECT_TRUE(b.bus.GiveMessage(MessageType::DIED, nullptr, nullptr));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"a:2"}));
}

TEST(MessageHandler, CallsEveryDelegateInOrderTwiceWhenRegisteredTwice) {
    Bus b;
    b.bus.messages = {MessageType::DAMAGED};
    auto a = b.recorder("a");
    b.bus.RegisterDelegate(a);
    b.bus.RegisterDelegate(b.recorder("b"));
    // The same delegate a second time: the bus keeps both entries, and each is called in its own
    // place.
    b.bus.RegisterDelegate(a);
    b.bus.GiveMessage(MessageType::DAMAGED, nullptr, nullptr);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"a:0", "b:0", "a:0"}));
}

TEST(MessageHandler, NestedDispatchCompletesBeforeTheNextDelegate) {
    Bus b;
    b.bus.messages = {MessageType::DAMAGED, MessageType::HEALTHCHANGED};
    b.bus.RegisterDelegate(MessageDelegate::of(b.bus, [&](MessageType t, GameObject*, const MessageData*) {
        b.calls.push_back("first:" + std::to_string(int(t)));
        // Answers DAMAGED alone; answering HEALTHCHANGED as well would have this delegate call
        // itself without end.
        if (t == MessageType::DAMAGED) b.bus.GiveMessage(MessageType::HEALTHCHANGED, nullptr, nullptr);
    }));
    b.bus.RegisterDelegate(b.recorder("second"));
    b.bus.GiveMessage(MessageType::DAMAGED, nullptr, nullptr);
    // The inner walk reaches both delegates with kind 1 before the outer one goes on, so "second"
    // hears 1 first and 0 last.
    EXPECT_EQ(b.calls, (std::vector<std::string>{"first:0", "first:1", "second:1", "second:0"}));
}

TEST(MessageHandler, DelegateAddedDuringAWalkIsCalledInTheSameWalk) {
    Bus b;
    b.bus.messages = {MessageType::DAMAGED};
    // Counts the adder's calls, so that it registers the twenty late delegates on its first call
    // and never again.
    int added = 0;
    b.bus.RegisterDelegate(MessageDelegate::of(b.bus, [&](MessageType, GameObject*, const MessageData*) {
        b.calls.push_back("adder");
        // Enough registrations to make the list move while this call is running.
        if (added++ == 0)
            for (int i = 0; i < 20; ++i) b.bus.RegisterDelegate(b.recorder("late"));
    }));
    b.bus.GiveMessage(MessageType::DAMAGED, nullptr, nullptr);
    // One call of the adder and twenty late ones, all from a single message.
    ASSERT_EQ(b.calls.size(), 21u);
    EXPECT_EQ(b.calls.back(), "late:0");
}

TEST(MessageHandler, DelegateOfADestroyedReceiverIsSkipped) {
    Bus b;
    b.bus.messages = {MessageType::DAMAGED};
    GameObject& other = b.engine.createObject("Listener");
    auto& receiver = other.addComponent<MessageHandler>();
    int called = 0;
    // Bound to a receiver on another object, so the bus outlives the one it would call.
    b.bus.RegisterDelegate(MessageDelegate::of(receiver, [&](MessageType, GameObject*, const MessageData*) { ++called; }));
    b.engine.destroy(&other);
    // The step lets the destruction take effect before the message is sent.
    b.engine.step(0.02f);
    // Skipping the dead receiver does not change the answer: the kind is listed, so it is
    // accepted.
    EXPECT_TRUE(b.bus.GiveMessage(MessageType::DAMAGED, nullptr, nullptr));
    EXPECT_EQ(called, 0);
}
