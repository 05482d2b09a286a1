#pragma once
// The collectibles panel: one big card and a scrolling strip that lists every card.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "retention/settings.hpp"

namespace retention::UI {

class Collectibles : public platform::Behaviour<Collectibles> {
public:
    platform::Ref<platform::Image> cardImage;
    platform::Ref<platform::RectTransform> cardT;
    platform::Ref<platform::GameObject> unlocked;  // badge on the big card
    platform::Ref<platform::Text> cardName;
    platform::Ref<platform::RectTransform> allCardsPanel;
    platform::Ref<platform::RectTransform> scrollContent;
    platform::Ref<platform::GameObject> scrollCardTemplate;
    std::vector<CollectiblePtr> allCollectibles;
    CollectiblePtr selectedCard;
    std::string selectedCollectibleId;
    bool newCollectibleUnlocked = false;
    bool listShown = false;

    void start() override;
    void onEnable() override;   // the show step
    void onDisable() override;  // forgets the new unlock

    void ToggleList();
    void Close();
    void ShowCard(const CollectiblePtr& card);

private:
    void showStep();
    void buildList();
    void place(bool listVisible, float seconds);
};

}  // namespace retention::UI
