/*
 * Draws the day's challenges in rows and follows the challenge service. start() subscribes to four
 * events: a fetched list is stored and drawn at once, progress and skips redraw one row with a
 * moving bar, and a new challenge is swapped in behind a fading cover. The drawing is done by
 * UpdateUI() from the list stored at the last fetch, so a redraw before the first fetch hides its
 * row.
 */
#include "retention/ui/daily_challenges_panel.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/tween.hpp"
#include "retention/constants.hpp"
#include "retention/currency_manager.hpp"
#include "retention/ui/ui_find.hpp"

namespace retention::UI {

using namespace platform;
using Service = retention::DailyChallenges;

void DailyChallenges::start() {
    if (!Service::instance) {
        logError("Enable DailyChallenges in Retention script first!");
        engine().destroy(&gameObject());
        return;
    }
    Ref<DailyChallenges> self(this);
    Service::AddOnTodaysChallengeFetchListener([self](const DCPtr& list) {
        DailyChallenges* p = self.get();
        if (!p) return;
        // The list must be stored before the rows are drawn. The other events ignore the challenge
        // they are handed and use just its index into this list.
        p->todaysChallenges = list;
        for (int i = 0; i < Constants::dailyChallangesCount; ++i) p->UpdateUI(i, false);
    });
    Service::AddOnChallengeActionDoneListener([self](const DailyChallengePtr&, int i) {
        if (DailyChallenges* p = self.get()) p->UpdateUI(i, true);
    });
    Service::AddOnChallengeSkipListener([self](const DailyChallengePtr&, int i) {
        if (DailyChallenges* p = self.get()) p->UpdateUI(i, true);
    });
    Service::AddOnNewChallengeArriveListener([self](const DailyChallengePtr&, int i) {
        if (DailyChallenges* p = self.get()) p->startSequence(p->newChallenge(i));
    });
}

Sequence DailyChallenges::newChallenge(int i) {
    // The wait is longer than the 0.2 s bar tween of UpdateUI(), so the bar can reach its end
    // before the cover comes up.
    co_await WaitSeconds{0.6f};
    // The cast turns a negative index into a huge one, so this single test rejects both ends of
    // the range.
    if (size_t(i) >= ui.size() || !ui[size_t(i)].hidePanel) co_return;
    Ref<Image> cover = ui[size_t(i)].hidePanel;
    Ref<DailyChallenges> self(this);
    // The row is redrawn when the cover has reached full alpha, which hides the change of content;
    // the cover then fades out again.
    engine().tweens().imageAlpha(cover, 1, 0.2f).setOnComplete([self, cover, i] {
        DailyChallenges* p = self.get();
        if (!p) return;
        p->UpdateUI(i, true);
        platform::engine().tweens().imageAlpha(cover, 0, 0.2f);
    });
}

void DailyChallenges::UpdateUI(int i, bool animate) {
    if (i < 0 || size_t(i) >= ui.size()) return;
    UI& row = ui[size_t(i)];
    // With five rows and three challenges, rows 3 and 4 are hidden and their widgets are left as
    // they were.
    const bool has = todaysChallenges && size_t(i) < todaysChallenges->challenges.size();
    if (GameObject* g = row.row.get()) g->setActive(has);
    if (!has) return;
    const DailyChallengePtr c = todaysChallenges->challenges[size_t(i)];
    if (Slider* s = row.challengeProgressSlider.get()) {
        // The maximum goes first, so the new progress is not set against the range of the
        // challenge shown before.
        s->maxValue = c->maxProgress;
        if (animate)
            engine().tweens().sliderValue(row.challengeProgressSlider, c->progress, 0.2f);
        else
            s->setValue(c->progress);
    }
    if (auto* t = row.challengeNameText.get()) t->text = c->name;
    if (auto* t = row.challengeProgressText.get()) t->text = shortFloat(c->progress) + "/" + shortFloat(c->maxProgress);
    // Accepts a Ref to a GameObject or to a component. The first is switched itself, the second
    // through the object that carries it; an empty Ref is skipped.
    auto show = [](auto& ref, bool on) {
        if (auto* x = ref.get()) {
            if constexpr (std::is_same_v<std::decay_t<decltype(*x)>, GameObject>)
                x->setActive(on);
            else
                x->gameObject().setActive(on);
        }
    };
    // At most one of these three is visible. A challenge that is both completed and skipped counts
    // as completed.
    show(row.challengeSkipButton, !c->completed && !c->skipped);
    show(row.challengeDoneImage, c->completed);
    show(row.skipped, !c->completed && c->skipped);
    if (Button* b = row.challengeSkipButton.get()) {
        // A row is refreshed many times, so the old handler is removed first; otherwise one press
        // would run a skip for each earlier refresh, including those of replaced challenges.
        b->onClick.removeAllListeners();
        const std::string id = c->challengeId;
        b->onClick.addListener([id] { Service::SkipChallenge(id); });
    }
    if (auto* img = row.challengeRewardImage.get())
        img->sprite = CurrencyManager::GetCurrencyDetails(c->rewardId).singleImage;
    if (auto* t = row.challengeRewardAmount.get()) t->text = std::to_string(c->rewardAmount);
}

}  // namespace retention::UI
