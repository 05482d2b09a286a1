#pragma once
// CurrencyQuantity: an on-screen counter of one currency (children "Image" and "Quantity")
// that pulses whenever that currency changes.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "retention/settings.hpp"

namespace retention {

class CurrencyQuantity : public platform::Behaviour<CurrencyQuantity> {
public:
    platform::Ref<platform::Image> currencyImage;
    platform::Ref<platform::Text> currencyQuantityText;
    platform::Ref<platform::RectTransform> currencyQuantityRect;
    std::string currencyId;

    void start() override;
    // Shows the live quantity and pulses the label when `changed` holds this currency.
    void Refresh(const std::vector<IGCurrency>& changed);
};

}  // namespace retention
