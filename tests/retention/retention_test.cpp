/*
 * Drives the kit object through real scene loads, then checks a service that is switched off in
 * the settings and the id lists kept as text files. Each test launches first and then steps
 * frames, because scene loads and component start-up are observed only after frames have run. The
 * kit is reached through Retention::instance and the static service calls, as game code would do
 * it, so the tests also cover which object those statics answer for.
 */
#include "retention/retention.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/ui_builder.hpp"
#include "retention/collectibles.hpp"
#include "retention/constants.hpp"
#include "retention/currency_manager.hpp"
#include "retention/kit_files.hpp"
#include "tests/retention/kit_fixture.hpp"

namespace retention {
namespace {

using platform::LogCapture;
using platform::LogLevel;

class RetentionTest : public testing_kit::KitTest {};

TEST_F(RetentionTest, TheFirstKitObjectWinsAcrossSceneLoadsAndFollowsTheCanvas) {
    launch();
    engine_->scenes().add("First", [](platform::Engine& e) {
        platform::createCanvas(e, "Canvas A");
        Retention& kit = scenes::createKitObject(e);
        kit.currency.currencies = {testing_kit::currency("coins")};
    });
    // This scene brings a rival kit object that knows only "gems", and no canvas. If it replaced
    // the first one, the later lookup of "coins" would not find the quantity of 3.
    engine_->scenes().add("NoCanvas", [](platform::Engine& e) {
        Retention& kit = scenes::createKitObject(e);
        kit.currency.currencies = {testing_kit::currency("gems")};
    });
    // Adds a canvas but no kit object, so only the kit that survived from the first scene can pick
    // up "Canvas B".
    engine_->scenes().add("Second", [](platform::Engine& e) { platform::createCanvas(e, "Canvas B"); });
    engine_->scenes().loadNow("First");
    step(2);
    Retention* first = Retention::instance.get();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->canvas);
    EXPECT_EQ(first->canvas->name(), "Canvas A");
    CurrencyManager::AddQuantity("coins", 3);

    engine_->scenes().load("NoCanvas");
    step(3);
    EXPECT_EQ(Retention::instance.get(), first);
    EXPECT_FALSE(first->canvas);
    EXPECT_EQ(engine_->findObjectsOfType<Retention>().size(), 1u);
    EXPECT_EQ(CurrencyManager::GetCurrencyDetails("coins").quantity, 3);

    engine_->scenes().load("Second");
    step(2);
    ASSERT_TRUE(first->canvas);
    EXPECT_EQ(first->canvas->name(), "Canvas B");
}

TEST_F(RetentionTest, ASwitchedOffServiceStaysAsleepAndSaysSo) {
    launchKit([](KitSettings& k) { k.collectibles.useCollectibles = false; });
    const auto& children = Retention::instance->gameObject().transform().children();
    // Children are addressed by position: index 9 is the one that useCollectibles switches, index
    // 2 is one left on. Changing the order in which the kit creates its children means changing
    // these indexes.
    EXPECT_FALSE(children[9]->activeSelf());
    EXPECT_TRUE(children[2]->activeSelf());
    LogCapture log;
    Collectibles::UnlockAction("anything");
    EXPECT_TRUE(log.contains(LogLevel::Error, "Collectibles is not available in inspector!"));
}

TEST_F(RetentionTest, KitFilesHoldExactlyTheTextAndALineBreak) {
    launch();
    const std::string path = Constants::PURCHASED_CHARACTERS();
    EXPECT_EQ(path, dir_.string() + "/PurchasedCharacters.txt");
    ASSERT_TRUE(writeIdList(path, {"a", "b"}));
    EXPECT_EQ(file("PurchasedCharacters.txt"), "[\"a\",\"b\"]\n");
    EXPECT_EQ(readIdList(path), (std::vector<std::string>{"a", "b"}));

    // A write that stops before the replace (a crash) leaves the old content whole.
    platform::setAtomicWriteInterruptForTesting(true);
    {
        LogCapture quiet;
        EXPECT_FALSE(writeIdList(path, {"c"}));
    }
    // The switch is set through a free function and not on an object of this test, so it has to be
    // put back before the next write is expected to work.
    platform::setAtomicWriteInterruptForTesting(false);
    EXPECT_EQ(file("PurchasedCharacters.txt"), "[\"a\",\"b\"]\n");
}

TEST_F(RetentionTest, SavedIdListsThatAreNotArraysOfStringsAreKeptAside) {
    launch();
    const std::string path = Constants::UNLOCKED_COLLECTIBLES();
    // An object, an array with one number in it, and text that is no JSON. In the second case "a"
    // is dropped as well: one wrong element rejects the whole list. The file is written anew in
    // each round because reading a bad one moves it to the .corrupt name.
    for (const char* text : {"{\"a\":1}", "[\"a\",2]", "not json"}) {
        writeFile("UnlockedCollectibles.txt", text);
        LogCapture log;
        EXPECT_TRUE(readIdList(path).empty()) << text;
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_EQ(file("UnlockedCollectibles.txt.corrupt"), text);
        EXPECT_FALSE(exists("UnlockedCollectibles.txt"));
    }
}

}  // namespace
}  // namespace retention
