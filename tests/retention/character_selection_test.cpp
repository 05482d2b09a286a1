/*
 * Exercises buying, unlocking and equipping characters, first through the static calls and then
 * through the scrolling panel. What a player owns is kept as a list of ids in
 * PurchasedCharacters.txt, apart from the unlocked flag on each character, and the two can
 * disagree until the next start. Launching again within a test rebuilds the characters from
 * configuration, so a change that shows up afterwards came from saved data.
 */
#include "retention/character_selection.hpp"

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_builder.hpp"
#include "retention/currency_manager.hpp"
#include "retention/ui/character_selection_panel.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

using platform::LogCapture;
using platform::LogLevel;

class CharacterSelectionTest : public testing_kit::KitTest {
protected:
    // A (flag set), B (flag set), C: priced 50 coins each; D in real money.
    void launchCharacters() {
        launchKit([](KitSettings& k) {
            k.currency.currencies = {testing_kit::currency("coins"), testing_kit::currency("usd", true)};
            k.characterSelection.useMultipleCharacters = true;
            auto add = [&](const char* id, bool flag, const char* currencyId) {
                auto c = std::make_shared<Character>();
                c->characterId = id;
                c->name = id;
                c->unlocked = flag;
                c->currencyId = currencyId;
                c->characterAmount = 50;
                k.characterSelection.characters.push_back(c);
            };
            add("A", true, "coins");
            add("B", true, "coins");
            add("C", false, "coins");
            add("D", false, "usd");
        });
    }
    // Starts from a marker answer, so a call that never calls back can be told from a refusal. The
    // callback writes to a local and therefore has to run before BuyCharacter returns.
    std::pair<bool, std::string> buy(const std::string& id) {
        std::pair<bool, std::string> out{false, "(no answer)"};
        CharacterSelection::BuyCharacter(id, [&](bool ok, std::string m) { out = {ok, m}; });
        return out;
    }
};

