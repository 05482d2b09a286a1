#pragma once
// The balance run's picture: five panels over the levels measured (win rate, deaths per
// difficulty tier, seconds per level, coins per level, and across the bottom the level
// verifier's margin per level, a level it found no win for marked red), drawn into an RGBA image.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct LevelBalance {
    int level = 0;
    int runs = 0, wins = 0;
    double seconds = 0;  // mean game time of a run
    double coins = 0;    // mean coins banked in a run
    bool verifierWon = false;
    int margin = 0;      // frames of the verifier's win (0: no win found)
};

struct BalancePicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
};

// deathsPerTier: deaths in the very easy, easy, normal, hard, very hard tier and the win area.
BalancePicture drawBalance(const std::vector<LevelBalance>& levels, const std::vector<int>& deathsPerTier);

}  // namespace app
