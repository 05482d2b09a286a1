/*
 * Shows the steering hint during play until the first sideways input, then stores that fact so
 * that later starts keep it hidden.
 */
#include "hop/slide_hint.hpp"

#include "platform/core/input.hpp"
#include "platform/storage/settings_store.hpp"

namespace hop {

namespace {
// The update hook calls this every frame, so setActive is reached only on a real change.
void show(const platform::Ref<platform::GameObject>& object, bool on) {
    if (auto* g = object.get(); g && g->activeSelf() != on) g->setActive(on);
}
}  // namespace

void SlideHint::start() {
    done_ = engine().prefs().getInt(kDoneKey, 0) != 0;
    show(hint, false);
}

void SlideHint::update() {
    if (done_) return;
    const PlayerControllerHoppy* b = ball.get();
    const bool playing = b && b->gameStarted && !b->gameOver;
    show(hint, playing);
    // Input before the start or after the fall must not use up the hint.
    if (!playing) return;
    const platform::Input& input = engine().input();
    const bool slid = (input.touchCount() > 0 && input.getTouch(0).phase == platform::TouchPhase::Moved &&
                       input.getTouch(0).deltaPosition.x != 0) ||
                      (b->useKeyboard && input.getAxis("Horizontal") != 0);
    if (!slid) return;
    done_ = true;
    engine().prefs().setInt(kDoneKey, 1);
    show(hint, false);
}

}  // namespace hop