TEST_F(CharacterSelectionTest, AFreshInstallSeedsOnlyTheFirstFlaggedCharacter) {
    launchCharacters();
    // A and B are both flagged, but only A enters the saved list. That list decides what is
    // unlocked, so B counts as locked while its flag is true.
    EXPECT_EQ(file("PurchasedCharacters.txt"), "[\"A\"]\n");
    EXPECT_EQ(CharacterSelection::GetLockedCharacters(), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_TRUE(CharacterSelection::GetCharacter("B")->unlocked);  // still flagged
    EXPECT_FALSE(CharacterSelection::IsCharacterUnlocked("B"));
}

TEST_F(CharacterSelectionTest, BuyingTakesThePriceOnceAndRefusesTheRest) {
    launchCharacters();
    CurrencyManager::AddQuantity("coins", 50);
    EXPECT_EQ(buy("D"), std::make_pair(false, std::string("Can't buy character with IAP! Use in game currency")));
    EXPECT_EQ(buy("C"), std::make_pair(true, std::string("Purchase Success")));
    EXPECT_EQ(CurrencyManager::GetCurrencyDetails("coins").quantity, 0);
    // The balance is looked at before ownership: with 0 coins the owned C is refused for money,
    // and only with 60, above the price of 50, does the answer name the earlier purchase.
    EXPECT_EQ(buy("C"), std::make_pair(false, std::string("Not enough money!")));
    CurrencyManager::AddQuantity("coins", 60);
    EXPECT_EQ(buy("C"), std::make_pair(false, std::string("Aready Purchased!")));
    EXPECT_EQ(CurrencyManager::GetCurrencyDetails("coins").quantity, 60);
    LogCapture log;
    // An unknown id ends in a warning alone; the callback isn't called, so the marker comes back.
    EXPECT_EQ(buy("Z"), std::make_pair(false, std::string("(no answer)")));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Character Id not available!"));
    EXPECT_EQ(file("PurchasedCharacters.txt"), "[\"A\",\"C\"]\n");
}

TEST_F(CharacterSelectionTest, EquippingNeedsAnUnlockedCharacterAndAStaleIdFallsBackToTheFirst) {
    launchCharacters();
    EXPECT_TRUE(CharacterSelection::UnlockCharacter("C"));
    EXPECT_FALSE(CharacterSelection::UnlockCharacter("C"));
    LogCapture log;
    CharacterSelection::EquipCharacter("C");  // unlocked for free: its flag follows at the next start
    EXPECT_TRUE(log.contains(LogLevel::Info, "Buy this character first!"));
    // The configuration sets C's flag to false again, so equipping can work only because the start
    // raises it from the saved list.
    launchCharacters();
    CharacterSelection::EquipCharacter("C");
    EXPECT_EQ(CharacterSelection::GetEquippedCharacter()->characterId, "C");
    // No character has this id, so the lookup falls back to A, the first one configured.
    engine_->prefs().setString("EQUIPPED_CHARACTER", "gone");
    EXPECT_EQ(CharacterSelection::GetEquippedCharacter()->characterId, "A");
}

TEST_F(CharacterSelectionTest, AnUnreadableSaveFileIsKeptAsideAndTheListStartsOver) {
    // One element that is not a string is enough to have the whole file set aside unchanged and
    // the list seeded as on a fresh install.
    writeFile("PurchasedCharacters.txt", "[\"A\",{\"x\":1}]");
    LogCapture log;
    launchCharacters();
    EXPECT_EQ(file("PurchasedCharacters.txt.corrupt"), "[\"A\",{\"x\":1}]");
    EXPECT_EQ(file("PurchasedCharacters.txt"), "[\"A\"]\n");
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(CharacterSelectionTest, ThePanelScrollsCardByCardWithinItsCards) {
    // Canvas, card template and panel are put together by hand before the step(2) below, because
    // the panel makes its cards during those frames.
    launch();
    platform::createCanvas(*engine_, "Canvas");
    Retention& kit = scenes::createKitObject(*engine_);
    kit.currency.currencies = {testing_kit::currency("coins")};
    kit.characterSelection.useMultipleCharacters = true;
    for (const char* id : {"A", "B"}) {
        auto c = std::make_shared<Character>();
        c->characterId = id;
        c->currencyId = "coins";
        kit.characterSelection.characters.push_back(c);
    }
    auto& canvas = *engine_->find("Canvas");
    auto& strip = platform::createUiObject(*engine_, "Cards", canvas, platform::Vec2(0), platform::Vec2(500, 300));
    auto& card = platform::createButton(*engine_, "Card", strip, platform::Vec2(0), platform::Vec2(200, 200), "");
    for (const char* n : {"Picture", "Currency"})
        platform::createUiObject(*engine_, n, card.gameObject(), platform::Vec2(0), platform::Vec2(10)).addComponent<platform::Image>();
    for (const char* n : {"Price", "Name"})
        platform::addText(platform::createUiObject(*engine_, n, card.gameObject(), platform::Vec2(0), platform::Vec2(10)), "");
    auto& panel = canvas.addComponent<UI::CharacterSelection>();
    panel.singlePanelTemplate = card.gameObject().ref();
    panel.charactersPanel = platform::Ref<platform::RectTransform>(strip.getComponent<platform::RectTransform>());
    step(2);
    ASSERT_EQ(panel.ui.size(), 2u);
    panel.Previous();
    EXPECT_EQ(panel.selectedIndex, 0);
    // Two calls on two cards: the index stops at 1 and does not wrap, just as it stopped at 0
    // above.
    panel.Next();
    panel.Next();
    EXPECT_EQ(panel.selectedIndex, 1);
    // Gives the scroll time to finish. The strip then sits one screen width to the left, which
    // brings the second card, placed one width to the right, to 0.
    stepSeconds(0.4f);
    EXPECT_FLOAT_EQ(panel.charactersPanel->anchoredPosition.x, -float(engine_->screen().width));
    // The second card is a copy placed one screen width to the right; its button buys it.
    auto* second = panel.ui[1].buyCharacter.get();
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(second->gameObject().getComponent<platform::RectTransform>()->anchoredPosition.x,
                    float(engine_->screen().width));
    // B has no price set here and no coins were given, so the purchase rests on the default
    // amount. The same press also equips B.
    second->press();
    EXPECT_TRUE(CharacterSelection::IsCharacterUnlocked("B"));
    EXPECT_EQ(CharacterSelection::GetEquippedCharacter()->characterId, "B");
}

}  // namespace
}  // namespace retention
