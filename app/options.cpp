#include "app/options.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace app {

namespace {
// About eleven and a half days of game time: far beyond any run, far within a frame count.
constexpr double kMaxSeconds = 1'000'000;

template <class T>
bool parseNumber(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        // strtod rather than from_chars: not every standard library has the floating-point form.
        // The program never changes the C locale, so the decimal point is always '.'.
        // Plain decimal notation only (strtod would also take hexadecimal, "inf" and "nan").
        const std::string copy(text);
        if (copy.empty() || copy.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(copy.c_str(), &end);
        if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
        out = T(value);
        return true;
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    }
}
}  // namespace

std::string usageText() {
    return "usage: game [COMMAND] [ARGS] [OPTIONS]\n"
           "\n"
           "commands:\n"
           "  hop                     the hop game (default)\n"
           "  demo                    a small demo scene of the engine layer\n"
           "  prefs list              print the settings store (key, type, value)\n"
           "  prefs get KEY           print one stored value\n"
           "  save inspect PATH       print a skin save file as JSON\n"
           "  save write PATH JSON    write a skin save file from a JSON file\n"
           "\n"
           "options:\n"
           "  --help                  this text\n"
           "  --data-dir DIR          the persistent data folder\n"
           "  --seed N                seed of the random generator (runs repeat exactly;\n"
           "                          without it a fresh seed is chosen and printed first)\n"
           "  --headless              run without a window\n"
           "  --frames N              stop after N frames (headless)\n"
           "  --seconds S             stop after S seconds of game time (headless; at most 1000000)\n"
           "  --autoplay              a bot plays\n"
           "  --games K               the bot plays K games\n"
           "  --max-score N           the bot stops steering at N points\n"
           "  --size WxH              window size\n"
           "  --record DIR            write frames as PNG files into DIR\n"
           "  --every N               with --record: every N-th frame\n";
}

ParseResult parseOptions(int argc, char** argv) {
    ParseResult r;
    Options& o = r.options;
    auto need = [&](int& i, std::string_view flag) -> std::optional<std::string_view> {
        if (i + 1 >= argc) {
            r.error = std::string(flag) + " needs a value";
            return std::nullopt;
        }
        return std::string_view(argv[++i]);
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--data-dir") {
            auto v = need(i, a);
            if (!v) return r;
            o.dataDir = std::filesystem::path(std::string(*v));
        } else if (a == "--seed") {
            auto v = need(i, a);
            if (!v) return r;
            if (!parseNumber(*v, o.seed)) {
                r.error = "--seed needs a non-negative whole number";
                return r;
            }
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
            o.maxScore = n;
        } else if (a == "--size") {
            auto v = need(i, a);
            if (!v) return r;
            o.size = std::string(*v);
        } else if (a == "--record") {
            auto v = need(i, a);
            if (!v) return r;
            o.recordDir = std::filesystem::path(std::string(*v));
        } else if (a == "--every") {
            auto v = need(i, a);
            if (!v) return r;
            if (!parseNumber(*v, o.recordEvery) || o.recordEvery < 1) {
                r.error = "--every needs a whole number of at least 1";
                return r;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            r.error = "unknown option " + std::string(a);
            return r;
        } else if (o.command.empty()) {
            o.command = std::string(a);
        } else {
            o.arguments.emplace_back(a);
        }
    }
    return r;
}

}  // namespace app
