/*
 * Runs the shop screen from the shared ModelsController, which holds the skins and the current
 * selection. start() takes the models first, because the button layout is sized from them, and
 * then builds the buttons and the preview ball. A click goes by skin name to the catalogue, which
 * changes the selection, and the ball is then rebuilt from it. The ball and the rotatingFast flag
 * link that rebuild to update(), which turns whatever ball exists at a speed picked by the flag.
 * Missing scene objects mostly lead to a warning or a skipped step.
 */
#include "skins/shop_controller.hpp"

#include <cstddef>
#include <utility>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/rendering/primitives.hpp"
#include "platform/core/scenes.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "skins/models_controller.hpp"

namespace skins {

namespace {

constexpr float kSlowSpinDegreesPerSecond = 45.0f;
constexpr float kFastSpinDegreesPerSecond = 180.0f;
constexpr float kFastSpinSeconds = 0.5f;
const platform::Vec3 kPreviewPosition{0.0f, 5.1f, 0.0f};
const platform::Vec3 kPreviewScale{0.8f, 0.75f, 0.8f};  // slightly flattened
constexpr float kButtonSphereScale = 10.0f;

// Does nothing for an object without a mesh renderer.
void setMainTexture(platform::GameObject& object, std::shared_ptr<const platform::Texture> texture) {
    if (auto* renderer = object.getComponent<platform::MeshRenderer>())
        renderer->material.setTexture(platform::Material::kMainTex, std::move(texture));
}

}  // namespace

void ShopController::start() {
    if (ModelsController* catalogue = ModelsController::instance.get()) {
        models = catalogue->models;
    } else {
        platform::logWarning("Skin shop: there is no skin catalogue; the shop stays empty");
        // With an empty list the later steps still run: the gem balance is shown, while
        // createModelsButtons and changeSelectedModel return early for lack of a catalogue.
        models.clear();
    }
    createModelsButtons();
    // The label is optional, and a balance that was never stored shows as 0.
    if (platform::Text* label = numberOfGemsText.get())
        label->text = std::to_string(engine().prefs().getInt("NumberOfPickUps", 0));
    changeSelectedModel();
}

void ShopController::update() { rotateSelectedBall(); }

void ShopController::createModelsButtons() {
    ModelsController* catalogue = ModelsController::instance.get();
    platform::GameObject* buttonTemplate = modelButtonTemplate.get();
    platform::RectTransform* panel = scrollingPanel.get();
    // A missing template also yields a null rectangle, so the test below covers both cases.
    platform::RectTransform* templateRect = buttonTemplate ? buttonTemplate->getComponent<platform::RectTransform>() : nullptr;
    if (!catalogue || !templateRect || !panel) {
        platform::logWarning("Skin shop: the catalogue, the button template's rectangle or the scrolling panel is "
                             "missing; no skin buttons");
        return;
    }

    const size_t n = models.size();
    // Rounds up so that an odd last skin gets a column: 5 skins need 3. With a button width of 150
    // the gap is 50, the panel becomes 50 + 200 * 3 = 650 wide, and the columns sit at x = 50, 250
    // and 450.
    const size_t columns = (n + 1) / 2;  // two rows
    const float w = templateRect->rect().width;
    const float b = w / 3.0f;
    panel->setSizeWithCurrentAnchors(platform::RectTransform::Axis::Horizontal,
                                     b + (b + w) * static_cast<float>(columns));
    const float h = panel->rect().height;

    for (size_t k = 0; k < n; ++k) {
        // Names and textures come from the configured list at the catalogue's index.
        const ModelSkinInfo* info = catalogue->modelInfoAt(static_cast<int32_t>(k));
        // Positions come from k, so a skipped entry leaves its slot blank and the other buttons
        // stay where they are.
        if (!info) continue;
        const std::string name = info->modelName;

        platform::GameObject& button = engine().instantiate(*buttonTemplate, &panel->gameObject());
        button.setName(name + " Button");
        button.transform().setLocalScale(platform::Vec3(1.0f));
        const float column = static_cast<float>(k / 2);
        // The factor is a share of the panel height: with a height of 400 the rows lie at 100 and
        // -100. Skins 0 and 1 share column 0, skins 2 and 3 column 1.
        const float row = k % 2 == 0 ? 0.25f : -0.25f;  // even k upper row, odd k lower row
        if (auto* rect = button.getComponent<platform::RectTransform>())
            rect->anchoredPosition = platform::Vec2(b + column * (b + w), h * row);

        auto* clickable = button.getComponent<platform::Button>();
        if (clickable) {
            // The listener holds a Ref and its own copy of the name, because it runs long after
            // this loop; the Ref is tested at each click.
            clickable->onClick.addListener([shop = platform::Ref<ShopController>(this), name] {
                if (ShopController* s = shop.get()) s->onModelButtonClicked(name);
            });
        }

        // A null model counts as locked. The index k must mean the same skin here and in
        // modelInfoAt, or a button would show another skin's state.
        const bool locked = !models[k] || !models[k]->unlocked;
        if (platform::GameObject* caption = button.transform().child(1)) caption->setActive(locked);
        if (locked) {
            // The graphic the button itself drives is preferred; the image on the button object is
            // the fallback.
            platform::Image* picture = clickable && clickable->targetGraphic ? clickable->targetGraphic.get()
                                                                             : button.getComponent<platform::Image>();
            if (picture) picture->sprite = darkLockedButton;
            if (clickable) {
                // Clears the state sprites copied from the template, leaving the pressed face as
                // the only one set.
                clickable->spriteState = {};
                clickable->spriteState.pressedSprite = lightLockedButton;
            }
            continue;
        }

        platform::GameObject& sphere =
            platform::createPrimitive(engine(), platform::PrimitiveType::Sphere, name + " Model");
        // Scaled before it is parented, so the 10 is not multiplied by the holder's scale.
        // Position and rotation are set after setParent because they are relative to the holder.
        sphere.transform().setLocalScale(platform::Vec3(kButtonSphereScale));
        platform::GameObject* holder = button.transform().child(0);
        if (!holder) {
            platform::logWarning("Skin shop: \"" + button.name() + "\" has no child for its preview; using the button");
            holder = &button;
        }
        sphere.transform().setParent(holder, true);  // keeps its world size
        sphere.transform().setLocalPosition(platform::Vec3(0.0f));
        sphere.transform().setLocalRotation(platform::kIdentityRotation);
        setMainTexture(sphere, info->modelTexture);
    }
}

void ShopController::changeSelectedModel() {
    if (platform::GameObject* old = selectedModelBall.get()) engine().destroy(old);
    // Emptied before the early returns below, so without a selection there is no ball and
    // rotateSelectedBall has nothing to turn.
    selectedModelBall.reset();
    ModelsController* catalogue = ModelsController::instance.get();
    if (!catalogue) return;  // start() already said so
    if (!catalogue->selectedModel) {
        platform::logWarning("Skin shop: no selected skin to show");
        return;
    }

    platform::GameObject& ball =
        platform::createPrimitive(engine(), platform::PrimitiveType::Sphere, "Selected Model Ball");
    ball.transform().setPosition(kPreviewPosition);
    ball.transform().setRotation(platform::kIdentityRotation);
    ball.transform().setLocalScale(kPreviewScale);
    setMainTexture(ball, catalogue->selectedModelTexture());
    selectedModelBall = ball;
    startSequence(rotateFast(), "rotateFast");
}

platform::Sequence ShopController::rotateFast() {
    // The sequence pauses at co_await while frames go on, and update() sees the flag set. Half a
    // second at 180 degrees per second is a quarter turn; at the slow speed a full turn takes 8
    // seconds.
    rotatingFast = true;
    co_await platform::WaitSeconds{kFastSpinSeconds};
    rotatingFast = false;
}

void ShopController::rotateSelectedBall() {
    platform::GameObject* ball = selectedModelBall.get();
    if (!ball) return;
    const float speed = rotatingFast ? kFastSpinDegreesPerSecond : kSlowSpinDegreesPerSecond;
    // Scaling by the frame time keeps the speed independent of the frame rate: 45 degrees per
    // second over a 0.02 s frame is 0.9 degrees.
    ball->transform().rotate(platform::Vec3(0.0f, 1.0f, 0.0f), speed * engine().time().deltaTime,
                             platform::Space::World);
}

void ShopController::onModelButtonClicked(std::string modelName) {
    ModelsController* catalogue = ModelsController::instance.get();
    if (!catalogue) return;
    const ModelDataPtr model = catalogue->getModelDataWithName(modelName);
    // The state is read at click time, whereas the button's face was chosen when the button was
    // built.
    if (!model->unlocked) return;
    // Must come before the call below, which reads the new selection from the catalogue. Clicking
    // the skin already selected also rebuilds the ball and starts the fast spin.
    catalogue->changeSelectedModel(model);
    changeSelectedModel();
}

void ShopController::onBackButtonClicked() { engine().scenes().load("GamePlay"); }

}  // namespace skins
