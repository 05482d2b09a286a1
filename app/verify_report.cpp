/*
 * Turns verifier rows into CSV lines and back, and into the text printed for one level or a whole
 * run. The header, verifyCsvLine and parseVerifyCsvLine share one column order, so a column change
 * must be made in all three. Fields are split at plain commas with no quoting, so no field may
 * contain one. The round trip loses detail: death positions become whole numbers and are capped in
 * count, the hardest x keeps one decimal and the processor time two.
 */
#include "app/verify_report.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/core/log.hpp"
#include "platform/core/number_text.hpp"
#include "runner/course_tier.hpp"

namespace app {

const char* const kVerifyCsvHeader = "level,seed,result,margin,margin_cut,hardest_x,hardest_tier,attempts,frames,deaths,cpu_seconds";

namespace {
// Caps both the CSV field and the printed list. Deaths are stored farthest first, so the ones kept
// are the farthest.
constexpr size_t kDeathsShown = 8;

std::vector<std::string> splitOn(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    // getline yields no part after a final separator, so the empty one is added here: "a,b," gives
    // "a", "b" and "". Without it a row with an empty last column would come up one field short.
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

std::optional<double> number(const std::string& text, double lo, double hi) {
    const std::optional<double> v = platform::parseDouble(text);
    // Both bounds are inclusive. NaN compares false with either bound, so isfinite is what rejects
    // it.
    if (!v || !std::isfinite(*v) || *v < lo || *v > hi) return std::nullopt;
    return v;
}
}  // namespace

std::string verifyCsvLine(const VerifyRow& r) {
    std::string deaths;
    for (size_t i = 0; i < r.deaths.size() && i < kDeathsShown; ++i) {
        if (i) deaths += ';';
        deaths += std::to_string(int(std::lround(r.deaths[i])));
    }
    // With no hardest spot, the lone comma makes two empty columns ("1,,,35" around it), which
    // keeps the later columns in place.
    char hardest[64] = ",";
    if (r.hardestKnown) std::snprintf(hardest, sizeof hardest, "%.1f,%d", r.hardestX, r.hardestTier);
    char line[256];
    std::snprintf(line, sizeof line, "%d,%llu,%s,%d,%d,%s,%d,%ld,", r.level, static_cast<unsigned long long>(r.seed),
                  r.won ? "won" : "no win found", r.margin, r.marginCut ? 1 : 0, hardest, r.attempts, r.frames);
    std::string cpu;
    // A negative time means not known and leaves the column empty; the reader then keeps the
    // default of -1.
    if (r.cpuSeconds >= 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", r.cpuSeconds);
        cpu = text;
    }
    return line + deaths + "," + cpu;
}

std::optional<VerifyRow> parseVerifyCsvLine(const std::string& line, const std::string& where) {
    const std::vector<std::string> f = splitOn(line, ',');
    auto bad = [&](const char* what) {
        platform::logWarning(where + ": skipped a malformed verifier row (" + what + ")");
        return std::nullopt;
    };
    // A CSV written before the processor time was kept has 10 fields.
    if (f.size() != 10 && f.size() != 11) return bad("not 11 fields");
    VerifyRow r;
    // A won row may leave the hardest spot empty: its margin probe measured no press.
    r.hardestKnown = !(f[2] == "won" && f[5].empty() && f[6].empty());
    // The ranges also guard the narrowing casts below: 1e9 fits a 32-bit int, and 1.8e19 lies just
    // under the 64-bit limit of about 1.845e19. An unknown hardest spot takes 0 and 5, the
    // defaults in VerifyRow.
    const auto level = number(f[0], 1, 100000), seed = number(f[1], 0, 1.8e19), margin = number(f[3], 0, 1000),
               cut = number(f[4], 0, 1), x = r.hardestKnown ? number(f[5], -1e7, 1e7) : std::optional<double>(0),
               tier = r.hardestKnown ? number(f[6], 0, 5) : std::optional<double>(5), attempts = number(f[7], 0, 1e9),
               frames = number(f[8], 0, 1e15);
    if (!level || !seed || !margin || !cut || !x || !tier || !attempts || !frames) return bad("a number out of range");
    if (f[2] != "won" && f[2] != "no win found") return bad("an unknown result");
    r.level = int(*level);
    // The seed is written whole; read it whole (a double would round it).
    r.seed = std::strtoull(f[1].c_str(), nullptr, 10);
    r.won = f[2] == "won";
    r.margin = int(*margin);
    r.marginCut = *cut != 0;
    r.hardestX = float(*x);
    r.hardestTier = int(*tier);
    r.attempts = int(*attempts);
    r.frames = long(*frames);
    if (!f[9].empty())
        for (const std::string& d : splitOn(f[9], ';')) {
            const auto v = number(d, -1e7, 1e7);
            // One bad position rejects the whole row, not just that death.
            if (!v) return bad("a death position out of range");
            r.deaths.push_back(float(*v));
        }
    if (f.size() == 11 && !f[10].empty()) {
        const auto cpu = number(f[10], 0, 1e9);
        if (!cpu) return bad("a processor time out of range");
        r.cpuSeconds = *cpu;
    }
    return r;
}

std::string verifyReportLine(const VerifyRow& r) {
    char head[200];
    if (r.won && !r.hardestKnown) {
        std::snprintf(head, sizeof head, "level %d: won, margin %s%d frame%s, hardest press not measured", r.level,
                      r.marginCut ? "<= " : "", r.margin, r.margin == 1 ? "" : "s");
    } else if (r.won) {
        std::snprintf(head, sizeof head, "level %d: won, margin %s%d frame%s, hardest at x %.0f (%s)", r.level,
                      r.marginCut ? "<= " : "", r.margin, r.margin == 1 ? "" : "s", r.hardestX,
                      runner::courseTierName(r.hardestTier));
    } else {
        std::snprintf(head, sizeof head, "level %d: no win found, farthest death at x %.0f (%s)", r.level, r.hardestX,
                      runner::courseTierName(r.hardestTier));
    }
    std::string line = head;
    // Only a level without a win lists its deaths: 812.4 and 640.6 print as ", branches died at x
    // 812, 641".
    if (!r.won && !r.deaths.empty()) {
        line += ", branches died at x";
        for (size_t i = 0; i < r.deaths.size() && i < kDeathsShown; ++i)
            line += (i ? ", " : " ") + std::to_string(int(std::lround(r.deaths[i])));
    }
    char tail[120];
    std::snprintf(tail, sizeof tail, "; %d attempts, %ld frames", r.attempts, r.frames);
    line += tail;
    if (r.cpuSeconds >= 0) {
        std::snprintf(tail, sizeof tail, ", %.1f s of CPU", r.cpuSeconds);
        line += tail;
    }
    return line;
}

std::vector<std::string> verifySummary(const std::vector<VerifyRow>& rows) {
    int won = 0;
    // The map sorts by margin, so the tightest wins come first: margins 4, 2 and 4 print as "2: 1,
    // 4: 2".
    std::map<int, int> margins;
    std::string unwon;
    for (const VerifyRow& r : rows) {
        if (r.won) {
            ++won;
            ++margins[r.margin];
        } else {
            unwon += (unwon.empty() ? "" : " ") + std::to_string(r.level);
        }
    }
    std::vector<std::string> out;
    out.push_back("verified " + std::to_string(rows.size()) + " levels: " + std::to_string(won) + " won, " +
                  std::to_string(rows.size() - size_t(won)) + " no win found");
    std::string m = "margins (frames: levels):";
    for (const auto& [frames, n] : margins) m += " " + std::to_string(frames) + ": " + std::to_string(n) + ",";
    // With no wins the text still ends in a colon, and nothing is removed.
    if (m.back() == ',') m.pop_back();
    out.push_back(m);
    if (!unwon.empty()) out.push_back("no win found: levels " + unwon);
    return out;
}

}  // namespace app
