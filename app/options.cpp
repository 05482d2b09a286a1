/*
 * Turns the command line into an Options value, or into one error message, and supplies the help
 * text. parseOptions walks the arguments once from left to right, taking values through its need
 * helper and numbers through parseNumber, and range checks sit beside the option they guard. The
 * first faulty argument ends the walk with r.error set and the options only partly filled, so
 * callers must look at the error before they use any option, as main does. Rules that tie two
 * options together are checked after the walk, since the options may come in either order.
 */
#include "app/options.hpp"
#include "platform/core/number_text.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/storage/data_files.hpp"
#include "platform/storage/data_folder_lock.hpp"

namespace app {

namespace {
// About eleven and a half days of game time: far beyond any run, far within a frame count.
constexpr double kMaxSeconds = 1'000'000;

// True only when the whole text is one number of type T; ranges are left to the caller. A false
// result does not mean that out is untouched: for an int, "12x" stores 12 and then fails. Callers
// that write straight into an option therefore have to stop with an error, as they do here.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        // Floating-point text goes through the platform's parser and the result is converted to T.
        // Callers still test for nan, infinities and range themselves.
        const std::optional<double> value = platform::parseDouble(text);
        if (!value) return false;
        out = T(*value);
        return true;
    } else {
        // from_chars skips no spaces and accepts no leading plus, so " 5" and "+5" are refused, as
        // is an empty text. A number too large for T comes back as an error code instead of
        // wrapping. Comparing p with the end of the text is what refuses trailing characters, such
        // as the x of "12x".
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    }
}
}  // namespace

