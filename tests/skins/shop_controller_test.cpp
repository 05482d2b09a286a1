/*
 * Runs the skin shop in a real engine over a catalogue saved in a temporary directory. A test
 * first adds the catalogue, then opens the shop, whose buttons and preview ball are built from it
 * during a frame step. After that it presses buttons by skin name, steps frames and checks the
 * layout, the selection, the ball's spin and the file on disk. The catalogue is reached through a
 * static instance, so the fixture clears it around each test. The last test needs no engine and
 * checks the built-in textures and sprites.
 */
#include "skins/shop_controller.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/storage/data_files.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "skins/models_controller.hpp"
#include "skins/skin_textures.hpp"

namespace skins {
namespace {

namespace fs = std::filesystem;
using platform::GameObject;
using platform::Vec3;

// The frame counts in the spin tests rest on this step: 30 frames make half a second.
constexpr float kFrame = 1.0f / 60.0f;
// The gap is a third of the button width, 90 / 3 = 30, and a column is the button plus one gap, 90
// + 30 = 120.
constexpr float kButtonWidth = 90.0f;  // b = 30, one column = 120
constexpr float kPanelHeight = 400.0f;  // rows at +-100

// Tells whether the file was replaced, even by identical bytes, because a save is expected to
// leave a new file under the same name. A file that can't be read by stat gives 0.
ino_t inodeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// An object without a MeshRenderer gives null, so a comparison with a real texture fails instead
// of crashing.
std::shared_ptr<const platform::Texture> textureOf(const GameObject& object) {
    auto* renderer = object.getComponent<platform::MeshRenderer>();
    return renderer ? renderer->material.getTexture("_MainTex") : nullptr;
}

// Degrees turned between two rotations.
float degreesBetween(platform::Quat from, platform::Quat to) {
    // The product is the turn that carries the first rotation to the second. Its angle does not
    // tell the direction, so these tests check the speed of a spin and not which way it goes.
    return glm::degrees(glm::angle(glm::normalize(to * glm::inverse(from))));
}

// A shop scene over a saved catalogue: canvas, scroll content panel, a button template whose
// first child holds the preview sphere (scaled 2, so keeping the sphere's world size matters).
class ShopControllerTest : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for the tests within one process.
        dir_ = fs::temp_directory_path() /
               ("cubehop-shop-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // An earlier process with the same id may have left a directory behind, and its saved
        // catalogue would be loaded as this test's.
        fs::remove_all(dir_);
        ModelsController::instance.reset();
        engine_ = std::make_unique<platform::Engine>(platform::EngineConfig{dir_});
    }
    void TearDown() override {
        // The engine goes before its directory, so nothing in it can still use the files when they
        // are deleted. The error code overload keeps a failed delete from throwing out of the
        // teardown.
        engine_.reset();
        ModelsController::instance.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The catalogue with the first `count` built-in skins, those in `unlocked` owned too.
    ModelsController& addCatalogue(size_t count, const std::vector<size_t>& unlocked = {}) {
        auto& catalogue = engine_->createObject("Models Controller").addComponent<ModelsController>();
        std::vector<ModelSkinInfo> all = builtInModelSkins();
        // The skin list must be in place before the step below, which turns it into the models.
        // The count may not exceed the number of built-in skins.
        catalogue.modelsInfo.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
        engine_->step(kFrame);
        // The models exist only after the step, so ownership is set here and then saved to the
        // file. An index must be below the count.
        for (size_t k : unlocked) catalogue.models[k]->unlocked = true;
        catalogue.save();
        return catalogue;
    }

    // Call this after addCatalogue. The shop's references are all set before the closing step,
    // because that step runs the shop's first frame and builds the buttons from them.
    ShopController& openShop() {
        GameObject& canvas = platform::createCanvas(*engine_, "Canvas");
        panel_ = &platform::createUiObject(*engine_, "Content", canvas, {0, 0}, {10, kPanelHeight});
        GameObject& buttonTemplate = engine_->createTemplate("Model Button");
        auto& rect = buttonTemplate.addComponent<platform::RectTransform>();
        rect.sizeDelta = {kButtonWidth, kButtonWidth};
        // This offset and the half scale below must not carry over to the built buttons: the
        // layout test expects computed positions and a scale of one.
        rect.anchoredPosition = {7, 7};
        buttonTemplate.transform().setLocalScale(Vec3(0.5f));
        auto& image = buttonTemplate.addComponent<platform::Image>();
        auto& templateButton = buttonTemplate.addComponent<platform::Button>();
        templateButton.targetGraphic = &image;
        templateButton.transition = platform::Button::Transition::SpriteSwap;
        engine_->createObject("Holder", &buttonTemplate).transform().setLocalScale(Vec3(2.0f));

        auto& labelObject = platform::createUiObject(*engine_, "Gems", canvas, {0, 0}, {100, 40});
        auto& label = platform::addText(labelObject, "?");
        auto& shop = engine_->createObject("Shop").addComponent<ShopController>();
        shop.modelButtonTemplate = &buttonTemplate;
        shop.scrollingPanel = panel_->getComponent<platform::RectTransform>();
        shop.numberOfGemsText = &label;
        shop.darkLockedButton = darkLockedButtonSprite();
        shop.lightLockedButton = lightLockedButtonSprite();
        engine_->step(kFrame);
        return shop;
    }

    // Gives null when no such button exists, while tap dereferences the result, so tap needs a
    // skin that is in the catalogue.
    GameObject* button(const std::string& skin) const { return engine_->find(skin + " Button"); }
    void tap(const std::string& skin) const { button(skin)->getComponent<platform::Button>()->press(); }
    fs::path file() const { return dir_ / "modelsInfo.dat"; }

    fs::path dir_;
    std::unique_ptr<platform::Engine> engine_;
    GameObject* panel_ = nullptr;
};

TEST_F(ShopControllerTest, FiveSkinsFillThreeColumnsOfTwoRows) {
    ModelsController& catalogue = addCatalogue(5, {2});
    // The shop fills its gem label as it opens, so the stored count has to be set first.
    engine_->prefs().setInt("NumberOfPickUps", 42);
    ShopController& shop = openShop();

    EXPECT_EQ(shop.models, catalogue.models);
    // Five skins at two to a column need three columns, the last one half full. With the leading
    // gap that makes 30 + 3 * 120 = 390.
    EXPECT_FLOAT_EQ(panel_->getComponent<platform::RectTransform>()->rect().width, 30.0f + 3 * 120.0f);
    EXPECT_FLOAT_EQ(panel_->getComponent<platform::RectTransform>()->rect().height, kPanelHeight);
    EXPECT_EQ(shop.numberOfGemsText->text, "42");

    const std::vector<std::string> names = skinTextureNames();
    // Columns fill from top to bottom before the next one starts: skins 0 and 1 share x = 30,
    // skins 2 and 3 share 30 + 120 = 150, and skin 4 stands alone at 270. Even indices take the
    // upper row.
    const float expectedX[] = {30, 30, 150, 150, 270};
    const float expectedY[] = {100, -100, 100, -100, 100};
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(names[k]);
        GameObject* b = button(names[k]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->transform().parent(), panel_);
        EXPECT_EQ(b->transform().localScale(), Vec3(1.0f));
        auto* rect = b->getComponent<platform::RectTransform>();
        EXPECT_FLOAT_EQ(rect->anchoredPosition.x, expectedX[k]);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.y, expectedY[k]);

