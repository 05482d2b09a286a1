/*
 * Maps a level to its actions and switches each control button on or off to match when the scene
 * starts.
 */
#include "runner/level_controls.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "runner/game_scene_manager.hpp"

namespace runner {

std::vector<RunnerAction> actionsForLevel(int level) {
    if (level <= 0) return {RunnerAction::Jump, RunnerAction::JetPack};
    // The bands are tested from the lowest up, so each needs only its upper bound: 10 stops here,
    // 11 goes on to the next test.
    if (level <= 10) return {RunnerAction::Jump};
    if (level <= 49) return {RunnerAction::Jump, RunnerAction::JetPack};
    return {RunnerAction::Jump, RunnerAction::JetPack, RunnerAction::GravityFlip};
}

void LevelControls::start() {
    // Level 1 stands when no scene manager is found under the tag, which leaves just the jump
    // button showing.
    int level = 1;
    if (platform::GameObject* g = engine().findWithTag("GM"))
        if (auto* gsm = g->getComponent<GameSceneManager>()) level = gsm->levelBeingEntered();
    const auto actions = actionsForLevel(level);
    auto has = [&](RunnerAction a) { return std::find(actions.begin(), actions.end(), a) != actions.end(); };
    if (auto* b = jumpButton.get()) b->setActive(has(RunnerAction::Jump));
    if (auto* b = jetPackButton.get()) b->setActive(has(RunnerAction::JetPack));
    if (auto* b = gravityButton.get()) b->setActive(has(RunnerAction::GravityFlip));
}

}  // namespace runner
