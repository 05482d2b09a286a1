#pragma once
// The character panel: one full-screen-wide card per character side by side, scrolled card by
// card; each card's button buys its character or equips it.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace retention::UI {

class CharacterSelection : public platform::Behaviour<CharacterSelection> {
public:
    struct Card {
        platform::Ref<platform::Image> charatcerImage;
        platform::Ref<platform::Image> currencyImage;
        platform::Ref<platform::Text> characterAmount;
        platform::Ref<platform::Button> buyCharacter;
        platform::Ref<platform::Text> name;
    };

    platform::Ref<platform::GameObject> singlePanelTemplate;  // card 0, already in the panel
    platform::Ref<platform::RectTransform> charactersPanel;   // holds the cards; scrolled
    std::vector<Card> ui;
    int selectedIndex = 0;

    void onEnable() override;  // scrolls to the equipped character
    void start() override;     // RenderUI

    void RenderUI();
    void Previous();
    void Next();

private:
    void slideTo(int index);
};

}  // namespace retention::UI