        auto* clickable = b->getComponent<platform::Button>();
        GameObject* sphere = engine_->find(names[k] + " Model");
        // Skins 0 and 2 take this branch. The test asked just for 2, as the first skin is owned
        // from the start.
        if (catalogue.models[k]->unlocked) {
            ASSERT_NE(sphere, nullptr);
            EXPECT_EQ(sphere->transform().parent(), b->transform().child(0));
            // The holder doubles the scale of its children, so the sphere's local scale has to
            // make up for that to stay at 10 in the world.
            EXPECT_NEAR(sphere->transform().lossyScale().x, 10.0f, 1e-4f);
            EXPECT_NEAR(sphere->transform().lossyScale().y, 10.0f, 1e-4f);
            EXPECT_EQ(sphere->transform().localPosition(), Vec3(0.0f));
            EXPECT_EQ(sphere->transform().localRotation(), platform::kIdentityRotation);
            EXPECT_EQ(textureOf(*sphere), skinTexture(names[k]));
            EXPECT_NE(clickable->targetGraphic->sprite, shop.darkLockedButton);
        } else {
            EXPECT_EQ(sphere, nullptr);
            EXPECT_EQ(clickable->targetGraphic->sprite, shop.darkLockedButton);
            EXPECT_EQ(clickable->transition, platform::Button::Transition::SpriteSwap);
            EXPECT_EQ(clickable->spriteState.pressedSprite, shop.lightLockedButton);
            // The remaining states stay empty, so a locked button changes its picture when pressed
            // and in no other state.
            EXPECT_EQ(clickable->spriteState.highlightedSprite, nullptr);
            EXPECT_EQ(clickable->spriteState.selectedSprite, nullptr);
            EXPECT_EQ(clickable->spriteState.disabledSprite, nullptr);
        }
    }

