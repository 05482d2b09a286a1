/*
 * Decides whether a link may be opened and, when the surroundings allow it, starts xdg-open on it.
 * openLink goes from cheap checks to costly ones: the link's own text, then environment variables,
 * then a query to the desktop that starts a process, and at last the spawn. Variables, handler
 * query and spawn go through hooks_, where the constructor puts the real version into an empty
 * hook. Ids of started programs stay in children_ until a later spawn or the destructor finds them
 * ended.
 */
#include "platform/services/url_opener.hpp"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/log.hpp"

extern char** environ;

namespace platform {

namespace {

constexpr size_t kMaxUrlLength = 8192;

bool isSet(const char* value) { return value && *value; }

std::string lowerScheme(std::string_view url) {
    std::string scheme(url.substr(0, url.find(':')));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// Asks xdg-mime for the desktop's default app of the scheme. The scheme is one of the
// allowed ones (letters only), so the fixed command line carries no outside text.
bool desktopHasHandler(const std::string& scheme) {
    for (char c : scheme)
        if (!std::islower(static_cast<unsigned char>(c))) return false;
    const std::string command = "xdg-mime query default x-scheme-handler/" + scheme + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return false;
    char line[256] = {};
    const bool named = std::fgets(line, sizeof line, pipe) && std::strlen(line) > 1;
    // pclose stands first so that it runs even when no name was read; it frees the pipe and waits
    // for the command. A lone newline has length 1 and counts as no handler.
    return ::pclose(pipe) == 0 && named;
}

}  // namespace

bool isAllowedUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative, and links
    // with UTF-8 text would be turned down as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7f) return false;
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon + 1 >= url.size()) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
    return scheme == "market";
}

LocalUrlOpener::LocalUrlOpener() : LocalUrlOpener(Hooks{}) {}

LocalUrlOpener::LocalUrlOpener(Hooks hooks) : hooks_(std::move(hooks)) {
    if (!hooks_.getEnv) hooks_.getEnv = [](const char* name) -> const char* { return std::getenv(name); };
    // The lambda holds this, so the opener must stay at its address; a copy would spawn through
    // the object it was copied from.
    if (!hooks_.spawn) hooks_.spawn = [this](const std::vector<std::string>& argv) { return spawnDirect(argv); };
    if (!hooks_.hasHandler) hooks_.hasHandler = desktopHasHandler;
}

LocalUrlOpener::~LocalUrlOpener() { reapChildren(); }

LocalUrlOpener::Outcome LocalUrlOpener::openLink(std::string_view url) {
    const std::string link(url);
    if (!isAllowedUrl(url)) {
        logError("URL refused (only http, https and market links open): " + link);
        return Outcome::Refused;
    }
    const bool display = isSet(hooks_.getEnv("DISPLAY")) || isSet(hooks_.getEnv("WAYLAND_DISPLAY"));
    if (!display || isSet(hooks_.getEnv("CUBEHOP_NO_URL_OPEN")) || !hooks_.hasHandler(lowerScheme(url))) {
        log("Would open URL: " + link);
        return Outcome::NotOpened;
    }
    if (hooks_.spawn({"xdg-open", link})) {
        log("Opening URL: " + link);
        // Says that xdg-open was started, not that a page appeared: its exit status is not looked
        // at.
        return Outcome::Opened;
    }
    logError("Could not start xdg-open for URL: " + link);
    return Outcome::NotOpened;
}

bool LocalUrlOpener::spawnDirect(const std::vector<std::string>& argv) {
    reapChildren();
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp runs the program itself: the URL is one argv element that no shell parses.
    const int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    // The error number is the return value itself, so it goes to strerror directly and errno is
    // not consulted.
    if (rc != 0) {
        logError("posix_spawnp(" + argv[0] + ") failed: " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

// waitpid gives 0 for a program still running, which stays in the list; its own id (ended) or -1
// (no such child) removes the entry.
void LocalUrlOpener::reapChildren() {
    // Collects programs that already exited (never waits), so none lingers as a zombie.
    std::erase_if(children_, [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace platform
