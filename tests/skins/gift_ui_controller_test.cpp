// The stand-alone gift screen: button or countdown, the claim with its prize, and the
// wrong-clock message.
#include "skins/gift_ui_controller.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hop/countdown_format.hpp"
#include "platform/services/fakes/recording_notifications.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/ui_builder.hpp"
#include "skins/free_gift_controller.hpp"

using namespace platform;
using skins::FreeGiftController;
using skins::UIController;

namespace {

// Half-second frames keep the timing easy to count: two frames make a second, and four reach the
// prize.
constexpr float kFrame = 0.5f;
const char* const kWrongClock = "Adjust the date and the time to the actual date and time.";

// Builds the whole gift screen by hand. Members are created in the order they are declared, so the
// engine must stay first: the canvas and everything on it are made from it. The clock moves only
// when a test advances it, while frames move game time, so the two can be tested apart.
struct GiftScreenTest : ::testing::Test {
    Engine engine;
    ManualLocalClock* clock = nullptr;
    GameObject& canvas = createCanvas(engine, "GiftCanvas");
    Text& gems = addText(createUiObject(engine, "Gems", canvas, {0, 300}, {200, 50}), "scene text");
    Button& giftButton = createButton(engine, "FreeGift", canvas, {0, 0}, {200, 80}, "FREE GIFT");
    Button& remaining = createButton(engine, "Remaining", canvas, {0, -100}, {200, 80}, "scene text");
    GameObject& prizeMenu = createUiObject(engine, "PrizeMenu", canvas, {0, 0}, {400, 400});
    Text& newGems = addText(createUiObject(engine, "NewGems", prizeMenu, {0, 0}, {200, 50}), "");
    GameObject& present = engine.createTemplate("Present");
    GameObject& explosion = engine.createTemplate("Explosion");
    UIController* ui = nullptr;

    void SetUp() override {
        FreeGiftController::resetForTests();
        auto c = std::make_unique<ManualLocalClock>(civilToTicks(2026, 2, 10, 21, 0, 0), -5 * 3600 * kTicksPerSecond);
        clock = c.get();
        engine.setClock(std::move(c));
        engine.services().notifications = std::make_unique<RecordingNotifications>();
        engine.prefs().setInt("NumberOfPickUps", 12);
        // A tilt that differs from no rotation, so the claim test can tell whether the clone
        // copied it.
        present.transform().setRotation(quatFromEulerDegrees({10, 0, 0}));

        // The clock, the services and the saved gem count are in place before the component
        // exists, and its fields are filled before the first frame, when it first uses them.
        ui = &canvas.addComponent<UIController>();
        ui->hours = 0;
        ui->minutes = 0;
        ui->seconds = 30;
        ui->numberOfGoldCubesText = gems;
        ui->freeGiftButton = giftButton;
        ui->remainingTimeUIText = remaining;
        ui->presentCube = present;
        ui->presentExplosion = explosion;
        ui->prizeMenu = prizeMenu;
        ui->newGemsText = newGems;
        prizeMenu.setActive(false);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    // Relies on the label being the first child of the countdown button.
    const std::string& countdown() const { return remaining.transform().child(0)->getComponent<Text>()->text; }
    bool buttonShown() const { return giftButton.gameObject().activeSelf(); }
    bool countdownShown() const { return remaining.gameObject().activeSelf(); }
    // Finds copies by the suffix the engine adds to a template's name, and passes over empty slots
    // in the object list.
    std::vector<GameObject*> clonesOf(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* g : engine.objects())
            if (g && g->name() == name + "(Clone)") out.push_back(g);
        return out;
    }
};

}  // namespace

TEST(GiftScreenCountdownFormat, HoursAlwaysTwoDigits) {
    struct Case {
        int d, h, m, s;
        const char* text;
    };
    const Case cases[] = {
        {0, 9, 5, 3, "09:05:03"},   {1, 0, 0, 0, "1.00:00:00"},  {0, 10, 0, 0, "10:00:00"},
        {0, 0, 0, 30, "00:00:30"},  {0, 23, 59, 59, "23:59:59"}, {1, 0, 59, 59, "1.00:59:59"},
        {2, 3, 4, 5, "2.03:04:05"}, {0, 0, 0, 0, "00:00:00"},
    };
    for (const Case& c : cases) {
        // Days are folded into hours before the conversion, in 64-bit arithmetic. One day and
        // 59:59 becomes 89999 seconds, which prints as 1.00:59:59: the day part appears only from
        // 24 hours on.
        const TimeSpan span = TimeSpan::fromSeconds(((c.d * 24LL + c.h) * 60 + c.m) * 60 + c.s);
        EXPECT_EQ(hop::countdownWithPaddedHours(span), c.text);
    }
    // Time already past is shown as zero, never with a minus sign.
    EXPECT_EQ(hop::countdownWithPaddedHours(TimeSpan::fromSeconds(-5)), "00:00:00");
}

