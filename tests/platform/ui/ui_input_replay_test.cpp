// The UI's share of a replay: taps, holds and slides given between frames are recorded by
// object path and played back onto the same objects; what game code does during a frame is not
// input and is not recorded.
#include "platform/ui/ui_input_replay.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_builder.hpp"

using namespace platform;

namespace {
struct Scene {
    Engine engine;
    Button* play = nullptr;
    Button* jump = nullptr;
    Slider* volume = nullptr;
    std::vector<std::string> seen;  // per frame: clicks so far, jump held, volume

    // Game code that presses a button itself during a frame: not input.
    struct AutoPress : Behaviour<AutoPress> {
        Ref<Button> target;
        void update() override {
            if (engine().time().frameCount == 3 && target) target->press();
        }
    };
    struct Probe : Behaviour<Probe> {
        Scene* scene = nullptr;
        void update() override { scene->note(); }
    };
    int clicks = 0;

    Scene() {
        GameObject& canvas = createCanvas(engine, "Canvas");
        createButton(engine, "Card", canvas, {0, 0}, {10, 10}, "first");  // a same-named sibling
        play = &createButton(engine, "Card", canvas, {0, 0}, {10, 10}, "second");
        jump = &createButton(engine, "Jump", canvas, {0, 0}, {10, 10}, "JUMP");
        volume = &createUiObject(engine, "Volume", canvas, {0, 0}, {100, 10}).addComponent<Slider>();
        play->onClick.addListener([this] { ++clicks; });
        engine.createObject("Auto").addComponent<AutoPress>().target = play;
        engine.createObject("Probe").addComponent<Probe>().scene = this;
    }
    void note() {
        seen.push_back(std::to_string(clicks) + (jump->held ? " held " : " up ") + std::to_string(volume->value()));
    }
};
}  // namespace

TEST(UiInputReplayTest, TapsHoldsAndSlidesPlayBackOntoTheSameObjects) {
    const auto file = std::filesystem::temp_directory_path() / "ui_input_replay_test.rec";
    Scene live;
    {
        InputRecorder recorder(file, {});
        recordHeldButtons(live.engine, recorder);
        live.engine.input().setRecorder(&recorder);
        for (int f = 0; f < 6; ++f) {
            if (f == 1) live.play->press();
            if (f == 2) live.jump->held = true;
            if (f == 4) {
                live.jump->held = false;
                live.volume->setNormalizedValue(0.25f);
            }
            live.engine.step(1.0f / 60);
        }
        live.engine.input().setRecorder(nullptr);
    }
    EXPECT_EQ(live.clicks, 2);  // one tap, one press by game code

    std::string error;
    auto rec = readInputRecording(file, error);
    ASSERT_TRUE(rec) << error;
    ASSERT_EQ(rec->events.size(), 4u);  // the press of frame 3 is not among them
    EXPECT_EQ(rec->events[0].name, "Canvas/Card#1");

    Scene again;
    InputPlayer player(*rec);
    while (!player.done())
        again.engine.step(player.feedNextFrame(again.engine.input(),
                                               [&](const InputEvent& e) { applyUiInput(again.engine, e); }));
    EXPECT_EQ(again.seen, live.seen);

    // A recording that names an object the scene lacks: a warning, and the run goes on.
    InputEvent lost;
    lost.kind = InputEvent::Kind::Press;
    lost.name = "Canvas/Gone";
    lost.frame = 7;
    LogCapture log;
    applyUiInput(again.engine, lost);
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "Replay: no button at \"Canvas/Gone\" on frame 7; the run has left its recording"));
    std::filesystem::remove(file);
}
