#pragma once
// Opening web and store links in the device's browser or store app.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(std::string_view url) = 0;
};

// Whether the link may be opened: scheme http, https (both followed by "//") or market
// (any letter case), something after the scheme, no spaces or control characters, and at
// most 8192 characters.
bool isAllowedUrl(std::string_view url);

// Hands allowed links to "xdg-open" (the URL as its one argument, started directly,
// never through a shell) when a display exists ($DISPLAY or $WAYLAND_DISPLAY),
// $CUBEHOP_NO_URL_OPEN is not set and the desktop has an app for the link's scheme
// (xdg-mime knows a handler: store links usually have none); otherwise only logs
// "Would open URL: <url>". Refused links log an error and are ignored.
class LocalUrlOpener final : public UrlOpener {
public:
    // Replaceable for tests: how variables are read and how a program is started
    // (argv[0] is looked up on PATH; true when it started).
    struct Hooks {
        std::function<const char*(const char*)> getEnv;
        std::function<bool(const std::vector<std::string>& argv)> spawn;
        // Whether the desktop has an app for links of this scheme ("http", "https", "market").
        std::function<bool(const std::string& scheme)> hasHandler;
    };
    enum class Outcome { Opened, NotOpened, Refused };

    LocalUrlOpener();
    explicit LocalUrlOpener(Hooks hooks);  // empty hooks use the real ones
    ~LocalUrlOpener() override;
    LocalUrlOpener(const LocalUrlOpener&) = delete;
    LocalUrlOpener& operator=(const LocalUrlOpener&) = delete;

    void open(std::string_view url) override { openLink(url); }
    // What open does, and what came of it.
    Outcome openLink(std::string_view url);

private:
    bool spawnDirect(const std::vector<std::string>& argv);
    void reapChildren();
    Hooks hooks_;
    std::vector<int> children_;  // started programs not yet reaped
};

}  // namespace platform
