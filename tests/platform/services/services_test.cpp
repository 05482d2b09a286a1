/*
 * Exercises the local audio, advert, game, sharing, link and notification services, mostly on an
 * Engine that keeps its data in a temporary folder. Tests move time themselves, with step() or a
 * manual clock, so a result can be checked just before and just after it is meant to arrive. A
 * service is reached through engine_.services(), where a recording fake can be swapped in, or is
 * built directly on the same engine. Callbacks, spawned commands and log lines are collected in
 * local lists and compared with what was expected.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/data_files.hpp"
#include "platform/core/engine.hpp"
#include "platform/services/fakes/recording_audio.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/services/services.hpp"
#include "platform/services/audio_source.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ServicesTest : public testing::Test {
protected:
    // Builds a path only and creates nothing. The process id keeps test programs running side by
    // side apart, and the counter does the same for fixtures within one process.
    static fs::path freshFolder() {
        static std::atomic<int> counter{0};
        return fs::temp_directory_path() /
               ("cubehop-services-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    }
    ~ServicesTest() override {
        // The error_code overload reports a failed removal instead of throwing, since an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // One second at 1000 samples per second gives 1000 samples, so lengths in the tests are easy
    // to work out.
    std::shared_ptr<const AudioClip> oneSecondClip() const {
        return std::make_shared<const AudioClip>(makeToneClip("beep", 440, 1.0f, 0.5f, 1000));
    }

    fs::path dir_ = freshFolder();
    // Must stay below dir_: members are built in declaration order, and the engine's configuration
    // is made from that path.
    Engine engine_{EngineConfig{dir_}};
};

TEST_F(ServicesTest, EngineStartsWithEveryLocalService) {
    Services& s = engine_.services();
    // dynamic_cast gives null for an empty slot as well as for another type, so each check proves
    // both that the service exists and which one it is.
    EXPECT_NE(dynamic_cast<SilentAudio*>(s.audio.get()), nullptr);
    EXPECT_NE(dynamic_cast<LocalRewardedAds*>(s.ads.get()), nullptr);
    EXPECT_NE(dynamic_cast<LocalGameServices*>(s.gameServices.get()), nullptr);
    EXPECT_NE(dynamic_cast<LocalShareSheet*>(s.shareSheet.get()), nullptr);
    EXPECT_NE(dynamic_cast<LocalUrlOpener*>(s.urlOpener.get()), nullptr);
    EXPECT_NE(dynamic_cast<ScheduledNotifications*>(s.notifications.get()), nullptr);
}

TEST_F(ServicesTest, AudioSourcePlayRestartsAndFollowsTheObjectsLifetime) {
    auto fake = std::make_unique<RecordingAudio>();
    // Taken before the move, which empties the unique_ptr. The object itself lives on in the
    // engine's services, so the reference stays good.
    RecordingAudio& audio = *fake;
    engine_.services().audio = std::move(fake);

    GameObject& object = engine_.createObject("Speaker");
    auto& source = object.addComponent<AudioSource>();
    source.clip = oneSecondClip();
    source.volume = 0.25f;
    source.loop = true;
    engine_.step(0.016f);  // wakes: plays on awake
    ASSERT_EQ(audio.plays.size(), 1u);
    EXPECT_EQ(audio.plays[0].clip, source.clip);
    EXPECT_FLOAT_EQ(audio.plays[0].volume, 0.25f);
    EXPECT_TRUE(audio.plays[0].loop);
    // Copied now because the next play() adds an entry, and the stop that follows is matched
    // against this number.
    const int firstVoice = audio.plays[0].voice;
    EXPECT_TRUE(source.isPlaying());

    source.play();  // restart: the old voice stops, a new one starts
    ASSERT_EQ(audio.plays.size(), 2u);
    EXPECT_EQ(audio.stops, std::vector<int>{firstVoice});
    EXPECT_FALSE(audio.isPlaying(firstVoice));
    EXPECT_EQ(audio.playingCount(), 1);
    EXPECT_TRUE(source.isPlaying());

    // Ends the voice from the audio side with no call on the source, so isPlaying() has to reflect
    // the state of the voice, not just remember that play() was called.
    audio.finish(audio.plays[1].voice);
    EXPECT_FALSE(source.isPlaying());

    source.play();
    object.setActive(false);  // disabling stops
    EXPECT_EQ(audio.playingCount(), 0);
    EXPECT_FALSE(source.isPlaying());

    // A copy starts silent and plays on its own voice once awake.
    object.setActive(true);
    // Nothing was playing while the object was disabled. Two voices after one further play mean
    // that setActive(true) had already restarted the original, and that its play is part of this
    // count.
    const size_t before = audio.plays.size();
    GameObject& copy = engine_.instantiate(object);
    engine_.step(0.016f);
    EXPECT_EQ(audio.plays.size(), before + 1);
    EXPECT_EQ(audio.playingCount(), 2);
    // The voice count is read after another step; the one voice left belongs to the original.
    engine_.destroy(&copy);
    engine_.step(0.016f);
    EXPECT_EQ(audio.playingCount(), 1);
}

TEST_F(ServicesTest, SilentAudioEndsVoicesAfterTheirLengthInRealTime) {
    SilentAudio audio(engine_);
    const auto clip = oneSecondClip();
    ASSERT_EQ(clip->samples.size(), 1000u);
    // With game time stopped, a voice timed by scaled seconds would never end.
    engine_.setTimeScale(0);  // real time still runs
    // The arguments after the clip are volume, pitch and loop. Pitch 2 plays the 1 s clip in 0.5
    // s, so it is still heard at 0.4 s and over at 0.6 s.
    const int fast = audio.play(clip, 1, 2, false);  // lasts 0.5 s
    const int looping = audio.play(clip, 1, 1, true);
    const int held = audio.play(clip, 1, 0, false);  // pitch 0: until stopped
    // A null clip starts no voice and gives 0.
    EXPECT_EQ(audio.play(nullptr, 1, 1, false), 0);
    engine_.step(0.4f);
    EXPECT_TRUE(audio.isPlaying(fast));
    engine_.step(0.2f);
    EXPECT_FALSE(audio.isPlaying(fast));
    engine_.step(100.0f);
    EXPECT_TRUE(audio.isPlaying(looping));
    EXPECT_TRUE(audio.isPlaying(held));
    audio.stop(looping);
    audio.stop(12345);  // unknown: ignored
    EXPECT_FALSE(audio.isPlaying(looping));
    // Only the pitch 0 voice is left: the unknown number stopped nothing and the null clip added
    // nothing.
    EXPECT_EQ(audio.playingCount(), 1);
}

TEST_F(ServicesTest, LocalAdsAndGameServicesAnswerAtTheEndOfTheFrame) {
    RewardedAds& ads = *engine_.services().ads;
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
    // Stays empty until the callback runs, which tells "not answered yet" from every real result.
    std::optional<AdResult> result;
    ads.show("rewardedVideo", [&](AdResult r) { result = r; });
    EXPECT_FALSE(result);  // never inside the call
    engine_.step(0.016f);
    EXPECT_EQ(result, AdResult::Finished);

    GameServices& games = *engine_.services().gameServices;
    std::vector<std::string> calls;
    // The returned callback holds its own copy of the label, because the parameter is gone by the
    // time the answer comes. It adds "+" for success and "-" for refusal.
    auto note = [&](std::string what) { return [&calls, what](bool ok) { calls.push_back(what + (ok ? "+" : "-")); }; };
    games.reportProgress("first_jump", 50, note("early"));  // before signing in: refused
    games.signIn(note("signIn"));
    // The signed-in state changes at once, although the callback waits for the end of the frame.
    EXPECT_TRUE(games.isSignedIn());
    games.reportProgress("first_jump", 80, note("a"));
    games.reportProgress("first_jump", 30, note("b"));  // progress never goes down
    games.reportProgress("", 10, note("noId"));
    EXPECT_TRUE(calls.empty());
    engine_.step(0.016f);
    // One step delivers all five answers in the order of the calls, refusals included. The lower
    // report "b" succeeds, yet the stored progress stays at 80.
    EXPECT_EQ(calls, (std::vector<std::string>{"early-", "signIn+", "a+", "b+", "noId-"}));
    EXPECT_DOUBLE_EQ(static_cast<LocalGameServices&>(games).progress("first_jump"), 80);
}

TEST_F(ServicesTest, LocalShareSheetWritesNumberedFilesIntoShares) {
    const fs::path image = dir_ / "shot.png";
    // Relies on the engine having made dir_: freshFolder() only names it, and writeFileAtomic does
    // not create missing folders.
    ASSERT_TRUE(writeFileAtomic(image, "PNGDATA"));
    ShareSheet& share = *engine_.services().shareSheet;

    share.shareImageWithText("I hopped 12 cubes!", image);
    const fs::path shares = dir_ / "shares";
    EXPECT_EQ(readFileBytes(shares / "share-0001.png"), "PNGDATA");
    EXPECT_EQ(readFileBytes(shares / "share-0001.txt"), "I hopped 12 cubes!");

    LogCapture logs;
    // A missing picture costs one warning but not the text, which still takes the next number.
    share.shareImageWithText("No picture", dir_ / "missing.png");
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    EXPECT_EQ(readFileBytes(shares / "share-0002.txt"), "No picture");
    EXPECT_FALSE(fs::exists(shares / "share-0002.png"));

    // Numbering continues from what is on disk (a later run of the game).
    LocalShareSheet later(engine_);
    // Share 2 left only a .txt file, so the numbering has to count texts as well as pictures to
    // arrive at 3.
    later.shareImageWithText("Again", image);
    EXPECT_EQ(readFileBytes(shares / "share-0003.txt"), "Again");
    EXPECT_EQ(readFileBytes(image), "PNGDATA");  // the original is left alone
}

TEST(UrlOpenerTest, OnlyWebAndStoreLinksAreAllowed) {
    // Upper-case schemes pass, but the scheme must be followed by "//" and an address without
    // spaces or line breaks. A leading dash is refused too; a program given such an argument could
    // read it as an option.
    const std::map<std::string, bool> cases = {
        {"https://cubehop.example/privacy", true},
        {"HTTP://cubehop.example", true},
        {"market://details?id=com.cubehop.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://x", false},
        {"https:", false},
        {"http:example.com", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"", false},
        {"-https://x", false},
        {"cubehop.example", false},
    };
    for (const auto& [url, allowed] : cases) EXPECT_EQ(isAllowedUrl(url), allowed) << url;
}

TEST(UrlOpenerTest, StartsXdgOpenDirectlyOnlyWithADisplay) {
    std::map<std::string, std::string> env;
    std::vector<std::vector<std::string>> spawned;
    LocalUrlOpener::Hooks hooks;
    // Looks in env at each call, so variables added further down reach the opener that is already
    // built. The returned pointer belongs to the map entry.
    hooks.getEnv = [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    hooks.spawn = [&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return true;
    };
    hooks.hasHandler = [](const std::string& scheme) { return scheme != "market"; };  // a desktop without a store app
    LocalUrlOpener opener(hooks);

    // Characters a shell would act on reach the program untouched, as one argument.
    const std::string tricky = "https://cubehop.example/?a=1;rm$(id)&b='x'|`y`";
    {
        LogCapture logs;
        opener.open(tricky);  // no display
        EXPECT_TRUE(logs.contains(LogLevel::Info, "Would open URL: " + tricky));
    }
    env["WAYLAND_DISPLAY"] = "wayland-0";
    opener.open(tricky);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", tricky}));
    // No app for store links here: not started, and the caller hears so.
    EXPECT_EQ(opener.openLink("MARKET://details?id=com.cubehop.game"), LocalUrlOpener::Outcome::NotOpened);
    // The hook refuses only the lower-case "market", so the scheme must be lower-cased before it
    // is asked; otherwise this link would have been spawned.
    EXPECT_EQ(spawned.size(), 1u);

    {
        LogCapture logs;
        opener.open("file:///etc/passwd");
        EXPECT_EQ(logs.count(LogLevel::Error), 1u);
    }
    // The display is still set, but this variable takes precedence: the link is logged and nothing
    // is started.
    env["CUBEHOP_NO_URL_OPEN"] = "1";
    {
        LogCapture logs;
        opener.open("market://details?id=com.cubehop.game");
        EXPECT_TRUE(logs.contains(LogLevel::Info, "Would open URL: market://details?id=com.cubehop.game"));
    }
    EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(ServicesTest, NotificationsComeDueByLocalClockSeconds) {
    auto clock = std::make_unique<ManualLocalClock>(civilToTicks(2026, 3, 1, 9, 0, 0));
    ManualLocalClock& time = *clock;
    engine_.setClock(std::move(clock));
    ScheduledNotifications notes(engine_);
    // Due times from here: "Daily gift" at 3600, "Come back" at 10 + 600 = 610, "Soon" at 10 + 60
    // = 70 and "Now" at 10.
    const int64_t start = time.nowSeconds();

    auto params = [](int id, int64_t delay, std::string title) {
        NotificationParams p;
        p.identifier = id;
        p.delaySeconds = delay;
        p.title = std::move(title);
        return p;
    };
    notes.send(params(1, 3600, "Daily gift"));
    notes.send(params(2, 600, "Old text"));
    time.advanceSeconds(10);
    notes.send(params(2, 600, "Come back"));  // same identifier: replaces, due from now
    notes.send(params(3, 60, "Soon"));
    {
        LogCapture logs;
        notes.send(params(4, -5, "Now"));  // negative delay: due at once
        EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    }
    // Five sends leave four entries, as identifier 2 was sent twice.
    ASSERT_EQ(notes.pending().size(), 4u);

    auto titles = [](const std::vector<NotificationParams>& list) {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p.title);
        return out;
    };
    // due() takes the moment as an argument and removes what it returns, so each call below sees
    // only what the earlier ones left.
    EXPECT_EQ(titles(notes.due(start + 10)), std::vector<std::string>{"Now"});
    // One second before "Soon" is due.
    EXPECT_TRUE(notes.due(start + 69).empty());
    EXPECT_EQ(titles(notes.due(start + 610)), (std::vector<std::string>{"Soon", "Come back"}));  // earliest first
    EXPECT_EQ(titles(notes.due(start + 100000)), std::vector<std::string>{"Daily gift"});
    EXPECT_TRUE(notes.pending().empty());
}

}  // namespace
}  // namespace platform

TEST(LocalRewardedAdsTest, WithARefillDelayTheNextVideoIsReadyOnlyAfterIt) {
    using namespace platform;
    Engine engine;
    LocalRewardedAds ads(engine, 10);
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
    ads.show("rewardedVideo", {});
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    // The refill runs from show(): 9.5 s is short of the 10 s delay, and 9.5 + 0.6 = 10.1 s is
    // past it.
    engine.step(9.5f);
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    engine.step(0.6f);
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
    // Without a delay argument the next video is ready straight after show(), before any step.
    LocalRewardedAds always(engine);
    always.show("rewardedVideo", {});
    EXPECT_TRUE(always.isReady("rewardedVideo"));
}
