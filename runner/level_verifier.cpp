#include "runner/level_verifier.hpp"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_set>

#include "runner/level_controls.hpp"

namespace runner {

namespace {

constexpr int kBackOff = 72;     // frames before a death where other presses are tried
constexpr int kMaxDepth = 1000;  // deaths passed on one branch

// A change to a branch's inputs: the inputs of the attempt it backs off from up to `cut`,
// then `wait` frames with nothing held, then `control` held for `hold` frames (or nothing).
struct Change {
    int cut = 0, wait = 0;
    uint8_t control = 0;
    int hold = 0;
};

uint64_t hashOf(const InputSequence& s) {
    uint64_t h = 1469598103934665603ull ^ s.size();
    for (uint8_t b : s) h = (h ^ b) * 1099511628211ull;
    return h;
}

class Search {
public:
    explicit Search(const VerifierConfig& c) : c_(c) {
        attempt_.level = c.level;
        attempt_.seed = c.seed;
        attempt_.setUp = c.setUp;
        for (RunnerAction a : actionsForLevel(c.level)) {
            if (a == RunnerAction::Jump) presses_.push_back({kJumpBit, 1});
            if (a == RunnerAction::GravityFlip) presses_.push_back({kGravityBit, 1});
            if (a == RunnerAction::JetPack)
                for (int hold : {6, 15, 30}) presses_.push_back({kJetPackBit, hold});
        }
    }

    VerifyResult run() {
        const InputSequence none;
        const AttemptResult first = play(none, true);
        if (first.won)
            win(first.inputs);
        else
            branch(0, first, 0);
        finish();
        return std::move(result_);
    }

private:
    struct PressKind {
        uint8_t control;
        int hold;
    };

    AttemptResult play(const InputSequence& inputs, bool bot) {
        attempt_.botAfterInputs = bot;
        AttemptResult r = playAttempt(attempt_, inputs);
        result_.frames += r.framesPlayed;
        ++result_.attempts;
        if (!r.won && bot) {
            ++deaths_[int(r.endX)];
            if (r.endFrame > farthest_.endFrame) farthest_ = {r.endFrame, r.endX, r.endTier};
        }
        return r;
    }

    // The search has seven tenths of the budget, the margin probe the rest.
    bool budgetLeft() const { return result_.frames < c_.budgetFrames * 7 / 10; }

    void win(const InputSequence& inputs) {
        result_.won = true;
        result_.inputs = inputs;
    }

    // Backs off from the death of `r`, an attempt whose first `fixed` frames this branch keeps.
    bool branch(int fixed, const AttemptResult& r, int depth) {
        if (depth > kMaxDepth) return false;
        changes(fixed, r, changes_);
        const std::vector<Change> mine = changes_;
        for (const Change& ch : mine) {
            if (!budgetLeft()) return false;
            InputSequence child(r.inputs.begin(), r.inputs.begin() + std::min<size_t>(size_t(ch.cut), r.inputs.size()));
            child.resize(child.size() + size_t(ch.wait), 0);
            child.resize(child.size() + size_t(ch.hold), ch.control);
            if (!tried_.insert(hashOf(child)).second) continue;
            // A change the bot would have made anyway plays the same attempt again.
            if (child.size() <= r.inputs.size() && std::equal(child.begin(), child.end(), r.inputs.begin())) continue;
            const AttemptResult next = play(child, true);
            if (next.won) {
                win(next.inputs);
                return true;
            }
            if (next.endFrame > r.endFrame && branch(int(child.size()), next, depth + 1)) return true;
        }
        return false;
    }

    // The changes tried before the death of `r`, taken in turn from four lists so that no
    // one kind uses up the budget: the bot's last press a little earlier or later (nearest
    // first), a press of each kind the level has put in (from just before the death back to
    // about a second before it), the press before the last moved, and presses left out.
    void changes(int fixed, const AttemptResult& r, std::vector<Change>& out) const {
        out.clear();
        const int death = r.endFrame;
        const int from = std::max(fixed, death - kBackOff);
        std::vector<Press> recent;
        for (const Press& p : pressesOf(r.inputs))
            if (p.frame >= from && p.frame < death) recent.push_back(p);
        std::vector<Change> lists[4];
        auto move = [&](const Press& p, std::initializer_list<int> by, std::vector<Change>& into) {
            for (int d : by) {
                if (p.frame - d >= fixed) into.push_back({p.frame - d, 0, p.control, p.frames});
                into.push_back({p.frame, d, p.control, p.frames});
            }
            if (p.control == kJetPackBit) {
                into.push_back({p.frame, 0, p.control, p.frames * 2});
                if (p.frames > 1) into.push_back({p.frame, 0, p.control, p.frames / 2});
            }
        };
        if (!recent.empty()) {
            move(recent.back(), {1, 2, 3, 4, 6, 8, 12}, lists[0]);
            lists[3].push_back({recent.back().frame, std::max(1, death - recent.back().frame), 0, 0});
        }
        if (recent.size() > 1) {
            const Press& p = recent[recent.size() - 2];
            move(p, {1, 2, 4, 8}, lists[2]);
            lists[3].push_back({p.frame, std::max(1, death - p.frame), 0, 0});
        }
        for (int back : {2, 4, 6, 8, 10, 13, 16, 20, 24, 28, 33, 40, 48, 56, 66}) {
            const int at = death - back;
            if (at < fixed) break;
            for (const PressKind& k : presses_) lists[1].push_back({at, 0, k.control, k.hold});
        }
        for (size_t i = 0;; ++i) {
            bool any = false;
            for (const auto& list : lists)
                if (i < list.size()) {
                    out.push_back(list[i]);
                    any = true;
                }
            if (!any) break;
        }
    }

