#pragma once
// The daily challenges panel: one row per challenge slot with a progress bar, texts, the
// reward, a done mark, a skip button and a skipped mark, following the service's events.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "retention/daily_challenges.hpp"

namespace retention::UI {

class DailyChallenges : public platform::Behaviour<DailyChallenges> {
public:
    struct UI {
        platform::Ref<platform::Slider> challengeProgressSlider;
        platform::Ref<platform::Text> challengeNameText;
        platform::Ref<platform::Text> challengeProgressText;
        platform::Ref<platform::Image> challengeRewardImage;
        platform::Ref<platform::Text> challengeRewardAmount;
        platform::Ref<platform::Image> challengeDoneImage;
        platform::Ref<platform::Button> challengeSkipButton;
        platform::Ref<platform::GameObject> skipped;
        platform::Ref<platform::Image> hidePanel;
        platform::Ref<platform::GameObject> row;  // the row's own object, hidden when it has no challenge
    };

    std::vector<UI> ui;
    DCPtr todaysChallenges;

    void start() override;
    // Refreshes row i from challenge i; a row without a challenge is hidden.
    void UpdateUI(int i, bool animate);

private:
    platform::Sequence newChallenge(int i);
};

}  // namespace retention::UI
