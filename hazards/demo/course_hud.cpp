/*
 * Mirrors game state into text labels, rewriting a label when its value differs from the one last
 * shown. start reserves the text and hides both notices; lateUpdate then compares health, keys and
 * checkpoint position with the remembered values and runs the notice's countdown. Every reference
 * is checked before use, so a display may leave out any label.
 */
#include "hazards/demo/course_hud.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "hazards/game_master.hpp"
#include "hazards/health.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/number_text.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/ui/text.hpp"
#include "runner/game_scene_manager.hpp"

namespace hazards {

using namespace platform;

// A position within half a unit matches, which absorbs rounding, and the first match in the list
// wins. The result refers to a member string, so it must not outlive this component or a change to
// checkpoints.
const std::string& CourseHud::checkpointAt(float x) const {
    for (const Checkpoint& c : checkpoints)
        if (std::fabs(c.x - x) < 0.5f) return c.name;
    return startName;
}

namespace {
// The widest an int's digits get ("-2147483648").
constexpr size_t kIntDigits = 11;
constexpr std::string_view kKeysLabel = "KEYS ";
}  // namespace

void CourseHud::start() {
    // The labels get room for the widest text they can show, so that writing one in play
    // grows nothing.
    if (Text* t = healthValue.get()) t->text.reserve(2 * kIntDigits + 1);
    if (Text* t = keys.get()) t->text.reserve(kKeysLabel.size() + kIntDigits);
    if (Text* t = checkpoint.get()) {
        size_t widest = startName.size();
        for (const Checkpoint& c : checkpoints) widest = std::max(widest, c.name.size());
        t->text.reserve(widest);
    }
    if (GameObject* n = notice.get()) n->setActive(false);
    if (GameObject* n = noNavigation.get()) n->setActive(false);
}

void CourseHud::lateUpdate() {
    // The remembered numbers are stored even when there is no label to write.
    if (const Health* h = health.get(); h && (h->m_curHealth != shownHealth_ || h->maxHealth != shownMax_)) {
        shownHealth_ = h->m_curHealth;
        shownMax_ = h->maxHealth;
        if (Text* t = healthValue.get()) {
            t->text.clear();
            appendInteger(t->text, h->m_curHealth);
            t->text += '/';
            appendInteger(t->text, h->maxHealth);
        }
    }
    if (const int held = runner::GameSceneManager::keyCount; held != shownKeys_) {
        shownKeys_ = held;
        if (Text* t = keys.get()) {
            t->text.assign(kKeysLabel);
            appendInteger(t->text, held);
        }
    }
    const GameMaster* gm = GameMaster::find(engine());
    // Without a game master the position counts as 0, the same value that stands for no checkpoint
    // reached yet; returning to it changes the label but raises no notice.
    const float at = gm ? gm->lastCheckpointPos3D.x : 0.0f;
    // The remembered position begins at 0, so a run from the start would look unchanged;
    // firstFrame_ forces the label to be written once.
    if (firstFrame_ || at != shownCheckpointX_) {
        if (Text* t = checkpoint.get()) t->text = checkpointAt(at);
        // A checkpoint reached in this run (not the one the run started from) is announced.
        if (!firstFrame_ && at != 0) noticeLeft_ = noticeSeconds;
        shownCheckpointX_ = at;
    }
    if (firstFrame_) {
        firstFrame_ = false;
        // The mesh is asked about only once, so one that appears or goes away later does not
        // change this line.
        if (GameObject* n = noNavigation.get()) n->setActive(!engine().navigation().hasMesh());
    }
    if (GameObject* n = notice.get()) {
        // The frame that announces a checkpoint already counts against the notice's time, and the
        // floor of 0 makes the test below turn it off exactly once.
        noticeLeft_ = std::max(0.0f, noticeLeft_ - engine().time().deltaTime);
        if (n->activeSelf() != (noticeLeft_ > 0)) n->setActive(noticeLeft_ > 0);
    }
}

}  // namespace hazards
