#pragma once
// The services a desktop lacks, shown in the front-end's window: a rewarded video plays as
// a short full-screen overlay with a countdown (Escape skips it), due local notifications
// finished shares and opened links appear as banners at the top.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/ui_renderer.hpp"
#include "platform/services/ads.hpp"
#include "platform/services/share_sheet.hpp"
#include "platform/services/url_opener.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// What the overlays show; owned by the front-end, shared with the services it installs.
class OverlayState {
public:
    static constexpr float kVideoSeconds = 3.0f;
    static constexpr float kBannerSeconds = 5.0f;

    // Starts a video; `done` runs from update() when it ends (Finished) or is skipped.
    void startVideo(std::string title, double now, std::function<void(platform::AdResult)> done);
    bool videoPlaying() const { return bool(videoDone_); }
    void skipVideo() { skipRequested_ = true; }
    void addBanner(std::string text, double now);
    // Ends what is due at `now` (real seconds) and fills `out` with what to draw.
    void update(double now, Overlays& out);
    // Only fills `out` with what to draw at `now` (nothing ends, no outcome is reported).
    void describe(double now, Overlays& out) const;

private:
    struct Banner {
        std::string text;
        double until;
    };
    std::string videoTitle_;
    double videoEnds_ = 0;
    bool skipRequested_ = false;
    std::function<void(platform::AdResult)> videoDone_;
    std::vector<Banner> banners_;
};

class WindowRewardedAds final : public platform::RewardedAds {
public:
    WindowRewardedAds(platform::Engine& engine, std::shared_ptr<OverlayState> state)
        : engine_(engine), state_(std::move(state)) {}
    // Ready unless a video is already playing.
    bool isReady(std::string_view placement) override;
    void show(std::string_view placement, std::function<void(platform::AdResult)> done) override;

private:
    platform::Engine& engine_;
    std::shared_ptr<OverlayState> state_;
};

// Saves the share as the local share sheet does, then says where in a banner.
class WindowShareSheet final : public platform::ShareSheet {
public:
    WindowShareSheet(platform::Engine& engine, std::shared_ptr<OverlayState> state)
        : engine_(engine), local_(engine), state_(std::move(state)) {}
    void shareImageWithText(std::string_view text, const std::filesystem::path& image) override;

private:
    platform::Engine& engine_;
    platform::LocalShareSheet local_;
    std::shared_ptr<OverlayState> state_;
};

// Opens links as the local opener does (allowed links only), and says so in a banner: a
// store link has no app to open it on a desktop, so the banner is what the player sees.
class WindowUrlOpener final : public platform::UrlOpener {
public:
    WindowUrlOpener(platform::Engine& engine, std::shared_ptr<OverlayState> state)
        : engine_(engine), state_(std::move(state)) {}
    void open(std::string_view url) override;

private:
    platform::Engine& engine_;
    platform::LocalUrlOpener local_;
    std::shared_ptr<OverlayState> state_;
};

}  // namespace frontend
