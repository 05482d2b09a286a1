// `game runner verify`: the level verifier over a range of levels (or a shard of it), a line
// per level and runner_verify.csv; `--merge CSV...` joins shards' CSVs into the same report.
// With --jobs N the levels are shared among N worker processes (the runner's classes keep
// class-wide state, so engines of one process can't play side by side); every level's search
// is its own, so the result does not depend on N.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>

#include "app/commands.hpp"
#include "app/runner_setup.hpp"
#include "app/verify_report.hpp"
#include "platform/core/log.hpp"
#include "runner/level_verifier.hpp"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <sys/wait.h>
#include <unistd.h>
// Without this define, verifyAll ignores the number of jobs and runs the levels one after another
// in this process.
#define GAME_HAS_FORK 1
#endif

namespace app {

namespace {

// Set by runRunnerVerify before verifyAll starts, so forked workers inherit it. While it is empty
// no replay is written.
std::filesystem::path replayFolder;  // where the wins found go

VerifyRow verifyOne(int level, uint64_t seed, double budgetSeconds) {
    return verifyRunnerLevel(level, seed, budgetSeconds, replayFolder);
}

}  // namespace

// Seed 1 and level 3 give 1000003 + 3027 = 1003030. The balance command's first run of a level
// computes the same number, so both meet the same seed; keep the two formulas in step. Large seeds
// wrap around, as unsigned arithmetic does.
uint64_t levelSeed(uint64_t seed, int level) { return seed * 1000003ull + uint64_t(level) * 1009ull; }

std::filesystem::path winReplayFile(const std::filesystem::path& folder, int level) {
    return folder / ("level_" + std::to_string(level) + ".replay");
}

// Also called by the balance command, which names no folder and so gets no replay files. The row
// carries the level's derived seed, not the seed of the whole run.
VerifyRow verifyRunnerLevel(int level, uint64_t seed, double budgetSeconds, const std::filesystem::path& folder) {
    runner::VerifierConfig vc;
    vc.level = level;
    // Each level its own course: the scene builds its course from the engine's seed.
    vc.seed = levelSeed(seed, level);
    vc.setUp = [](platform::Engine& e) { setUpRunner(e, true); };
    // The budget is handed over as a count of frames, not as clock time, with any fraction of a
    // frame cut off.
    vc.budgetFrames = long(budgetSeconds * double(runner::kFramesPerBudgetSecond));
    if (!folder.empty()) vc.winReplay = winReplayFile(folder, level);
    const runner::VerifyResult v = runner::verifyLevel(vc);
    VerifyRow r;
    r.level = level;
    r.seed = vc.seed;
    r.won = v.won;
    r.margin = v.margin;
    r.marginCut = v.marginCut;
    r.hardestX = v.hardestX;
    r.hardestTier = v.hardestTier;
    // A level without a win always has its hardest place marked as known; a won level only if the
    // verifier reported a frame for it.
    r.hardestKnown = !v.won || v.hardestFrame >= 0;
    r.attempts = v.attempts;
    r.frames = v.frames;
    r.deaths = v.deaths;
    r.cpuSeconds = v.cpuSeconds;
    return r;
}

namespace {

// Verifies `levels`, `jobs` at a time; rows in the order of the levels.
std::vector<VerifyRow> verifyAll(const std::vector<int>& levels, uint64_t seed, double budget, int jobs) {
    std::vector<VerifyRow> rows;
    const auto began = std::chrono::steady_clock::now();
    auto progress = [&](size_t done) {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::fprintf(stderr, "\rverify: %zu of %zu levels, %.0f s   ", done, levels.size(), s);
    };
#ifdef GAME_HAS_FORK
    if (jobs > 1 && levels.size() > 1) {
        std::cout.flush();
        // Output still buffered at the fork would be copied into each child and could be printed
        // twice.
        std::fflush(nullptr);
        struct Worker {
            pid_t pid;
            FILE* out;
        };
        std::vector<Worker> workers;
        const int n = std::min<int>(jobs, int(levels.size()));
        for (int w = 0; w < n; ++w) {
            int fd[2];
            if (pipe(fd) != 0) break;
            const pid_t pid = fork();
            if (pid == 0) {
                close(fd[0]);
                FILE* out = fdopen(fd[1], "w");
                // Levels are dealt out in turn: with levels 1 to 5 and two workers, the first
                // takes 1, 3 and 5, the second 2 and 4. This spreads neighbouring levels over the
                // workers.
                for (size_t i = size_t(w); i < levels.size(); i += size_t(n)) {
                    std::fprintf(out, "%s\n", verifyCsvLine(verifyOne(levels[i], seed, budget)).c_str());
                    // A stream on a pipe is fully buffered, so without this flush the parent would
                    // not hear of a level when it is finished.
                    std::fflush(out);
                }
                std::fclose(out);
                // Leaves without running the exit handlers or flushing the streams inherited from
                // the parent; the child must not return into the caller's code.
                _exit(0);
            }
            // The parent has to drop its copy of the write end, or it would never see end of file
            // on this pipe. Doing so before the next fork also keeps later workers from inheriting
            // it.
            close(fd[1]);
            if (pid < 0) {
                close(fd[0]);
                break;
            }
            workers.push_back({pid, fdopen(fd[0], "r")});
        }
        // If not a single worker could be started, control falls through to the one-process loop
        // below.
        if (!workers.empty()) {
            // Rows come a line at a time from whichever worker is done with a level.
            std::vector<int> open(workers.size(), 1);
            size_t live = workers.size();
            while (live > 0) {
                // select overwrites the set with the streams that are ready, so it is rebuilt on
                // each pass from the workers still open.
                fd_set set;
                FD_ZERO(&set);
                int top = -1;
                for (size_t i = 0; i < workers.size(); ++i)
                    if (open[i]) {
                        FD_SET(fileno(workers[i].out), &set);
                        top = std::max(top, fileno(workers[i].out));
                    }
                if (select(top + 1, &set, nullptr, nullptr, nullptr) < 0) break;
                for (size_t i = 0; i < workers.size(); ++i) {
                    if (!open[i] || !FD_ISSET(fileno(workers[i].out), &set)) continue;
                    char line[1024];
                    // End of file means the worker has closed its end; it is then left out of
                    // later sets, and the loop ends when the last one is gone.
                    if (!std::fgets(line, sizeof line, workers[i].out)) {
                        open[i] = 0;
                        --live;
                        continue;
                    }
                    std::string text(line);
                    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
                    if (auto row = parseVerifyCsvLine(text, "verify worker")) rows.push_back(*row);
                    progress(rows.size());
                }
            }
            for (const Worker& w : workers) {
                std::fclose(w.out);
                int status = 0;
                // Waiting collects the ended child, which would otherwise stay behind as a zombie
                // process.
                waitpid(w.pid, &status, 0);
            }
            std::fprintf(stderr, "\n");
            // Rows arrive in the order in which levels finish, which varies with the number of
            // jobs and the load, so the sort restores a stable order.
            std::sort(rows.begin(), rows.end(), [](const VerifyRow& a, const VerifyRow& b) { return a.level < b.level; });
            return rows;
        }
    }
#else
    (void)jobs;
#endif
    for (int level : levels) {
        rows.push_back(verifyOne(level, seed, budget));
        progress(rows.size());
    }
    std::fprintf(stderr, "\n");
    return rows;
}

// Joins the files through a map keyed by level, which yields the rows in level order whatever the
// order of the files. An unreadable file clears `ok` but the rest are still read, so one call
// names all the files that can't be opened.
std::vector<VerifyRow> readCsvs(const std::vector<std::string>& files, bool& ok) {
    std::map<int, VerifyRow> byLevel;
    ok = true;
    for (const std::string& file : files) {
        std::ifstream in(file);
        if (!in) {
            std::cerr << "game: cannot read " << file << "\n";
            ok = false;
            continue;
        }
        std::string line;
        bool header = true;
        while (std::getline(in, line)) {
            // Files with Windows line ends would otherwise fail the header comparison.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (header) {
                header = false;
                // Only the first line is tested as a header. If it differs, it goes on to be
                // parsed as a row, so a CSV without a header keeps its first level.
                if (line == kVerifyCsvHeader) continue;
                platform::logWarning(file + ": no verifier CSV header; reading its rows anyway");
            }
            if (line.empty()) continue;
            if (auto row = parseVerifyCsvLine(line, file)) {
                if (byLevel.count(row->level)) platform::logWarning(file + ": level " + std::to_string(row->level) + " given twice; the first kept");
                // emplace leaves an existing entry alone, so the file named earlier on the command
                // line wins.
                byLevel.emplace(row->level, *row);
            }
        }
    }
    std::vector<VerifyRow> rows;
    for (auto& [level, row] : byLevel) rows.push_back(row);
    return rows;
}

}  // namespace