    GameObject* ball = shop.selectedModelBall.get();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->name(), "Selected Model Ball");
    EXPECT_NEAR(ball->transform().position().y, 5.1f, 1e-5f);
    EXPECT_EQ(ball->transform().localScale(), Vec3(0.8f, 0.75f, 0.8f));
    EXPECT_EQ(textureOf(*ball), skinTexture("Classic"));
}

TEST_F(ShopControllerTest, OneSkinGivesOneColumn) {
    addCatalogue(1);
    ShopController& shop = openShop();
    // One skin still takes a whole column: 30 + 120 = 150, which equals 90 + 2 * 90 / 3.
    EXPECT_FLOAT_EQ(shop.scrollingPanel->rect().width, kButtonWidth + 2 * kButtonWidth / 3);
    auto* rect = button("Classic")->getComponent<platform::RectTransform>();
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 30.0f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 100.0f);
}

TEST_F(ShopControllerTest, PreviewSpinsFastForHalfASecondThenSlowly) {
    addCatalogue(2);
    ShopController& shop = openShop();
    platform::Transform& ball = shop.selectedModelBall->transform();
    // Opening the shop starts a fast spin by itself, without a tap.
    EXPECT_TRUE(shop.rotatingFast);

    platform::Quat before = ball.rotation();
    engine_->step(kFrame);
    // One frame at 180 degrees per second turns the ball 3 degrees; the slow rate checked further
    // down gives 0.75.
    EXPECT_NEAR(degreesBetween(before, ball.rotation()), 180.0f * kFrame, 1e-2f);
    EXPECT_NEAR(ball.position().y, 5.1f, 1e-5f);  // turns in place about world up

    // With the frame measured above this makes 31, one more than half a second, so rounding in the
    // summed frame times can't leave the fast spin running.
    for (int i = 0; i < 30; ++i) engine_->step(kFrame);
    EXPECT_FALSE(shop.rotatingFast);
    before = ball.rotation();
    engine_->step(kFrame);
    EXPECT_NEAR(degreesBetween(before, ball.rotation()), 45.0f * kFrame, 1e-2f);
}

TEST_F(ShopControllerTest, TappingALockedSkinChangesNothing) {
    ModelsController& catalogue = addCatalogue(3);
    ShopController& shop = openShop();
    const platform::Ref<GameObject> ball = shop.selectedModelBall;
    const auto bytes = platform::readFileBytes(file());
    // Equal bytes alone would not reveal a save that wrote the same content again, so the inode is
    // kept as well.
    const ino_t inode = inodeOf(file());

    // This is skin 1, which stays locked because addCatalogue was given no indices to unlock.
    tap("Candy Stripes");
    engine_->step(kFrame);

    EXPECT_EQ(catalogue.selectedModel, catalogue.models[0]);
    EXPECT_EQ(shop.selectedModelBall, ball);
    // The reference turns false once its object is destroyed, so this shows that the old ball is
    // alive and was not rebuilt.
    EXPECT_TRUE(ball);
    EXPECT_EQ(inodeOf(file()), inode);
    EXPECT_EQ(platform::readFileBytes(file()), bytes);
}

TEST_F(ShopControllerTest, TappingAnUnlockedSkinSelectsItAndRebuildsThePreview) {
    ModelsController& catalogue = addCatalogue(3, {2});
    ShopController& shop = openShop();
    // Forty frames are two thirds of a second, enough to finish the opening spin. A true flag
    // later on must then come from the tap.
    for (int i = 0; i < 40; ++i) engine_->step(kFrame);
    ASSERT_FALSE(shop.rotatingFast);

    // The selected skin again: a new preview, a fresh fast spin, the same bytes rewritten.
    const platform::Ref<GameObject> firstBall = shop.selectedModelBall;
    const auto bytes = platform::readFileBytes(file());
    const ino_t inode = inodeOf(file());
    tap("Classic");
    // Checked before any step: the press itself sets the flag and replaces the ball.
    EXPECT_TRUE(shop.rotatingFast);
    EXPECT_NE(shop.selectedModelBall, firstBall);
    engine_->step(kFrame);
    // The old ball is checked after a frame, which gives the engine time to carry out its removal.
    EXPECT_FALSE(firstBall);
    EXPECT_TRUE(shop.selectedModelBall);
    // Selecting the same skin again still saves: the file is a new one although its content has
    // not changed.
    EXPECT_NE(inodeOf(file()), inode);
    EXPECT_EQ(platform::readFileBytes(file()), bytes);

    tap("Polka Dots");
    EXPECT_EQ(catalogue.selectedModel, catalogue.models[2]);
    EXPECT_EQ(textureOf(*shop.selectedModelBall), skinTexture("Polka Dots"));
    // The selection is part of the saved data, so choosing another skin has to change the bytes.
    EXPECT_NE(platform::readFileBytes(file()), bytes);
}

