/*
 * Plays clips on a text label and checks what each frame leaves in its position, opacity and
 * scale. The fixture builds a canvas, a label and a player, gives the player one clip, and
 * collects the names of finished clips. Test bodies call play, advance the engine in steps of 0.1
 * s through run, then read the label's components and the collected names. Time passes only
 * through engine steps, so values read straight after play show what play itself sets.
 */
#include "platform/ui/animation_player.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "scenes/ui_clips.hpp"

namespace platform {
namespace {

using Property = AnimationTrack::Property;

struct AnimationPlayerTest : testing::Test {
    // Members initialise in declaration order, and the references below are built from the engine,
    // so it has to stay first.
    Engine engine;
    GameObject& canvas = createCanvas(engine, "Canvas");
    GameObject& label = createUiObject(engine, "Gained", canvas, {100, 20}, {200, 50});
    Text& text = addText(label, "+50");
    AnimationPlayer& player = label.addComponent<AnimationPlayer>();
    RectTransform& rect = *label.getComponent<RectTransform>();
    std::vector<std::string> ended;

    AnimationPlayerTest() {
        // Rises 100 units over 1 s, fades from 1 to 0 over its second half.
        player.clips.push_back(std::make_shared<const AnimationClip>(
            AnimationClip{"Rise", {{Property::OffsetY, 0, 100, 0, 1.0f}, {Property::Alpha, 1, 0, 0.5f, 0.5f}}}));
        player.onClipEnd.addListener([this](const std::string& name) { ended.push_back(name); });
        engine.step(0.1f);
    }
    void run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame count, so a product just under 3
        // still gives 3 steps.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i) engine.step(0.1f);
    }
};

TEST_F(AnimationPlayerTest, AClipMovesItsPropertiesAndReportsItsEndOnce) {
    text.color.a = 0.3f;
    player.play("Rise");
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FLOAT_EQ(text.color.a, 1.0f);  // every property starts where its first track does
    run(0.5f);
    // The offset adds to the rest height: 20 + 100 * 0.5 = 70.
    EXPECT_NEAR(rect.anchoredPosition.y, 70, 1e-3);
    EXPECT_FLOAT_EQ(text.color.a, 1.0f);
    run(0.3f);
    EXPECT_LT(text.color.a, 1.0f);
    EXPECT_TRUE(ended.empty());
    // This makes 1.1 s in total, one frame past the clip's end, so rounding in the summed steps
    // cannot leave it unfinished.
    run(0.3f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 120);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 100);
    EXPECT_FLOAT_EQ(text.color.a, 0.0f);
    EXPECT_EQ(ended, std::vector<std::string>{"Rise"});
    EXPECT_FALSE(player.isPlaying());
    run(1.0f);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(AnimationPlayerTest, PlayingAgainRestartsInPlaceAndCutsTheFirstRunOff) {
    player.play("Rise");
    run(0.6f);
    player.play("Rise");
    // The first run had reached about 80. An offset taken from there would end at 180 instead of
    // 120.
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 20);  // back at the rest position, not drifting
    run(1.1f);
    EXPECT_EQ(ended, std::vector<std::string>{"Rise"});
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 120);
    EXPECT_EQ(player.playCount, 2);
}

TEST_F(AnimationPlayerTest, UnknownClipsAndDestroyedElementsAreHarmless) {
    LogCapture logs;
    player.play("Nope");
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    // The name is recorded even though no clip was found.
    EXPECT_EQ(player.lastPlayed, "Nope");
    EXPECT_FALSE(player.isPlaying());

    player.play("Rise");
    run(0.3f);
    // From here on only the fixture's own list is read, since the label's components go with it.
    engine.destroy(&label);
    run(1.5f);
    EXPECT_TRUE(ended.empty());
}

TEST_F(AnimationPlayerTest, TheGainedXpClipPopsRisesAndFadesOut) {
    scenes::registerUiClips();
    player.play("XPGainedFadeUp");
    run(0.3f);
    EXPECT_FLOAT_EQ(label.transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(text.color.a, 1.0f);
    run(1.0f);
    // From the rest height of 20 this clip rises 60.
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 80);
    EXPECT_FLOAT_EQ(text.color.a, 0.0f);
    EXPECT_EQ(ended, std::vector<std::string>{"XPGainedFadeUp"});
}

}  // namespace
}  // namespace platform
