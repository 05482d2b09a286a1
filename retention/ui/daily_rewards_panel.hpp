#pragma once
// The daily reward panel: the rolled reward with its day number, paid out by Claim().
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace retention::UI {

class DailyRewards : public platform::Behaviour<DailyRewards> {
public:
    platform::Ref<platform::Text> dayText;
    platform::Ref<platform::Image> rewardImage;
    platform::Ref<platform::Text> qtyText;

    void start() override;
    // Pays the reward out and removes the panel (so it cannot be claimed twice).
    void Claim();
};

}  // namespace retention::UI
