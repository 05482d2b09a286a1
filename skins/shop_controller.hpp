#pragma once
// The skin shop screen: one button per catalogue skin in a two-row scrolling strip (unlocked
// skins show a small textured sphere, locked ones a dark face), a spinning preview ball of the
// selected skin, and the gem balance. Skins are chosen here, not bought.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/sequence.hpp"
#include "platform/rendering/sprite.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "skins/model_data.hpp"

namespace skins {

class ShopController : public platform::Behaviour<ShopController> {
public:
    // Scene values.
    // Button + picture + rectangle; child 0 holds the sphere; a child 1, if there is one (a
    // price label), shows only on locked skins.
    platform::Ref<platform::GameObject> modelButtonTemplate;
    platform::Ref<platform::RectTransform> scrollingPanel;    // content panel of the scroll view
    platform::Ref<platform::Text> numberOfGemsText;
    std::shared_ptr<const platform::Sprite> darkLockedButton;   // face of a locked skin's button
    std::shared_ptr<const platform::Sprite> lightLockedButton;  // its pressed face
    // Created by the code.
    platform::Ref<platform::GameObject> selectedModelBall;
    bool rotatingFast = false;
    std::vector<ModelDataPtr> models;  // the catalogue's models, taken on the first frame

    // Takes the catalogue, builds the buttons, shows the gem balance and the preview ball.
    void start() override;
    // Spins the preview ball.
    void update() override;

    // Lays out one button per skin under scrollingPanel (two rows, column by column).
    void createModelsButtons();
    // Replaces the preview ball with one wearing the selected skin and starts the fast spin.
    void changeSelectedModel();
    // rotatingFast for 0.5 s of game time.
    platform::Sequence rotateFast();
    // 180 degrees per second about world up while rotatingFast, else 45.
    void rotateSelectedBall();

    // Bound to each skin button: selects an unlocked skin (saved by the catalogue); locked: nothing.
    void onModelButtonClicked(std::string modelName);
    // Bound in the scene: back to "GamePlay".
    void onBackButtonClicked();
};

}  // namespace skins
