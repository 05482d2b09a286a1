#include "runner/level_verifier.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_set>

#include "platform/core/log.hpp"
#include "platform/core/process_copy.hpp"
#include "runner/level_controls.hpp"
#include "runner/level_snapshot.hpp"

namespace runner {

namespace {

constexpr int kMaxDepth = 1000;  // deaths passed on one branch
// A search that has tried every branch with budget to spare searches again, wider: pass k
// backs off (72 << k) frames before each death, puts presses in every (3 << k) frames there,
// and follows up to 3 + 2k of the branches that got past a death.
constexpr int kPasses = 5;
// Paused runs kept along the branch being searched (each a process waiting for its copy),
// and how far apart: a branch point nearer its snapshot than that plays on from the snapshot.
constexpr int kMaxSnapshots = 40;
constexpr int kSnapshotSpacing = 240;

// A change to a branch's inputs: the inputs of the attempt it backs off from up to `cut`,
// then `wait` frames with nothing held, then `control` held for `hold` frames (or nothing),
// and when `again` is set, `gap` frames later one more frame of `again`.
struct Change {
    int cut = 0, wait = 0;
    uint8_t control = 0;
    int hold = 0;
    int gap = 0;
    uint8_t again = 0;
};

uint64_t hashOf(const InputSequence& s) {
    uint64_t h = 1469598103934665603ull ^ s.size();
    for (uint8_t b : s) h = (h ^ b) * 1099511628211ull;
    return h;
}

class Search {
public:
    // `root`, when given, is the level paused on its first frame of play: every attempt is then
    // played on from a snapshot in a copy of the process; without it, each replays from the start.
    Search(const VerifierConfig& c, LevelRun* root) : c_(c), run_(root) {
        if (run_) result_.frames = run_->result().framesPlayed;  // the start tap
        attempt_.level = c.level;
        attempt_.seed = c.seed;
        attempt_.setUp = c.setUp;
        for (RunnerAction a : actionsForLevel(c.level)) {
            if (a == RunnerAction::Jump) presses_.push_back({kJumpBit, 1});
            // A flip, or a flip and a flip back: a hop along the ceiling's way and down again.
            if (a == RunnerAction::GravityFlip)
                for (int gap : {0, 10, 20, 32}) presses_.push_back({kGravityBit, 1, gap, uint8_t(gap ? kGravityBit : 0)});
            if (a == RunnerAction::JetPack)
                for (int hold : {5, 12, 25, 50, 80}) presses_.push_back({kJetPackBit, hold});
        }
    }

    VerifyResult run() {
        const InputSequence none;
        const AttemptResult first = play(none, true);
        if (first.won) win(first.inputs);
        for (pass_ = 0; pass_ < kPasses && !result_.won && budgetLeft(); ++pass_) {
            tried_.clear();
            descend(0, first, 0);
        }
        finish();
        return std::move(result_);
    }

private:
    struct PressKind {
        uint8_t control;
        int hold;
        int gap = 0;
        uint8_t again = 0;
    };
    struct Spot {
        int endFrame = -1;
        float x = 0;
        int tier = 5;
    };
    struct DeathCount {
        int x, n;
    };
    // Whether a press still wins one frame early and one frame late (1, 0; -1: not tried).
    struct Neighbours {
        int8_t early, late;
    };