// Each tap starts its own fast spin; none replaces another, so the first to finish ends it.
TEST_F(ShopControllerTest, TwoQuickTapsEndTheFastSpinHalfASecondAfterTheFirst) {
    addCatalogue(2);
    ShopController& shop = openShop();
    for (int i = 0; i < 40; ++i) engine_->step(kFrame);
    ASSERT_FALSE(shop.rotatingFast);

    tap("Classic");
    // Fifteen frames are a quarter of a second, so the second tap comes halfway through the first
    // spin.
    for (int i = 0; i < 15; ++i) engine_->step(kFrame);
    tap("Classic");
    EXPECT_TRUE(shop.rotatingFast);
    // The second spin is only 16 frames old by the end, about 0.27 seconds, so its own timer can't
    // be what clears the flag.
    for (int i = 0; i < 16; ++i) engine_->step(kFrame);  // 31 frames after the first tap
    EXPECT_FALSE(shop.rotatingFast);
    // Two spins overlapped on the preview, and the ball must still turn in place without drifting
    // off the axis.
    EXPECT_NEAR(shop.selectedModelBall->transform().position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(shop.selectedModelBall->transform().position().z, 0.0f, 1e-6f);
}

TEST_F(ShopControllerTest, BackButtonLoadsGamePlayAndTheCatalogueStays) {
    ModelsController& catalogue = addCatalogue(2);
    // The target scene has to be registered under this name before the button can load it; it
    // needs no content.
    engine_->scenes().add("GamePlay", [](platform::Engine&) {});
    ShopController& shop = openShop();
    shop.onBackButtonClicked();
    engine_->step(kFrame);
    EXPECT_EQ(engine_->scenes().activeName(), "GamePlay");
    // The address is compared, so the catalogue must be the same object after the scene change and
    // not a reloaded one.
    EXPECT_EQ(ModelsController::instance.get(), &catalogue);
}

TEST(SkinTexturesTest, BuiltInDesignsAreNamedDistinctAndShared) {
    const std::vector<std::string>& names = skinTextureNames();
    ASSERT_GE(names.size(), 8u);
    // A set drops equal pixel data, so its size matches the number of names only if no two designs
    // look the same.
    std::set<std::vector<uint8_t>> pictures;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto texture = skinTexture(name);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->name, name);
        EXPECT_EQ(texture->width, kSkinTextureWidth);
        EXPECT_EQ(texture->height, kSkinTextureHeight);
        EXPECT_EQ(texture->rgba.size(), static_cast<size_t>(kSkinTextureWidth * kSkinTextureHeight * 4));
        // A second request must return the same object, so equal skins share one texture and can
        // be compared by pointer.
        EXPECT_EQ(skinTexture(name), texture);
        pictures.insert(texture->rgba);
    }
    EXPECT_EQ(pictures.size(), names.size());
    {
        // The capture covers this block alone, so the count of one belongs to the unknown name.
        platform::LogCapture logs;
        EXPECT_EQ(skinTexture("No Such Skin"), nullptr);
        EXPECT_EQ(logs.count(platform::LogLevel::Warning), 1u);
    }
    ASSERT_EQ(builtInModelSkins().size(), names.size());
    EXPECT_EQ(builtInModelSkins()[3].modelTexture, skinTexture(names[3]));

    auto dark = darkLockedButtonSprite();
    auto light = lightLockedButtonSprite();
    ASSERT_TRUE(dark && dark->texture && light && light->texture);
    EXPECT_EQ(dark->name, "Locked Button Dark");
    EXPECT_EQ(light->name, "Locked Button Light");
    EXPECT_NE(dark->texture->rgba, light->texture->rgba);
    EXPECT_EQ(darkLockedButtonSprite(), dark);
}

}  // namespace
}  // namespace skins
