#pragma once
// The level verifier's report: a row per level, written as a line of runner_verify.csv and
// read back from one (shards of a run are joined from their CSVs), and the line printed for it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct VerifyRow {
    int level = 0;
    uint64_t seed = 0;
    bool won = false;
    int margin = 0;          // frames; 0 when not won
    bool marginCut = false;  // the margin is an upper bound (the probe ran out of budget)
    float hardestX = 0;      // the narrowest press of the win, or the farthest death
    int hardestTier = 5;
    // A win whose margin probe ran out before it measured a press has no hardest spot (its
    // CSV fields are empty).
    bool hardestKnown = true;
    int attempts = 0;
    long frames = 0;
    double cpuSeconds = -1;  // processor time the level took on the machine that verified it (-1: not known)
    std::vector<float> deaths;  // where the branches died (no win found), farthest first
};

extern const char* const kVerifyCsvHeader;

std::string verifyCsvLine(const VerifyRow& row);
// A row from a CSV line; nothing (and a log line naming `where`) when the line is malformed.
std::optional<VerifyRow> parseVerifyCsvLine(const std::string& line, const std::string& where);
// "level 12: won, margin 4 frames, hardest at x 312 (hard); 35 attempts, 120431 frames, 2.5 s of CPU"
std::string verifyReportLine(const VerifyRow& row);
// The closing lines: counts of won levels and margins, and the levels with no win found.
std::vector<std::string> verifySummary(const std::vector<VerifyRow>& rows);

}  // namespace app
