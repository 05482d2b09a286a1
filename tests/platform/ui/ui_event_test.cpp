#include "platform/ui/ui_event.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using platform::UiEvent;

// Who a call reaches is fixed when it starts: listeners removed or added by a listener, and
// calls made from inside a listener, change nothing for the rest of that call.
TEST(UiEvent, ACallReachesTheListenersItStartedWith) {
    UiEvent<int> event;
    std::string heard;
    bool nested = false;
    event.addListener([&](int v) { heard += "a" + std::to_string(v); });
    event.addListener([&](int v) {
        heard += "b" + std::to_string(v);
        if (!nested) {
            nested = true;
            event.invoke(v + 1);  // the whole list again, inside this call
        }
        event.removeAllListeners();
        event.addListener([&](int w) { heard += "n" + std::to_string(w); });
    });
    event.addListener([&](int v) { heard += "c" + std::to_string(v); });
    event.invoke(1);
    // The nested call ran a, b, c with 2 and left only the new listener; the outer call still
    // went on to c with 1.
    EXPECT_EQ(heard, "a1b1a2b2c2c1");
    EXPECT_EQ(event.listenerCount(), 1u);
    heard.clear();
    event.invoke(5);
    EXPECT_EQ(heard, "n5");
}

TEST(UiEvent, ACopyHasListenersOfItsOwn) {
    UiEvent<> event;
    int total = 0;
    event.addListener([&total, calls = 0]() mutable { total += ++calls; });
    UiEvent<> copy = event;
    event.invoke();
    event.invoke();  // the original's listener counts 1, 2
    copy.invoke();   // the copy's own counts from 1 again
    EXPECT_EQ(total, 1 + 2 + 1);
    copy.removeAllListeners();
    event.invoke();
    EXPECT_EQ(total, 1 + 2 + 1 + 3);
}

TEST(UiEvent, AThrowingListenerLeavesTheEventUsable) {
    UiEvent<> event;
    int calls = 0;
    event.addListener([&] {
        if (++calls == 1) throw std::runtime_error("once");
    });
    EXPECT_THROW(event.invoke(), std::runtime_error);
    event.invoke();
    EXPECT_EQ(calls, 2);
}
