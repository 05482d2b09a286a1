/*
 * Lets ads, shares and links report to the player through one shared OverlayState. The services
 * start a video or add banners stamped with the engine's real time; update(), called with the same
 * clock, ends what is due, reports the video's outcome and fills the Overlays for the renderer. In
 * a browser build, shares and links go through the page instead of the local services.
 */
#include "frontend/window_services.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/data_files.hpp"

#ifdef __EMSCRIPTEN__
#include "frontend/web/browser_page.hpp"
#endif

namespace frontend {

void OverlayState::startVideo(std::string title, double now, std::function<void(platform::AdResult)> done) {
    videoTitle_ = std::move(title);
    videoEnds_ = now + kVideoSeconds;
    // A skip asked for while no video was playing must not end this one at once.
    skipRequested_ = false;
    videoDone_ = std::move(done);
}

void OverlayState::addBanner(std::string text, double now) { banners_.push_back({std::move(text), now + kBannerSeconds}); }

void OverlayState::update(double now, Overlays& out) {
    if (videoDone_ && (skipRequested_ || now >= videoEnds_)) {
        // Taken out and cleared before it is called, so the callback can itself start the next
        // video without having it overwritten afterwards.
        auto done = std::move(videoDone_);
        videoDone_ = nullptr;
        // A skip wins even if the time has also run out in the same update.
        const auto result = skipRequested_ ? platform::AdResult::Skipped : platform::AdResult::Finished;
        skipRequested_ = false;
        done(result);
    }
    // A banner added at 10 is shown until just before 15.
    banners_.erase(std::remove_if(banners_.begin(), banners_.end(), [&](const Banner& b) { return now >= b.until; }),
                   banners_.end());
    // Comes last, so a video or banner added by the callback is already in this frame's overlays.
    describe(now, out);
}

// Filters expired banners itself, since it may be called without update() and must not change the
// state.
void OverlayState::describe(double now, Overlays& out) const {
    out.video.reset();
    if (videoDone_) out.video = Overlays::Video{videoTitle_, float(std::max(0.0, videoEnds_ - now))};
    out.banners.clear();
    for (const Banner& b : banners_)
        if (now < b.until) out.banners.push_back(b.text);
}

bool WindowRewardedAds::isReady(std::string_view) { return !state_->videoPlaying(); }

void WindowRewardedAds::show(std::string_view placement, std::function<void(platform::AdResult)> done) {
    if (state_->videoPlaying()) {
        // One video at a time: the second request fails, later, as the interface promises.
        engine_.atEndOfFrame([done = std::move(done)] {
            if (done) done(platform::AdResult::Failed);
        });
        return;
    }
    platform::log("Frontend: playing a rewarded video for \"" + std::string(placement) + "\"");
    // `done` is kept by the state and runs from a later update(), not from here.
    state_->startVideo("Rewarded video", engine_.time().realtimeSinceStartup, std::move(done));
}

void WindowShareSheet::shareImageWithText(std::string_view text, const std::filesystem::path& image) {
#ifdef __EMSCRIPTEN__
    // A page shares through the browser: its share dialog, or a download of the picture.
    if (auto bytes = platform::readFileBytes(image)) {
        web::shareOrDownload(text, *bytes, image.filename().string());
        state_->addBanner("Shared", engine_.time().realtimeSinceStartup);
    } else {
        platform::logError("Share: cannot read " + image.string());
    }
    // The desktop path below is not reached in a browser build.
    return;
#endif
    local_.shareImageWithText(text, image);
    const auto folder = local_.folder();
    // An empty folder means there is no place to name, so no banner is shown.
    if (!folder.empty()) state_->addBanner("Shared: saved in " + folder.string(), engine_.time().realtimeSinceStartup);
}

void WindowUrlOpener::open(std::string_view url) {
#ifdef __EMSCRIPTEN__
    // A page opens links in a new tab; the same links are allowed as on the desktop.
    if (!platform::isAllowedUrl(url)) {
        platform::logError("URL refused (only http, https and market links open): " + std::string(url));
        return;
    }
    platform::log("Opening URL: " + std::string(url));
    web::openInNewTab(url);
    state_->addBanner("Opening " + std::string(url), engine_.time().realtimeSinceStartup);
    return;
#endif
    // The local opener refuses (and logs) links that are not allowed.
    switch (local_.openLink(url)) {
        case platform::LocalUrlOpener::Outcome::Opened:
            state_->addBanner("Opening " + std::string(url), engine_.time().realtimeSinceStartup);
            break;
        case platform::LocalUrlOpener::Outcome::NotOpened:
            state_->addBanner("No app on this desktop opens " + std::string(url), engine_.time().realtimeSinceStartup);
            break;
        // Already logged by the opener; the player sees no banner.
        case platform::LocalUrlOpener::Outcome::Refused: break;
    }
}

}  // namespace frontend
