/*
 * Opens the collectibles panel in the example scene in two ways: by a new unlock, which shows that
 * card enlarged with the list hidden, and by a plain request, which shows the first card with the
 * list visible. Layout is checked through anchored positions after enough time for the slide to
 * end.
 */
#include "retention/ui/collectibles_panel.hpp"

#include <gtest/gtest.h>

#include "platform/core/scenes.hpp"
#include "retention/collectibles.hpp"
#include "retention/example_script.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

class CollectiblesPanelTest : public testing_kit::KitTest {};

TEST_F(CollectiblesPanelTest, ANewUnlockOpensItEnlargedAndTheListTogglesBack) {
    launch();
    scenes::registerKitScene(*engine_, scenes::defaultKitConfigFile());
    engine_->scenes().loadNow("Kit");
    step(3);
    auto* ex = engine_->findObjectOfType<ExampleScript>();
    platform::GameObject* object = ex->collectiblesPanel.get();
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->activeSelf());
    Collectibles::UnlockCollectible("card_star");
    step(2);
    auto* panel = object->getComponent<UI::Collectibles>();
    ASSERT_TRUE(object->activeSelf());
    EXPECT_EQ(panel->selectedCard->id, "card_star");
    EXPECT_EQ(panel->cardName->text, "Star");
    EXPECT_TRUE(panel->unlocked->activeSelf());
    EXPECT_FALSE(panel->listShown);
    EXPECT_FLOAT_EQ(panel->cardT->anchoredPosition.y, 38);
    // Minus its own height puts the list just outside its visible place; 0, after the toggle, is
    // fully shown.
    EXPECT_FLOAT_EQ(panel->allCardsPanel->anchoredPosition.y, -panel->allCardsPanel->rect().height);
    // Every card is listed, side by side, and the content is as wide as the list.
    const auto cards = panel->scrollContent->gameObject().transform().children();
    EXPECT_EQ(cards.size(), 5u);
    // One leading gap of 25, then 100 of card and 25 of gap for each of the five cards: 25 + 5 *
    // 125 = 650.
    EXPECT_FLOAT_EQ(panel->scrollContent->sizeDelta.x, 25 + 5 * (100 + 25));
    panel->ToggleList();
    stepSeconds(0.4f);
    EXPECT_TRUE(panel->listShown);
    EXPECT_FLOAT_EQ(panel->cardT->anchoredPosition.y, 195);
    EXPECT_FLOAT_EQ(panel->allCardsPanel->anchoredPosition.y, 0);
    // Shown again later without a new unlock: the first card, list visible.
    panel->Close();
    // The unlock was used up by the first opening, so neither "card_star" nor the unlocked mark
    // may come back here.
    ex->ShowCollectibles();
    step(1);
    EXPECT_EQ(panel->selectedCard->id, "card_sun");
    EXPECT_FALSE(panel->unlocked->activeSelf());
    EXPECT_TRUE(panel->listShown);
}

}  // namespace
}  // namespace retention