    AttemptResult play(const InputSequence& inputs, bool bot) {
        AttemptResult r;
        if (run_) {
            AttemptConfig& ac = run_->config();
            ac.botAfterInputs = bot;
            ac.rejoin = attempt_.rejoin;
            ac.rejoinFrom = attempt_.rejoinFrom;
            ac.trace = attempt_.trace;
            result_.frames += kForkFrames;
            std::optional<AttemptResult> got = attemptFrom(*run_, inputs);
            // The paused run itself plays on only along inputs already tried.
            ac.trace = false;
            ac.rejoin = nullptr;
            if (got) {
                r = std::move(*got);
            } else {
                r.endFrame = -1;  // no copy: counted as a try that got nowhere
                bot = false;
            }
        } else {
            attempt_.botAfterInputs = bot;
            r = playAttempt(attempt_, inputs);
        }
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

    // Goes past the death of `r`, an attempt whose first `fixed` frames this branch keeps: from
    // a new snapshot near the death when the branch's snapshot is far behind, else from it.
    bool descend(int fixed, const AttemptResult& r, int depth) {
        if (depth > kMaxDepth) return false;
        std::vector<Change> mine;
        changes(fixed, r, mine);
        if (mine.empty()) return false;
        int from = mine.front().cut;
        for (const Change& ch : mine) from = std::min(from, ch.cut);
        if (!run_ || snapshots_ >= kMaxSnapshots || from - run_->frame() < kSnapshotSpacing) return branch(r, depth, mine);
        // The copy plays on to the branch point and searches from there; what it learnt (its
        // cost, the deaths, the inputs tried, a win) comes back to this process.
        const std::optional<std::string> reply = platform::runInProcessCopy([&](std::string& out) {
            const long before = run_->result().framesPlayed;
            playTo(*run_, r.inputs, from);
            result_.frames += kForkFrames + run_->result().framesPlayed - before;
            ++snapshots_;
            branch(r, depth, mine);
            save(out);
        });
        if (!reply || !load(*reply)) {
            result_.frames += kForkFrames;
            return false;
        }
        return result_.won;
    }

    // Tries the changes before the death of `r`, and follows the ones that got past it, up to
    // 3 + 2 * pass of them, the one that got farthest first.
    bool branch(const AttemptResult& r, int depth, const std::vector<Change>& mine) {
        std::vector<std::pair<int, AttemptResult>> ahead;
        for (const Change& ch : mine) {
            if (!budgetLeft()) return false;
            InputSequence child(r.inputs.begin(), r.inputs.begin() + std::min<size_t>(size_t(ch.cut), r.inputs.size()));
            child.resize(child.size() + size_t(ch.wait), 0);
            child.resize(child.size() + size_t(ch.hold), ch.control);
            if (ch.again) {
                child.resize(child.size() + size_t(ch.gap), 0);
                child.push_back(ch.again);
            }
            if (!tried_.insert(hashOf(child)).second) continue;
            // A change the bot would have made anyway plays the same attempt again.
            if (child.size() <= r.inputs.size() && std::equal(child.begin(), child.end(), r.inputs.begin())) continue;
            AttemptResult next = play(child, true);
            if (next.won) {
                win(next.inputs);
                return true;
            }
            if (next.endFrame > r.endFrame) {
                ahead.emplace_back(int(child.size()), std::move(next));
                if (ahead.size() >= size_t(3 + 2 * pass_)) break;
            }
        }
        std::stable_sort(ahead.begin(), ahead.end(), [](const auto& a, const auto& b) { return a.second.endFrame > b.second.endFrame; });
        for (const auto& [size, next] : ahead) {
            if (!budgetLeft()) return false;
            if (descend(size, next, depth + 1)) return true;
        }
        return false;
    }

    // The changes tried before the death of `r`, taken in turn from five lists so that no
    // one kind uses up the budget: the bot's last press a little earlier or later (nearest
    // first), a press of each kind the level has put in (from just before the death back to
    // the back-off window's start), the two presses before the last moved, and presses left out.
    void changes(int fixed, const AttemptResult& r, std::vector<Change>& out) const {
        out.clear();
        const int death = r.endFrame;
        const int backOff = 72 << pass_;
        const int from = std::max(fixed, death - backOff);
        std::vector<Press> recent;
        for (const Press& p : pressesOf(r.inputs))
            if (p.frame >= from && p.frame < death) recent.push_back(p);
        std::vector<Change> lists[5];
        auto move = [&](const Press& p, std::initializer_list<int> by, std::vector<Change>& into) {
            for (int d : by) {
                if (p.frame - d >= fixed) into.push_back({p.frame - d, 0, p.control, p.frames});
                into.push_back({p.frame, d, p.control, p.frames});
            }
            if (p.control == kJetPackBit) {
                into.push_back({p.frame, 0, p.control, p.frames * 2});
                into.push_back({p.frame, 0, p.control, p.frames + 10});
                into.push_back({p.frame, 0, p.control, p.frames * 3});
                if (p.frames > 1) into.push_back({p.frame, 0, p.control, p.frames / 2});
            }
        };
        const size_t n = recent.size();
        if (n > 0) {
            move(recent[n - 1], {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 18}, lists[0]);
            lists[3].push_back({recent[n - 1].frame, std::max(1, death - recent[n - 1].frame), 0, 0});
        }
        if (n > 1) {
            move(recent[n - 2], {1, 2, 3, 4, 6, 8, 12}, lists[2]);
            lists[3].push_back({recent[n - 2].frame, std::max(1, death - recent[n - 2].frame), 0, 0});
        }
        if (n > 2) move(recent[n - 3], {2, 4, 8}, lists[4]);
        for (int back = 1; back <= backOff; back += 3 << pass_) {
            const int at = death - back;
            if (at < fixed) break;
            for (const PressKind& k : presses_) lists[1].push_back({at, 0, k.control, k.hold, k.gap, k.again});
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

    // The search's state, for the process it was copied from.
    void save(std::string& out) const {
        platform::ReplyWriter w(out);
        w.put(result_.frames);
        w.put(result_.attempts);
        w.put(result_.won);
        w.putAll(result_.inputs);
        w.put(farthest_);
        std::vector<DeathCount> deaths;
        for (const auto& [x, n] : deaths_) deaths.push_back({x, n});
        w.putAll(deaths);
        w.putAll(std::vector<uint64_t>(tried_.begin(), tried_.end()));
    }

    bool load(const std::string& in) {
        platform::ReplyReader r(in);
        const long frames = r.get<long>();
        const int attempts = r.get<int>();
        const bool won = r.get<bool>();
        InputSequence inputs = r.getAll<uint8_t>();
        const Spot farthest = r.get<Spot>();
        const std::vector<DeathCount> deaths = r.getAll<DeathCount>();
        const std::vector<uint64_t> tried = r.getAll<uint64_t>();
        if (!r.ok()) {
            platform::logWarning("level verifier: a search copy's reply was cut short");
            return false;
        }
        result_.frames = frames;
        result_.attempts = attempts;
        if (won) win(inputs);
        farthest_ = farthest;
        deaths_.clear();
        for (const DeathCount& d : deaths) deaths_[d.x] = d.n;
        tried_.insert(tried.begin(), tried.end());
        return true;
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
        const std::vector<Press> presses = pressesOf(win);
        // The presses come in frame order: the paused run goes along the win to just before
        // the earliest frame a moved press of this one can start on.
        auto goTo = [&](const Press& p) {
            if (!run_) return;
            const long before = run_->result().framesPlayed;
            playTo(*run_, win, std::max(run_->frame(), p.frame - c_.marginCap));
            result_.frames += run_->result().framesPlayed - before;
        };
        auto holds = [&](const Press& p, int shift) {
            if (result_.frames >= probeBudget) result_.marginCut = true;
            // The player stands as in the win from the frame after both the moved press and its
            // old place are behind.
            attempt_.rejoinFrom = std::max(p.frame, p.frame + shift) + p.frames;
            return !result_.marginCut && play(shifted(win, p, shift), false).won;
        };
        // First, in a copy, each press one frame early and one late, up to the first press that
        // wins from neither: that press is frame-perfect and the margin is 1 with nothing more to
        // measure. Otherwise what was learnt saves those tries below.
        std::vector<Neighbours> near(presses.size(), Neighbours{-1, -1});
        int perfect = -1;
        if (run_ && !presses.empty()) {
            const std::optional<std::string> reply = platform::runInProcessCopy([&](std::string& out) {
                result_.frames += kForkFrames;
                // A try the budget did not allow stays untried.
                auto tried = [&](const Press& p, int shift) {
                    const bool won = holds(p, shift);
                    return result_.marginCut ? int8_t(-1) : int8_t(won);
                };
                for (size_t i = 0; i < presses.size() && !result_.marginCut; ++i) {
                    goTo(presses[i]);
                    near[i].early = presses[i].frame > 0 ? tried(presses[i], -1) : int8_t(0);
                    if (result_.marginCut) break;
                    near[i].late = tried(presses[i], 1);
                    if (near[i].early == 0 && near[i].late == 0) break;
                }
                platform::ReplyWriter w(out);
                w.put(result_.frames);
                w.put(result_.attempts);
                w.put(result_.marginCut);
                w.putAll(near);
            });
            bool read = false;
            if (reply) {
                platform::ReplyReader r(*reply);
                const long frames = r.get<long>();
                const int attempts = r.get<int>();
                const bool cut = r.get<bool>();
                std::vector<Neighbours> got = r.getAll<Neighbours>();
                if (r.ok() && got.size() == near.size()) {
                    result_.frames = frames;
                    result_.attempts = attempts;
                    result_.marginCut = cut;
                    near = std::move(got);
                    read = true;
                }
            }
            if (!read) result_.frames += kForkFrames;
            for (size_t i = 0; i < near.size() && perfect < 0; ++i)
                if (near[i].early == 0 && near[i].late == 0) perfect = int(i);
        }
        if (perfect >= 0) {
            // No window is narrower than one frame: the margin is exact however the budget stands.
            narrowest = 1;
            at = presses[size_t(perfect)].frame;
            result_.marginCut = false;
        }
        for (size_t i = 0; i < presses.size() && perfect < 0; ++i) {
            const Press& p = presses[i];
            goTo(p);
            auto wins = [&](int shift) {
                if (shift == -1 && near[i].early >= 0) return near[i].early == 1;
                if (shift == 1 && near[i].late >= 0) return near[i].late == 1;
                return holds(p, shift);
            };
            int early = 0, late = 0;
            // Only a window narrower than the narrowest so far is worth measuring to its end.
            while (early + late + 1 < narrowest && p.frame - early > 0 && wins(-(early + 1))) ++early;
            while (early + late + 1 < narrowest && wins(late + 1)) ++late;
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

    const VerifierConfig& c_;
    LevelRun* run_;      // the snapshot attempts are played on from (none: from the start)
    int snapshots_ = 0;  // paused runs behind this one
    int pass_ = 0;
    AttemptConfig attempt_;
    std::vector<PressKind> presses_;
    std::unordered_set<uint64_t> tried_;
    std::map<int, int> deaths_;  // deaths per metre of x
    Spot farthest_;
    VerifyResult result_;
};

}  // namespace

VerifyResult verifyLevel(const VerifierConfig& config) {
    const double cpuBefore = platform::processCpuSeconds();
    VerifyResult r;
    {
        std::unique_ptr<LevelRun> root;
        if (platform::processCopyAvailable()) {
            AttemptConfig ac;
            ac.level = config.level;
            ac.seed = config.seed;
            ac.setUp = config.setUp;
            root = std::make_unique<LevelRun>(ac);
        }
        Search search(config, root.get());
        r = search.run();
    }
    AttemptConfig ac;
    ac.level = config.level;
    ac.seed = config.seed;
    ac.setUp = config.setUp;
    ac.botAfterInputs = false;
    // Where the hardest press of a win is: one more replay, stopped at its frame.
    if (r.won && r.hardestFrame >= 0) {
        ac.stopFrame = r.hardestFrame;
        const AttemptResult a = playAttempt(ac, r.inputs);
        r.hardestX = a.endX;
        r.hardestTier = a.endTier;
        r.frames += a.framesPlayed;
        ac.stopFrame = -1;
    }
    // Every win found is written, also one whose margin probe had no budget left to measure a press.
    if (r.won && !config.winReplay.empty()) {
        ac.recordTo = config.winReplay;
        const AttemptResult recorded = playAttempt(ac, r.inputs);
        r.replayWritten = recorded.recorded && recorded.won;
    }
    r.cpuSeconds = platform::processCpuSeconds() - cpuBefore;
    return r;
}

}  // namespace runner
