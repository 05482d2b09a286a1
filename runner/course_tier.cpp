/*
 * Tells which difficulty tier the course has at a given x. courseTierAt() finds the placed block
 * covering x and matches its name against the five template lists, and courseTierName() gives a
 * tier's text. Tier 5, the win area, is also the answer when nothing matches.
 */
#include "runner/course_tier.hpp"

#include <algorithm>

#include "runner/block_controller.hpp"
#include "runner/game_scene_manager.hpp"

namespace runner {

const char* courseTierName(int tier) {
    static const char* kNames[] = {"very easy", "easy", "normal", "hard", "very hard", "win area"};
    // Clamping keeps the index inside the table: -1 gives "very easy" and 9 gives "win area".
    return kNames[std::clamp(tier, 0, 5)];
}

// A placed block is named after its template (or the template's name with "(Clone)").
int courseTierAt(const GameSceneManager& gsm, float x) {
    const GameSceneManager::TemplateList* tiers[] = {
        &gsm.VeryEasyscenarioBlockTemplates, &gsm.EasyscenarioBlockTemplates, &gsm.NormalscenarioBlockTemplates,
        &gsm.HardscenarioBlockTemplates, &gsm.VeryHardscenarioBlockTemplates};
    for (const auto& b : gsm.blocks) {
        const BlockController* block = b.get();
        if (!block) continue;
        const float x0 = block->transform().position().x;
        // The range is half-open, so a seam belongs to the block that starts there: a block at 20
        // with size 10 covers 20 but not 30.
        if (x < x0 || x >= x0 + block->size) continue;
        for (int t = 0; t < 5; ++t)
            for (const auto& tpl : *tiers[t])
                if (tpl && (tpl->name() == block->gameObject().name() || tpl->name() + "(Clone)" == block->gameObject().name()))
                    return t;
    }
    return 5;
}

}  // namespace runner
