/*
 * Plays one level in its own engine: the constructor seeds it, loads the scene and presses the
 * start button until play begins, then each step() advances one frame. Buttons are set before the
 * engine steps and the player and manager are examined after it, so a frame's outcome includes
 * that frame's input. `going` is the latch between calls: once it is false, step() plays nothing
 * more. The runner's static values are shared by the whole process, so they are reset at both ends
 * of a run's life.
 */
#include "runner/level_run.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/input_recording.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_input_replay.hpp"
#include "runner/course_tier.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/player_controller.hpp"
#include "runner/runner_bot.hpp"

namespace runner {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kStartFrames = 600;  // frames the tap that starts the run may take to become possible
// Same order as State::controls, so one index selects both a button and its bit.
constexpr uint8_t kBits[3] = {kJumpBit, kJetPackBit, kGravityBit};

platform::Button* buttonNamed(platform::Engine& engine, const char* name) {
    platform::GameObject* g = engine.find(name);
    return g ? g->getComponent<platform::Button>() : nullptr;
}

GameSceneManager* sceneManager(platform::Engine& engine) {
    platform::GameObject* g = engine.findWithTag("GM");
    return g ? g->getComponent<GameSceneManager>() : nullptr;
}

RunnerBotConfig botConfig(const AttemptConfig& config) {
    RunnerBotConfig bc;
    // The bot's seed follows from the attempt's (1 gives 8), so repeating a config repeats the
    // bot's seed too.
    bc.seed = config.seed + 7;
    bc.lastLevel = config.level;
    bc.revive = false;
    return bc;
}
}  // namespace

struct LevelRun::State {
    AttemptConfig config;
    AttemptResult r;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::InputRecorder> recorder;
    // Weak handles: the buttons are looked up once and may go away with the scene.
    platform::Ref<platform::Button> controls[3];
    platform::Ref<PlayerController> player;
    platform::Ref<GameSceneManager> manager;
    RunnerBot bot;
    int frame = 0;
    bool going = false;

    // The bot is configured once from the initial values; changing the seed or level later through
    // config() does not reach it.
    explicit State(const AttemptConfig& c) : config(c), bot(botConfig(c)) {}
};

LevelRun::LevelRun(const AttemptConfig& config) : s_(std::make_unique<State>(config)) {
    State& s = *s_;
    AttemptResult& r = s.r;
    // Has to come before the start loop: a gameStarted left true by an earlier run would skip the
    // tap altogether.
    resetRunnerClassState();
    platform::EngineConfig ec;
    ec.seed = config.seed;
    s.engine = std::make_unique<platform::Engine>(ec);
    platform::Engine& engine = *s.engine;
    if (config.setUp) config.setUp(engine);
    if (!config.recordTo.empty()) {
        platform::InputRecording header;
        // The command that replays it: `game runner --level N --replay FILE`.
        header.command = "runner --level " + std::to_string(config.level);
        header.seed = config.seed;
        s.recorder = std::make_unique<platform::InputRecorder>(config.recordTo, header);
        if (s.recorder->ok()) {
            // Attached before the level loads, so that the start tap is recorded along with the
            // play that follows.
            engine.input().setRecorder(s.recorder.get());
            platform::recordHeldButtons(engine, *s.recorder);
            r.recorded = true;
        } else {
            platform::logWarning("level verifier: cannot write the replay file " + config.recordTo.string());
            s.recorder.reset();
        }
    }
    // Stored before the load, because the level scene reads its level from this key as it is
    // entered.
    engine.prefs().setInt("ItsLeveln", config.level);
    engine.scenes().loadNow("Level");

    // The tap that starts the run, on the first frame it can be made.
    for (int f = 0; f < kStartFrames && !GameSceneManager::gameStarted; ++f) {
        // The button is looked up again on each pass since it may not exist or be usable yet. The
        // loop gives up after 600 frames, which is 10 seconds of game time.
        if (platform::Button* tap = buttonNamed(engine, "TapToStart"); tap && tap->usable()) tap->press();
        engine.step(kFrame);
        ++r.framesPlayed;
    }
    GameSceneManager* gsm = sceneManager(engine);
    PlayerController* pc = gsm ? gsm->player.get() : nullptr;
    // `going` is still false here, so step() refuses to play and the result keeps its default of
    // not won.
    if (!GameSceneManager::gameStarted || !pc) return;  // a level that can't be started is not won
    s.controls[0] = platform::Ref<platform::Button>(buttonNamed(engine, "JumpButton"));
    s.controls[1] = platform::Ref<platform::Button>(buttonNamed(engine, "JetPackButton"));
    s.controls[2] = platform::Ref<platform::Button>(buttonNamed(engine, "GravityButton"));
    s.player = platform::Ref<PlayerController>(pc);
    s.manager = platform::Ref<GameSceneManager>(gsm);
    // One byte per frame, 54000 for the default limit. The max keeps a negative limit from turning
    // into a huge unsigned size.
    r.inputs.reserve(size_t(std::max(0, config.maxFrames)));
    if (config.trace) r.trace.reserve(8192);
    s.going = true;
}