// The limits and defaults quoted here are typed by hand, apart from the checks in parseOptions. A
// changed limit, such as the 500 levels or the 64 jobs, has to be changed in both places.
std::string usageText() {
    // The adjacent literals join into one, and adding the folder's string makes the result a
    // std::string. The folder is resolved anew on each call with no override, so the help shows
    // the default even when --data-dir is on the same command line.
    return "usage: game [COMMAND] [ARGS] [OPTIONS]\n"
           "\n"
           "commands:\n"
           "  hop                     the hop game (default)\n"
           "  runner                  the level runner, from its main menu\n"
           "  runner balance          bot runs per level: a CSV and a PNG plot (see --out)\n"
           "  runner store            the level runner's cannon store\n"
           "  runner verify           search a winning input sequence per level (see --levels,\n"
           "                          --budget, --jobs, --shard, --merge CSV..., --out)\n"
           "  demo                    a small demo scene of the engine layer\n"
           "  hazards                 the hazards course: turrets, movers, agents, pixel camera\n"
           "  prefs list              print the settings store (key, type, value)\n"
           "  prefs get KEY           print one stored value\n"
           "  save inspect PATH       print a skin save file as JSON\n"
           "  save write PATH JSON    write a skin save file from a JSON file\n"
           "  kit                     the retention kit's example scene\n"
           "  challenge-server --port P --catalogue FILE [--bind ADDR] [--seed S] [--log-requests]\n"
           "                          serve the daily-challenge document at GET /\n"
           "  challenge-server --catalogue FILE --export DIR [--days N] [--seed S]\n"
           "                          write the next N days' documents as DIR/YYYY-MM-DD.json\n"
           "\n"
           "options:\n"
           "  --help                  this text\n"
           "  --data-dir DIR          the persistent data folder (default below; a bot or\n"
           "                          headless run uses a scratch folder of its own without it)\n"
           "  --wait-for-data-dir S   when another game process owns the data folder, wait up\n"
           "                          to S seconds for it (default: run read-only at once)\n"
           "  --report-memory N       log resident memory and live objects every N frames\n"
           "                          and after the last one (soak runs)\n"
           "  --seed N                seed of the random generator (runs repeat exactly;\n"
           "                          without it a fresh seed is chosen and printed first)\n"
           "  --headless              run without a window\n"
           "  --verbose               print the engine's log as well as the events (bot runs\n"
           "                          hide its informative lines otherwise)\n"
           "  --frames N              stop after N frames\n"
           "  --seconds S             stop after S seconds of game time (at most 1000000)\n"
           "  --autoplay              a bot plays (headless without a frame limit, it always does)\n"
           "  --games K               the bot plays K games (default 1; 3 when it takes over headless)\n"
           "  --max-score N           the bot stops steering at N points (default: never)\n"
           "  --size WxH              window size (default: upright, fitted to the display;\n"
           "                          540x960 headless)\n"
           "  --fps N                 frames per second of the window (default 60)\n"
           "  --record DIR            write frames as PNG files into DIR\n"
           "  --every N               with --record: every N-th frame (default 1)\n"
           "  --record-input FILE     hop, runner, hazards, kit: write the run's input per frame\n"
           "  --replay FILE           play a run's recorded input again (its seed and frame times)\n"
           "  --trace FILE            one line per frame: frame, state hash, objects, events\n"
           "  --trace-objects         with --trace: each frame's changed objects and their hashes\n"
           "  --press NAME[:ARG]      kit: press an example button (repeatable, one per frame)\n"
           "  --clock +1d             kit: move the local clock (d, h, m or s; repeatable)\n"
           "  --kit-config FILE       kit: the kit's JSON configuration\n"
           "  --port P                challenge-server: the port to listen on\n"
           "  --catalogue FILE        challenge-server: the challenge catalogue (JSON)\n"
           "  --bind ADDR             challenge-server: the address to listen on (127.0.0.1)\n"
           "  --export DIR            challenge-server: write static documents instead of serving\n"
           "  --days N                challenge-server: with --export, how many days (7)\n"
           "  --log-requests          challenge-server: one log line per request answered\n"
           "  --press Buy:N|Use:N     runner store (headless): press card N; repeat for more\n"
           "  --coins N               (runner store) coins owned before the first press\n"
           "                          (runner store --autoplay: the store bot spends the coins)\n"
           "  --shop                  runner bot: spend the coins in the store after each won level\n"
           "  --level N               runner: play level N (1-500; 0 is the endless course)\n"
           "  --endless               runner: play the endless scene\n"
           "  --levels A..B           runner: the levels the bot plays (or balance measures)\n"
           "  --runs K                runner balance: bot runs per level (default 3)\n"
           "  --out DIR               runner balance: where runner_balance.csv and\n"
           "                          runner_balance.png go (default: the current folder)\n"
           "  --budget S              runner verify, balance: verifier seconds per level (default 10)\n"
           "  --jobs N                runner verify: levels verified at once (1-64)\n"
           "  --shard K/N             runner verify: only the K-th of N equal shares of the levels\n"
           "  --merge                 runner verify: join the shard CSVs named after verify\n"
           "\n"
           "default data folder: $CUBEHOP_DATA_DIR, else $XDG_DATA_HOME/cubehop, else\n"
           "~/.local/share/cubehop; here: " +
           platform::resolveDataFolder(std::nullopt).string() +
           "\n"
           "\n"
           "controls: slide the ball with the mouse held down, a finger, the arrow keys or A/D;\n"
           "click or tap buttons; Escape goes back (and skips a video); F11 switches full screen.\n"
           "\n"
           "examples:\n"
           "  game hop --size 720x1280\n"
           "  game hop --headless --autoplay --games 5 --seed 1 --record /tmp/frames --every 30\n";
}

