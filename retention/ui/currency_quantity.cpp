/*
 * Keeps one currency's picture and amount on screen in step with CurrencyManager. start() finds
 * the two children, draws the first state and subscribes. From then on a change notice goes to
 * Refresh(), which reads the currency from the manager again and uses the notice just to decide
 * whether the label pulses.
 */
#include "retention/ui/currency_quantity.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/tween.hpp"
#include "retention/currency_manager.hpp"
#include "retention/ui/ui_find.hpp"

namespace retention {

using namespace platform;

void CurrencyQuantity::start() {
    if (GameObject* g = UI::childNamed(gameObject(), "Image")) currencyImage = Ref<Image>(g->getComponent<Image>());
    if (GameObject* g = UI::childNamed(gameObject(), "Quantity")) {
        currencyQuantityText = Ref<Text>(g->getComponent<Text>());
        currencyQuantityRect = Ref<RectTransform>(g->getComponent<RectTransform>());
    }
    Refresh({CurrencyManager::GetCurrencyDetails(currencyId)});
    // The listener holds a Ref and tests it on each call, so a notice that comes after the counter
    // is gone does nothing.
    Ref<CurrencyQuantity> self(this);
    CurrencyManager::AddOnCurrenciesChangeListener([self](const std::vector<IGCurrency>& changed) {
        if (CurrencyQuantity* q = self.get()) q->Refresh(changed);
    });
}

void CurrencyQuantity::Refresh(const std::vector<IGCurrency>& changed) {
    const IGCurrency live = CurrencyManager::GetCurrencyDetails(currencyId);
    if (auto* img = currencyImage.get()) img->sprite = live.singleImage;
    if (auto* t = currencyQuantityText.get()) t->text = std::to_string(live.quantity);
    for (const IGCurrency& c : changed) {
        if (c.id != currencyId) continue;
        if (RectTransform* r = currencyQuantityRect.get()) {
            Ref<GameObject> label = r->gameObject().ref();
            // Tweens still running on the label are cancelled first; otherwise two quick changes
            // would leave two scale tweens pulling at it.
            engine().tweens().cancelAll(label.id());
            engine().tweens().scale(label, Vec3(1.3f), 0.15f).setEase(Ease::InBounce).setOnComplete([label] {
                platform::engine().tweens().scale(label, Vec3(1), 0.15f).setEase(Ease::OutBounce);
            });
        }
        // One pulse is enough, even if the list names the currency twice.
        break;
    }
}

}  // namespace retention
