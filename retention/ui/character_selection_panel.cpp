/*
 * Builds a row of character cards and scrolls it by moving the panel that holds them. RenderUI
 * fills one Card slot per character and gives each button a click handler that goes to the
 * character service, while Previous and Next step selectedIndex and slide the panel. Card i lies i
 * screen widths to the right of the first, so the panel shows it at minus i screen widths.
 * onEnable uses the same rule to jump to the equipped character.
 */
#include "retention/ui/character_selection_panel.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/tween.hpp"
#include "retention/character_selection.hpp"
#include "retention/currency_manager.hpp"
#include "retention/toast.hpp"
#include "retention/ui/ui_find.hpp"

namespace retention::UI {

using namespace platform;
using Service = retention::CharacterSelection;

namespace {
float screenWidth() { return float(platform::engine().screen().width); }
}

void CharacterSelection::onEnable() {
    if (!Service::instance) return;
    CharacterPtr equipped = Service::GetEquippedCharacter();
    if (!equipped) return;
    // The character's index is used as a card position, so it must match the character's place in
    // the list from GetAllCharacters. With 1080 pixels of width, index 2 puts the panel at x =
    // -2160.
    selectedIndex = equipped->index;
    if (RectTransform* p = charactersPanel.get())
        p->anchoredPosition.x = -screenWidth() * float(selectedIndex);
}

void CharacterSelection::start() { RenderUI(); }

void CharacterSelection::RenderUI() {
    const std::vector<CharacterPtr> characters = Service::GetAllCharacters();
    // Sized before the loop, since the loop writes to ui[i] and Next takes its upper limit from
    // this size.
    ui.assign(characters.size(), Card{});
    if (characters.empty()) {
        logWarning("No characters entered!");
        return;
    }
    GameObject* first = singlePanelTemplate.get();
    if (!first) return;
    auto* firstRect = first->getComponent<RectTransform>();
    Ref<CharacterSelection> self(this);
    for (size_t i = 0; i < characters.size(); ++i) {
        const CharacterPtr character = characters[i];
        // The first character uses the template object itself; only later ones get a copy, placed
        // relative to it.
        GameObject* card = first;
        if (i > 0) {
            card = &engine().instantiate(*first, first->transform().parent());
            if (auto* r = card->getComponent<RectTransform>(); r && firstRect)
                r->anchoredPosition = firstRect->anchoredPosition + Vec2(float(i) * screenWidth(), 0);
            card->transform().setLocalScale(first->transform().localScale());
        }
        Card& c = ui[i];
        // The card's child order is fixed: 0 picture, 1 currency picture, 2 price, 3 name.
        // Reordering the children in the template leaves these references empty or wrong.
        c.charatcerImage = Ref<Image>(componentOfChild<Image>(*card, 0));
        c.currencyImage = Ref<Image>(componentOfChild<Image>(*card, 1));
        c.characterAmount = Ref<Text>(componentOfChild<Text>(*card, 2));
        c.name = Ref<Text>(componentOfChild<Text>(*card, 3));
        c.buyCharacter = Ref<Button>(card->getComponent<Button>());
        const bool unlocked = character->unlocked;
        // Set in both directions because copies are made after card 0 has been filled in: if its
        // character is unlocked, a copy would otherwise start with its price hidden.
        if (auto* img = c.currencyImage.get()) img->gameObject().setActive(!unlocked);
        if (auto* t = c.characterAmount.get()) t->gameObject().setActive(!unlocked);
        const IGCurrency price = CurrencyManager::GetCurrencyDetails(character->currencyId);
        if (price.iap) logWarning("Can't buy character with IAP!");
        if (auto* t = c.name.get()) t->text = character->name;
        if (auto* img = c.charatcerImage.get()) img->sprite = character->characterImage;
        if (auto* img = c.currencyImage.get()) img->sprite = price.singleImage;
        if (auto* t = c.characterAmount.get()) t->text = std::to_string(character->characterAmount);
        Button* button = c.buyCharacter.get();
        if (!button) continue;
        button->onClick.removeAllListeners();
        // The handler keeps the position and not a reference to the Card, because RenderUI
        // reassigns ui.
        const size_t index = i;
        button->onClick.addListener([self, character, index] {
            // Read at click time through the shared character record, so a button that first
            // bought the character equips it once the record says unlocked.
            if (character->unlocked) {
                Service::EquipCharacter(character->characterId);
                return;
            }
            Service::BuyCharacter(character->characterId, [self, character, index](bool ok, const std::string& message) {
                if (!ok) {
                    Toast::Show(message, 1.5f);
                    return;
                }
                // The panel may be gone when the purchase answers; then only the picture updates
                // are skipped and the character is still equipped.
                if (CharacterSelection* panel = self.get(); panel && index < panel->ui.size()) {
                    if (auto* img = panel->ui[index].currencyImage.get()) img->gameObject().setActive(false);
                    if (auto* t = panel->ui[index].characterAmount.get()) t->gameObject().setActive(false);
                }
                Service::EquipCharacter(character->characterId);
            });
        });
    }
}

void CharacterSelection::slideTo(int index) {
    if (!charactersPanel) return;
    engine().tweens().moveAnchoredX(charactersPanel, -screenWidth() * float(index), 0.3f);
}

void CharacterSelection::Previous() {
    if (selectedIndex > 0) slideTo(--selectedIndex);
}

void CharacterSelection::Next() {
    // The cast to int matters for an empty list: 0 - 1 gives -1 and the test fails, where the
    // unsigned size would wrap to a huge number. With three cards the index stops at 2.
    if (selectedIndex < int(ui.size()) - 1) slideTo(++selectedIndex);
}

}  // namespace retention::UI