LevelRun::~LevelRun() {
    // The recorder is let go (its end line written) before the engine goes.
    if (s_->engine) s_->engine->input().setRecorder(nullptr);
    s_->recorder.reset();
    resetRunnerClassState();
}

bool LevelRun::going() const { return s_->going; }
int LevelRun::frame() const { return s_->frame; }
AttemptConfig& LevelRun::config() { return s_->config; }
AttemptResult& LevelRun::result() { return s_->r; }

bool LevelRun::step(const InputSequence& inputs) {
    State& s = *s_;
    if (!s.going) return false;
    // Running out of frames ends the run without a win; endFrame and endX keep the values of the
    // last frame played.
    if (s.frame >= s.config.maxFrames) {
        s.going = false;
        return false;
    }
    const AttemptConfig& config = s.config;
    AttemptResult& r = s.r;
    platform::Engine& engine = *s.engine;
    // Copied because s.frame is advanced before the checks below, which all refer to the frame
    // just played.
    const int frame = s.frame;
    uint8_t held = 0;
    // With 120 inputs, frames 0 to 119 come from the sequence and the bot or an empty mask takes
    // over at 120.
    if (size_t(frame) < inputs.size()) {
        held = inputs[size_t(frame)];
    } else if (config.botAfterInputs) {
        // Flags set for the previous frame are cleared first, so that what is read back afterwards
        // is only what the bot holds now.
        for (const auto& c : s.controls)
            if (platform::Button* b = c.get()) b->held = false;
        s.bot.beforeFrame(engine);
        for (int i = 0; i < 3; ++i)
            if (platform::Button* b = s.controls[i].get(); b && b->held) held |= kBits[i];
    }
    // Writes released buttons as well as held ones; otherwise a control would stay down after its
    // press ended.
    for (int i = 0; i < 3; ++i)
        if (platform::Button* b = s.controls[i].get()) b->held = (held & kBits[i]) != 0;
    r.inputs.push_back(held);
    engine.step(kFrame);
    ++r.framesPlayed;
    ++s.frame;
    PlayerController* p = s.player.get();
    GameSceneManager* m = s.manager.get();
    // The handles come up empty if the scene took the player or manager away; the run then ends,
    // not won, with the previous frame's position.
    if (!p || !m) {
        s.going = false;
        return false;
    }
    r.endFrame = frame;
    r.endX = p->transform().position().x;
    // Tested before the game-over check further down, because gameOver is set for a win as well
    // and only the running win sequence tells the two apart.
    if (m->gameOver && m->gameWinRunning()) {
        r.won = true;
        s.going = false;
        return false;
    }
    if (config.trace || config.rejoin) {
        PlayerState now;
        now.x = r.endX;
        now.y = p->transform().position().y;
        if (const platform::Rigidbody* body = p->rb.get()) now.vy = body->velocity().y;
        now.fuel = p->currentFuel;
        now.gravity = engine.physics().gravity().y;
        now.canJump = p->canJump;
        now.doubleJump = p->doubleJump;
        now.keys = GameSceneManager::keyCount;
        if (config.trace) r.trace.push_back(now);
        // Traces gain one entry per frame from frame 0, so the same index means the same moment in
        // both runs. Past the end of the won trace there is nothing to compare and play goes on.
        if (config.rejoin && frame >= config.rejoinFrom && size_t(frame) < config.rejoin->size() &&
            now.same((*config.rejoin)[size_t(frame)])) {
            r.won = r.rejoined = true;
            s.going = false;
            return false;
        }
    }
    const platform::Collider* body = p->playerCollider.get();
    // A disabled player collider ends the run even while gameOver is still false. The default
    // stopFrame of -1 never matches, as frames count from 0.
    if (m->gameOver || (body && !body->enabled()) || frame == config.stopFrame) {
        r.endTier = courseTierAt(*m, r.endX);
        s.going = false;
        return false;
    }
    return true;
}

}  // namespace runner