// Options match by exact spelling with the value as the next argument, so "--seed=5" is an unknown
// option. When an option is repeated the last value wins, except for --press and --clock, which
// collect theirs. --help does not end the walk: a mistake after it still sets the error, and main
// reports that instead of printing the help alone.
ParseResult parseOptions(int argc, char** argv) {
    ParseResult r;
    Options& o = r.options;
    // Fetches the value that follows a flag, or sets the error and returns nothing; the caller
    // then returns r at once. It takes whatever comes next, even text that starts with a dash, so
    // "--frames -5" reaches the range check of --frames instead of being read as an option.
    auto need = [&](int& i, std::string_view flag) -> std::optional<std::string_view> {
        if (i + 1 >= argc) {
            r.error = std::string(flag) + " needs a value";
            return std::nullopt;
        }
        // Moving i here moves the loop's own index, so the value is not read again as an argument.
        // With "--frames 10 --headless", i goes from 1 to 2 here and the loop's increment takes it
        // to 3, the next flag.
        return std::string_view(argv[++i]);
    };
    // The recording interval has a default, so its value alone cannot show whether --every was
    // given; this flag keeps that for the check after the loop.
    bool everyGiven = false;
    for (int i = 1; i < argc; ++i) {
        // A view into argv, without a copy. Values that are kept are turned into strings or paths
        // of their own before they go into the options.
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            // Records only that the bot was asked for. runHop and runHazards also start it
            // themselves when there is no window and no frame or time limit, and use this flag to
            // tell the two cases apart.
            o.autoplay = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--data-dir") {
            auto v = need(i, a);
            if (!v) return r;
            o.dataDir = std::filesystem::path(std::string(*v));
        } else if (a == "--wait-for-data-dir") {
            auto v = need(i, a);
            if (!v) return r;
            double s = 0;
            // The isfinite test is needed beside the range: every ordered comparison with nan is
            // false, so nan would pass both s < 0 and s > the maximum.
            if (!parseNumber(*v, s) || !std::isfinite(s) || s < 0 || s > platform::kMaxDataFolderWaitSeconds) {
                r.error = "--wait-for-data-dir needs a number of seconds from 0 to " +
                          std::to_string(long(platform::kMaxDataFolderWaitSeconds));
                return r;
            }
            o.dataDirWaitSeconds = s;
        } else if (a == "--report-memory") {
            auto v = need(i, a);
            if (!v) return r;
            if (!parseNumber(*v, o.reportMemoryEvery) || o.reportMemoryEvery < 1) {
                r.error = "--report-memory needs a whole number of frames of at least 1";
                return r;
            }
        } else if (a == "--seed") {
            auto v = need(i, a);
            if (!v) return r;
            if (!parseNumber(*v, o.seed)) {
                r.error = "--seed needs a non-negative whole number";
                return r;
            }
            // Kept apart from the number because zero is accepted as a seed too. runHop and runKit
            // also read this flag to start their manual clock at a fixed noon instead of the
            // current time.
            o.seedGiven = true;
        } else if (a == "--frames") {
            auto v = need(i, a);
            if (!v) return r;
            long n = 0;
            if (!parseNumber(*v, n) || n < 0) {
                r.error = "--frames needs a non-negative whole number";
                return r;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            auto v = need(i, a);
            if (!v) return r;
            // Refusing nan, infinities and huge values keeps the frame count they become in range.
            double s = 0;
            if (!parseNumber(*v, s) || !std::isfinite(s) || s < 0 || s > kMaxSeconds) {
                // The cast to long drops the decimals that to_string prints for a double, so the
                // message reads 1000000 and not 1000000.000000.
                r.error = "--seconds needs a number of seconds from 0 to " + std::to_string(long(kMaxSeconds));
                return r;
            }
            o.seconds = s;
        } else if (a == "--games") {
            auto v = need(i, a);
            if (!v) return r;
            if (!parseNumber(*v, o.games) || o.games < 1) {
                r.error = "--games needs a whole number of at least 1";
                return r;
            }
        } else if (a == "--max-score") {
            auto v = need(i, a);
            if (!v) return r;
            int n = 0;
            if (!parseNumber(*v, n) || n < 0) {
                r.error = "--max-score needs a non-negative whole number";
                return r;
            }
            // Set only when the option is given, so a limit of 0 differs from no limit: runHop
            // passes -1 to the bot when this is empty.
            o.maxScore = n;
        } else if (a == "--size") {
            auto v = need(i, a);
            if (!v) return r;
            // Kept as text without a check here. The commands pass it on in the options to
            // windowSizeFromOptions and return 2 when that fails.
            o.size = std::string(*v);
        } else if (a == "--record") {
            auto v = need(i, a);
            if (!v) return r;
            o.recordDir = std::filesystem::path(std::string(*v));
        } else if (a == "--fps") {
            auto v = need(i, a);
            if (!v) return r;
            if (!parseNumber(*v, o.fps) || o.fps < 1 || o.fps > 1000) {
                r.error = "--fps needs a whole number from 1 to 1000";
                return r;
            }
        } else if (a == "--every") {
            auto v = need(i, a);
            if (!v) return r;
            everyGiven = true;
            if (!parseNumber(*v, o.recordEvery) || o.recordEvery < 1) {
                r.error = "--every needs a whole number of at least 1";
                return r;
            }
        } else if (a == "--record-input" || a == "--replay" || a == "--trace") {
            // The conditional below yields the chosen member itself, so the assignment lands in
            // it; this needs all three members to have the same type. Its last case is
            // recordInput, so a flag added to this condition alone would overwrite that path.
            auto v = need(i, a);
            if (!v) return r;
            (a == "--trace" ? o.trace : a == "--replay" ? o.replay : o.recordInput) = std::filesystem::path(std::string(*v));
        } else if (a == "--trace-objects") {
            o.traceObjects = true;
        } else if (a == "--press" || a == "--clock" || a == "--kit-config") {
            // Presses and clock offsets are stored as raw text in the order given, and runKit
            // parses them later. It adds the offsets up: "+1d" and "-3h" make 86400 - 10800 =
            // 75600 seconds. The final else takes whatever flag the two tests do not name, so a
            // new flag in this group needs its own test.
            auto v = need(i, a);
            if (!v) return r;
            if (a == "--press")
                o.presses.emplace_back(*v);
            else if (a == "--clock")
                o.clockOffsets.emplace_back(*v);
            else
                o.kitConfig = std::filesystem::path(std::string(*v));
        } else if (a == "--port") {
            auto v = need(i, a);
            if (!v) return r;
            int n = 0;
            // Zero is refused, although socket libraries commonly read it as a request for any
            // free port.
            if (!parseNumber(*v, n) || n < 1 || n > 65535) {
                r.error = "--port needs a whole number from 1 to 65535";
                return r;
            }
            o.port = n;
        } else if (a == "--catalogue") {
            auto v = need(i, a);
            if (!v) return r;
            o.catalogue = std::filesystem::path(std::string(*v));
        } else if (a == "--bind") {
            auto v = need(i, a);
            if (!v) return r;
            o.bind = std::string(*v);
        } else if (a == "--export") {
            auto v = need(i, a);
            if (!v) return r;
            o.exportDir = std::filesystem::path(std::string(*v));
        } else if (a == "--log-requests") {
            o.logRequests = true;
        } else if (a == "--days") {
            auto v = need(i, a);
            if (!v) return r;
            if (!parseNumber(*v, o.days) || o.days < 1 || o.days > 3660) {
                r.error = "--days needs a whole number from 1 to 3660";
                return r;
            }
        } else if (a == "--shop") {
            o.shop = true;
        } else if (a == "--coins") {
            auto v = need(i, a);
            if (!v) return r;
            int n = 0;
            if (!parseNumber(*v, n) || n < 0) {
                r.error = "--coins needs a non-negative whole number";
                return r;
            }
            o.coins = n;
        } else if (a == "--level") {
            auto v = need(i, a);
            if (!v) return r;
            int n = 0;
            // Zero is allowed here, as the help gives it to the endless course, while the ranges
            // of --levels start at 1.
            if (!parseNumber(*v, n) || n < 0 || n > 500) {
                r.error = "--level needs a whole number from 0 to 500";
                return r;
            }
            o.level = n;
        } else if (a == "--endless") {
            o.endless = true;
        } else if (a == "--levels") {
            auto v = need(i, a);
            if (!v) return r;
            // For "3..10" the dots are found at 1, so the parts are "3" and "10". The npos test
            // has to come first, because the substr calls rely on a found position. A missing end,
            // as in "3..", leaves an empty part that parseNumber refuses, and "3...10" fails on
            // ".10".
            const size_t dots = v->find("..");
            int lo = 0, hi = 0;
            if (dots == std::string_view::npos || !parseNumber(v->substr(0, dots), lo) ||
                !parseNumber(v->substr(dots + 2), hi) || lo < 1 || hi < lo || hi > 500) {
                r.error = "--levels needs A..B with 1 <= A <= B <= 500";
                return r;
            }
            o.levels = std::make_pair(lo, hi);
        } else if (a == "--runs") {
            auto v = need(i, a);
            if (!v) return r;
            if (!parseNumber(*v, o.runs) || o.runs < 1 || o.runs > 1000) {
                r.error = "--runs needs a whole number from 1 to 1000";
                return r;
            }
        } else if (a == "--out") {
            auto v = need(i, a);
            if (!v) return r;
            o.out = std::filesystem::path(std::string(*v));
        } else if (a == "--budget") {
            auto v = need(i, a);
            if (!v) return r;
            double s = 0;
            // Written as !(s > 0) so that nan is refused as well, since nan > 0 is false; s <= 0
            // would let it through. Infinity is caught by the upper limit.
            if (!parseNumber(*v, s) || !(s > 0) || s > 3600) {
                r.error = "--budget needs seconds above 0, at most 3600";
                return r;
            }
            o.budget = s;
        } else if (a == "--jobs") {
            auto v = need(i, a);
            if (!v) return r;
            if (!parseNumber(*v, o.jobs) || o.jobs < 1 || o.jobs > 64) {
                r.error = "--jobs needs a whole number from 1 to 64";
                return r;
            }
        } else if (a == "--shard") {
            auto v = need(i, a);
            if (!v) return r;
            // Split as for --levels: "2/4" gives k = 2 and n = 4. Shares count from 1, so K may
            // equal N but may not be 0.
            const size_t slash = v->find('/');
            int k = 0, n = 0;
            if (slash == std::string_view::npos || !parseNumber(v->substr(0, slash), k) ||
                !parseNumber(v->substr(slash + 1), n) || n < 1 || n > 100000 || k < 1 || k > n) {
                r.error = "--shard needs K/N with 1 <= K <= N <= 100000";
                return r;
            }
            o.shard = std::make_pair(k, n);
        } else if (a == "--merge") {
            // Takes no value of its own: the CSV files to join arrive as plain arguments.
            o.merge = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // This test follows every known flag, so it sees only unmatched ones. A lone "-" is
            // too short for it and counts as a plain word, while a negative number standing by
            // itself is reported as an unknown option.
            r.error = "unknown option " + std::string(a);
            return r;
        } else if (o.command.empty()) {
            // The first plain word is the command and later ones are its arguments, wherever
            // options stand between them. "runner verify --merge a.csv b.csv" gives the command
            // runner and the arguments verify, a.csv and b.csv.
            o.command = std::string(a);
        } else {
            o.arguments.emplace_back(a);
        }
    }
    // Checked only now, so that "--every 30 --record DIR" is as good as the other order. If this
    // rule and the next are both broken, the later message replaces this one.
    if (everyGiven && !o.recordDir) r.error = "--every needs --record DIR";
    if (o.traceObjects && !o.trace) r.error = "--trace-objects needs --trace FILE";
    return r;
}

}  // namespace app