// Gets its rows either from CSV files or from a fresh search, then reports both the same way.
// Returns 2 for a merge without files and 1 for a file that can't be read or written; levels with
// no win found still give 0.
int runRunnerVerify(const Options& o) {
    const std::filesystem::path folder = o.out.value_or(std::filesystem::current_path());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path csvPath = folder / "runner_verify.csv";
    const auto began = std::chrono::steady_clock::now();
    std::vector<VerifyRow> rows;
    if (o.merge) {
        // The first argument is the word "verify" itself, so at least one must be present here.
        const std::vector<std::string> files(o.arguments.begin() + 1, o.arguments.end());
        if (files.empty()) {
            std::cerr << "game: runner verify --merge needs the CSV files to join\n";
            return 2;
        }
        bool ok = true;
        rows = readCsvs(files, ok);
        if (!ok) return 1;
    } else {
        const int first = o.levels ? o.levels->first : 1, last = o.levels ? o.levels->second : 20;
        const uint64_t seed = o.seedGiven ? o.seed : 1;
        std::vector<int> levels;
        // Shards count from 1: with levels 1 to 20, --shard 2/3 takes 2, 5, 8 and so on up to 20.
        // Shards 1 to 3 together cover each level once.
        for (int level = first; level <= last; ++level)
            if (!o.shard || (level - first) % o.shard->second == o.shard->first - 1) levels.push_back(level);
        platform::setLogQuiet(!o.verbose);
        replayFolder = folder;
        rows = verifyAll(levels, seed, o.budget.value_or(kVerifyBudgetSeconds), o.jobs);
    }
    // Opening the file empties it, so this comes after the rows are read: a merge may then name an
    // earlier runner_verify.csv in the same folder as input.
    std::ofstream csv(csvPath);
    if (!csv) {
        std::cerr << "game: cannot write " << csvPath.string() << "\n";
        return 1;
    }
    csv << kVerifyCsvHeader << "\n";
    for (const VerifyRow& r : rows) csv << verifyCsvLine(r) << "\n";
    csv.close();
    for (const VerifyRow& r : rows) std::cout << verifyReportLine(r) << "\n";
    for (const std::string& line : verifySummary(rows)) std::cout << line << "\n";
    std::cout << "csv: " << csvPath.string() << std::endl;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // The timing goes to stderr, which keeps the report on stdout free of a figure that changes
    // from run to run.
    std::fprintf(stderr, "verify: %.1f s of wall time\n", s);
    return 0;
}

}  // namespace app