TEST_F(GiftScreenTest, ClaimShowsThePrizeThenTheCountdown) {
    frames(1);
    // The first frame passes the component's own fields on to the controller, 30 seconds in all.
    EXPECT_EQ(FreeGiftController::totalTimeInSeconds, 30);
    EXPECT_EQ(gems.text, "12");
    EXPECT_TRUE(buttonShown());
    EXPECT_FALSE(countdownShown());

    ui->onFreeGiftButtonClicked();
    // The claim stops the repeating countdown update; otherwise it could bring the button or the
    // countdown back while the present is on show.
    EXPECT_FALSE(ui->isInvoking("updateTimeRemainingUIText"));
    EXPECT_FALSE(buttonShown());
    EXPECT_FALSE(countdownShown());
    EXPECT_EQ(countdown(), "");
    ASSERT_EQ(clonesOf("Present").size(), 1u);
    EXPECT_EQ(clonesOf("Present")[0]->transform().position(), (Vec3{0, 0, 15}));
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(clonesOf("Present")[0]->transform().rotation(), present.transform().rotation())),
                1.0f, 1e-5f);

    // Three frames are 1.5 seconds, still short of the 2 seconds the present stays.
    frames(3);
    EXPECT_FALSE(prizeMenu.activeSelf());
    frames(1);  // 2 s of game time
    EXPECT_TRUE(clonesOf("Present").empty());
    ASSERT_EQ(clonesOf("Explosion").size(), 1u);
    EXPECT_EQ(clonesOf("Explosion")[0]->transform().position(), (Vec3{0, 0, 15}));
    EXPECT_TRUE(prizeMenu.activeSelf());
    const int n = std::stoi(newGems.text.substr(1));
    // Building the text again from the number shows that nothing but the plus sign and the digits
    // was there.
    EXPECT_EQ(newGems.text, "+" + std::to_string(n));
    // The prize is random, so the test checks its range: tens from 30 to 100, both ends included.
    EXPECT_TRUE(n % 10 == 0 && n >= 30 && n <= 100) << n;
    EXPECT_EQ(engine.prefs().getInt("NumberOfPickUps"), 12 + n);
    EXPECT_EQ(gems.text, std::to_string(12 + n));

    // Game time stands still here, so the explosion can only go if its removal counts real time.
    engine.setTimeScale(0);  // 1 s of real time removes the explosion
    frames(2);
    EXPECT_TRUE(clonesOf("Explosion").empty());
    engine.setTimeScale(1);

    ui->onPrizeDoneButtonClicked();
    EXPECT_FALSE(prizeMenu.activeSelf());
    EXPECT_FALSE(buttonShown());
    EXPECT_TRUE(countdownShown());
    frames(1);
    // All 30 seconds are left although many frames have run, because the manual clock has not
    // moved since the claim.
    EXPECT_EQ(countdown(), "00:00:30");
    clock->advanceSeconds(1);
    // Two frames make one second, long enough for the repeating update to read the clock again.
    frames(2);
    EXPECT_EQ(countdown(), "00:00:29");
    clock->advanceSeconds(29);
    frames(2);
    EXPECT_TRUE(buttonShown());
    EXPECT_FALSE(countdownShown());
}

TEST_F(GiftScreenTest, CountdownOnOpeningWithADayLeft) {
    ui->hours = 24;
    ui->minutes = 59;
    ui->seconds = 59;
    // The claim is made before the screen's first frame, so the interval has to be set here by
    // hand; it matches the fields, which the screen passes on later.
    FreeGiftController::initialization(24, 59, 59);
    ASSERT_TRUE(FreeGiftController::handleFreeGiftCollected());
    frames(1);
    EXPECT_FALSE(buttonShown());
    EXPECT_TRUE(countdownShown());
    EXPECT_EQ(countdown(), "1.00:59:59");
    clock->advanceSeconds(3600);
    // 24:59:59 less one hour is 23:59:59, so the day part disappears.
    frames(2);
    EXPECT_EQ(countdown(), "23:59:59");
}

TEST_F(GiftScreenTest, ClockSetBackShowsTheMessageForTenSeconds) {
    frames(1);
    // Claiming through the controller goes past the screen, which leaves its button up for the
    // click below.
    ASSERT_TRUE(FreeGiftController::handleFreeGiftCollected());  // claimed earlier, button still up
    clock->advanceSeconds(-5);
    ui->onFreeGiftButtonClicked();
    EXPECT_FALSE(buttonShown());
    EXPECT_TRUE(countdownShown());
    EXPECT_EQ(countdown(), kWrongClock);
    EXPECT_TRUE(clonesOf("Present").empty());
    // 19 frames are 9.5 seconds; the next one reaches 10 and takes the message away.
    frames(19);
    EXPECT_EQ(countdown(), kWrongClock);
    frames(1);
    // The button comes back instead of the countdown, so the player can try again once the clock
    // is right.
    EXPECT_TRUE(buttonShown());
    EXPECT_FALSE(countdownShown());
    EXPECT_EQ(countdown(), "");
    EXPECT_FALSE(ui->isInvoking("updateTimeRemainingUIText"));
    // The refused click paid nothing, and the only claim counted is the one made directly.
    EXPECT_EQ(engine.prefs().getInt("NumberOfPickUps"), 12);
    EXPECT_EQ(engine.prefs().getInt("FreeGiftsPicked"), 1);
}
