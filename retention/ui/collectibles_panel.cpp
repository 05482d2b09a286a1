/*
 * Shows one collectible large, either alone or above a strip that lists them all. start fetches
 * the collectibles, builds the strip once and runs the show step, which onEnable repeats at later
 * openings. newCollectibleUnlocked and selectedCollectibleId must be set before that step, as they
 * decide which card appears and whether the strip is visible. ToggleList and the show step both go
 * through place, which keeps listShown in line with the layout.
 */
#include "retention/ui/collectibles_panel.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/tween.hpp"
#include "retention/collectibles.hpp"
#include "retention/ui/ui_find.hpp"

namespace retention::UI {

using namespace platform;

namespace {
const Vec2 kBigCardAlone{0, 38};
const Vec2 kBigCardWithList{0, 195};
}  // namespace

void Collectibles::start() {
    allCollectibles = retention::Collectibles::GetAllCollectibles();
    buildList();
    showStep();
}

// On an enable that comes before start the list is still empty and the step returns early; start
// then runs it again.
void Collectibles::onEnable() { showStep(); }
void Collectibles::onDisable() { newCollectibleUnlocked = false; }

void Collectibles::ShowCard(const CollectiblePtr& card) {
    // A null card clears the selection but leaves the previous picture, name and badge on screen.
    selectedCard = card;
    if (!card) return;
    if (auto* img = cardImage.get()) img->sprite = card->image;
    if (auto* t = cardName.get()) t->text = card->name;
    if (auto* badge = unlocked.get()) badge->setActive(card->unlocked);
}

void Collectibles::place(bool listVisible, float seconds) {
    const Vec3 scale = listVisible ? Vec3(1) : Vec3(1.2f, 1.2f, 1);
    const Vec2 cardAt = listVisible ? kBigCardWithList : kBigCardAlone;
    const float stripHeight = allCardsPanel ? allCardsPanel->rect().height : 0;
    // Hidden means lowered by the strip's own height: a strip 200 high goes to y = -200.
    const Vec2 stripAt = listVisible ? Vec2(0) : Vec2(0, -stripHeight);
    // Updated before the movement ends, so a second ToggleList during the slide turns it back.
    listShown = listVisible;
    if (seconds <= 0) {
        if (RectTransform* c = cardT.get()) {
            c->transform().setLocalScale(scale);
            c->anchoredPosition = cardAt;
        }
        if (RectTransform* s = allCardsPanel.get()) s->anchoredPosition = stripAt;
        return;
    }
    Tweens& tw = engine().tweens();
    if (RectTransform* c = cardT.get()) {
        tw.scale(c->gameObject().ref(), scale, seconds);
        tw.moveAnchored(cardT, cardAt, seconds);
    }
    if (allCardsPanel) tw.moveAnchored(allCardsPanel, stripAt, seconds);
}

void Collectibles::showStep() {
    if (allCollectibles.empty()) return;
    // The first card is the fallback when no id matches the new unlock; if several match, the last
    // one is shown.
    CollectiblePtr card = allCollectibles.front();
    if (newCollectibleUnlocked)
        for (const auto& c : allCollectibles)
            if (c->id == selectedCollectibleId) card = c;
    ShowCard(card);
    place(!newCollectibleUnlocked, 0);
}

void Collectibles::buildList() {
    GameObject* first = scrollCardTemplate.get();
    if (!first) return;
    // x runs along the strip with gaps of 25. Two cards 100 wide get their middles at 75 and 200,
    // and x ends at 275, which becomes the content width with the right margin included.
    float x = 25;
    Ref<Collectibles> self(this);
    for (size_t i = 0; i < allCollectibles.size(); ++i) {
        const CollectiblePtr card = allCollectibles[i];
        GameObject* item = i == 0 ? first : &engine().instantiate(*first, first->transform().parent());
        if (auto* img = componentOfChild<Image>(*item, 0)) img->sprite = card->image;
        if (auto* t = componentOfChild<Text>(*item, 1)) t->text = card->name;
        if (auto* b = item->getComponent<Button>()) {
            b->onClick.removeAllListeners();
            b->onClick.addListener([self, card] {
                if (Collectibles* p = self.get()) p->ShowCard(card);
            });
        }
        item->transform().setLocalScale(first->transform().localScale());
        if (auto* r = item->getComponent<RectTransform>()) {
            const float half = r->rect().width / 2;
            x += half;
            r->anchoredPosition = Vec2(x, 0);
            x += 25 + half;
        }
    }
    if (RectTransform* content = scrollContent.get())
        content->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, x);
}

void Collectibles::ToggleList() { place(!listShown, 0.3f); }

// The object and its built strip stay for the next opening; switching it off leads to onDisable,
// which drops the unlock flag.
void Collectibles::Close() { gameObject().setActive(false); }

}  // namespace retention::UI