    // The margin of the win: the narrowest window of start frames over its presses.
    void finish() {
        if (!result_.won) {
            std::vector<std::pair<int, int>> spots(deaths_.begin(), deaths_.end());
            std::sort(spots.begin(), spots.end(), [](auto& a, auto& b) { return a.first > b.first; });
            for (const auto& [x, n] : spots) result_.deaths.push_back(float(x));
            result_.hardestFrame = farthest_.endFrame;
            result_.hardestX = farthest_.x;
            result_.hardestTier = farthest_.tier;
            return;
        }
        // Frames past the win's end are never read.
        const InputSequence& win = result_.inputs;
        // The win's own trace: a moved press whose run comes back to it wins as the win does,
        // so a probe ends there instead of at the end of the level.
        attempt_.trace = true;
        const AttemptResult traced = play(win, false);
        attempt_.trace = false;
        attempt_.rejoin = &traced.trace;
        int narrowest = c_.marginCap;
        int at = -1;
        const long probeBudget = std::max(result_.frames, c_.budgetFrames * 7 / 10) + c_.budgetFrames * 3 / 10;
        for (const Press& p : pressesOf(win)) {
            int early = 0, late = 0;
            auto holds = [&](int shift) {
                if (result_.frames >= probeBudget) result_.marginCut = true;
                // The player stands as in the win from the frame after both the moved press and its
                // old place are behind.
                attempt_.rejoinFrom = std::max(p.frame, p.frame + shift) + p.frames;
                return !result_.marginCut && play(shifted(win, p, shift), false).won;
            };
            // Only a window narrower than the narrowest so far is worth measuring to its end.
            while (early + late + 1 < narrowest && p.frame - early > 0 && holds(-(early + 1))) ++early;
            while (early + late + 1 < narrowest && holds(late + 1)) ++late;
            // Out of budget: the presses measured so far give the margin (an upper bound).
            if (result_.marginCut) break;
            if (early + late + 1 < narrowest || at < 0) {
                narrowest = std::min(narrowest, early + late + 1);
                at = p.frame;
            }
        }
        attempt_.rejoin = nullptr;
        result_.margin = narrowest;
        result_.hardestFrame = at;
    }

    struct Spot {
        int endFrame = -1;
        float x = 0;
        int tier = 5;
    };

    const VerifierConfig& c_;
    AttemptConfig attempt_;
    std::vector<PressKind> presses_;
    std::unordered_set<uint64_t> tried_;
    std::map<int, int> deaths_;  // deaths per metre of x
    Spot farthest_;
    std::vector<Change> changes_;
    VerifyResult result_;
};

}  // namespace

VerifyResult verifyLevel(const VerifierConfig& config) {
    Search search(config);
    VerifyResult r = search.run();
    // Where the hardest press of a win is: one more replay, stopped at its frame.
    if (r.won && r.hardestFrame >= 0) {
        AttemptConfig ac;
        ac.level = config.level;
        ac.seed = config.seed;
        ac.setUp = config.setUp;
        ac.botAfterInputs = false;
        ac.stopFrame = r.hardestFrame;
        const AttemptResult a = playAttempt(ac, r.inputs);
        r.hardestX = a.endX;
        r.hardestTier = a.endTier;
        r.frames += a.framesPlayed;
        if (!config.winReplay.empty()) {
            ac.stopFrame = -1;
            ac.recordTo = config.winReplay;
            const AttemptResult recorded = playAttempt(ac, r.inputs);
            r.replayWritten = recorded.recorded && recorded.won;
        }
    }
    return r;
}

}  // namespace runner
