/*
 * Shows toasts through the static call and follows them by stepping simulated time, counting the
 * toast objects that exist in the engine. A toast slides in, stays for its duration and slides
 * out, and a newer one pushes the current one out early. Toast::instance->oldRect is the shared
 * state that links them: it refers to the latest toast and is empty once that one has gone.
 */
#include "retention/toast.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "retention/ui/ui_find.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

using platform::LogCapture;
using platform::LogLevel;

class ToastTest : public testing_kit::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        launch();
        platform::createCanvas(*engine_, "Canvas");
        scenes::createKitObject(*engine_);
        step(2);
    }
    // The toasts on screen, oldest first.
    std::vector<platform::GameObject*> toasts() const {
        std::vector<platform::GameObject*> out;
        // The list can hold empty entries, hence the null check. Templates are left out so that
        // only toasts really shown are counted, and the order is that of the engine's object list.
        for (platform::GameObject* g : engine_->objects())
            if (g && !g->isTemplate() && g->name() == "ToastPanel(Clone)") out.push_back(g);
        return out;
    }
    static std::string textOf(platform::GameObject* toast) {
        return UI::childNamed(*toast, "Text")->getComponent<platform::Text>()->text;
    }
};

TEST_F(ToastTest, ANewToastPushesTheOldOneOutAndStaysItsOwnTime) {
    Toast::Show("first", 2);
    step(1);
    Toast::Show("", 1);
    stepSeconds(0.45f);
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(textOf(shown[0]), "");  // the text as passed, empty included
    EXPECT_EQ(Toast::instance->oldRect->gameObject().name(), "ToastPanel(Clone)");
    auto* rect = shown[0]->getComponent<platform::RectTransform>();
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(rect->offsetMin().x, 0);
    // Now 1.45 s after the second Show, so its 1 s stay is over but it is still sliding out. After
    // the next 0.5 s, at 1.95 s, it is gone.
    stepSeconds(1.0f);
    EXPECT_EQ(toasts().size(), 1u);
    stepSeconds(0.5f);
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(Toast::instance->oldRect);
}

// The first toast finishes its slide while the second is showing. Its end must leave oldRect
// alone, or the third Show would have nothing to push out and two toasts would remain.
TEST_F(ToastTest, APushedOutToastDoesNotForgetTheNewerOne) {
    Toast::Show("first", 2);
    stepSeconds(0.5f);
    Toast::Show("second", 3);
    stepSeconds(0.5f);  // the first has slid out meanwhile
    ASSERT_TRUE(Toast::instance->oldRect);
    EXPECT_EQ(textOf(&Toast::instance->oldRect->gameObject()), "second");
    Toast::Show("third", 1);  // so the second is pushed out too, not left on screen
    stepSeconds(0.5f);
    auto shown = toasts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(textOf(shown[0]), "third");
}

TEST_F(ToastTest, ZeroDurationIsGoneAfterBothSlides) {
    Toast::Show("blink", 0);
    // With no stay in between, only the two slides are left. They take more than 0.7 s and at most
    // 0.85 s together, so a change to the slide time has to keep within these steps.
    stepSeconds(0.7f);
    EXPECT_EQ(toasts().size(), 1u);
    stepSeconds(0.15f);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(ToastTest, WithoutTheServiceShowOnlyLogs) {
    // The object goes away during the next step, so that frame must run before Show is tried
    // without the service.
    engine_->destroy(&Toast::instance->gameObject());
    step(1);
    LogCapture log;
    Toast::Show("nobody", 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Toas not active"));
    EXPECT_TRUE(toasts().empty());
}

}  // namespace
}  // namespace retention
