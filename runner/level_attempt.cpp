#include "runner/level_attempt.hpp"

#include <cmath>
#include <memory>

#include "hazards/game_master.hpp"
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
#include "runner/game_manager.hpp"
#include "runner/game_scene_manager.hpp"
#include "runner/player_controller.hpp"
#include "runner/runner_bot.hpp"

namespace runner {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kStartFrames = 600;  // frames the tap that starts the run may take to become possible

platform::Button* buttonNamed(platform::Engine& engine, const char* name) {
    platform::GameObject* g = engine.find(name);
    return g ? g->getComponent<platform::Button>() : nullptr;
}

GameSceneManager* sceneManager(platform::Engine& engine) {
    platform::GameObject* g = engine.findWithTag("GM");
    return g ? g->getComponent<GameSceneManager>() : nullptr;
}
}  // namespace

bool PlayerState::same(const PlayerState& o) const {
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    return near(x, o.x) && near(y, o.y) && near(vy, o.vy) && near(fuel, o.fuel) && gravity == o.gravity &&
           canJump == o.canJump && doubleJump == o.doubleJump && keys == o.keys;
}

void resetRunnerClassState() {
    GameSceneManager::gameStarted = false;
    GameSceneManager::keyCount = 0;
    hazards::GameMaster::instance = {};
    GameManager::instance = {};
}

AttemptResult playAttempt(const AttemptConfig& config, const InputSequence& inputs) {
    AttemptResult r;
    resetRunnerClassState();
    platform::EngineConfig ec;
    ec.seed = config.seed;
    platform::Engine engine(ec);
    if (config.setUp) config.setUp(engine);
    std::unique_ptr<platform::InputRecorder> recorder;
    if (!config.recordTo.empty()) {
        platform::InputRecording header;
        // The command that replays it: `game runner --level N --replay FILE`.
        header.command = "runner --level " + std::to_string(config.level);
        header.seed = config.seed;
        recorder = std::make_unique<platform::InputRecorder>(config.recordTo, header);
        if (recorder->ok()) {
            engine.input().setRecorder(recorder.get());
            platform::recordHeldButtons(engine, *recorder);
            r.recorded = true;
        } else {
            platform::logWarning("level verifier: cannot write the replay file " + config.recordTo.string());
            recorder.reset();
        }
    }
    // The recorder is let go (its end line written) before the engine goes.
    struct Unhook {
        platform::Engine& engine;
        std::unique_ptr<platform::InputRecorder>& recorder;
        ~Unhook() {
            engine.input().setRecorder(nullptr);
            recorder.reset();
        }
    } unhook{engine, recorder};
    engine.prefs().setInt("ItsLeveln", config.level);
    engine.scenes().loadNow("Level");

    // The tap that starts the run, on the first frame it can be made.
    for (int f = 0; f < kStartFrames && !GameSceneManager::gameStarted; ++f) {
        if (platform::Button* tap = buttonNamed(engine, "TapToStart"); tap && tap->usable()) tap->press();
        engine.step(kFrame);
        ++r.framesPlayed;
    }
    GameSceneManager* gsm = sceneManager(engine);
    PlayerController* pc = gsm ? gsm->player.get() : nullptr;
    if (!GameSceneManager::gameStarted || !pc) {
        resetRunnerClassState();
        return r;  // a level that can't be started is not won
    }
    // Weak handles: the buttons are looked up once and may go away with the scene.
    const platform::Ref<platform::Button> controls[3] = {
        platform::Ref<platform::Button>(buttonNamed(engine, "JumpButton")),
        platform::Ref<platform::Button>(buttonNamed(engine, "JetPackButton")),
        platform::Ref<platform::Button>(buttonNamed(engine, "GravityButton"))};
    const uint8_t bits[3] = {kJumpBit, kJetPackBit, kGravityBit};
    const platform::Ref<PlayerController> player(pc);
    const platform::Ref<GameSceneManager> manager(gsm);

    RunnerBotConfig bc;
    bc.seed = config.seed + 7;
    bc.lastLevel = config.level;
    bc.revive = false;
    RunnerBot bot(bc);
    r.inputs.reserve(inputs.size() + 4096);
    if (config.trace) r.trace.reserve(inputs.size() + 4096);

    for (int frame = 0; frame < config.maxFrames; ++frame) {
        uint8_t held = 0;
        if (size_t(frame) < inputs.size()) {
            held = inputs[size_t(frame)];
        } else if (config.botAfterInputs) {
            for (const auto& c : controls)
                if (platform::Button* b = c.get()) b->held = false;
            bot.beforeFrame(engine);
            for (int i = 0; i < 3; ++i)
                if (platform::Button* b = controls[i].get(); b && b->held) held |= bits[i];
        }
        for (int i = 0; i < 3; ++i)
            if (platform::Button* b = controls[i].get()) b->held = (held & bits[i]) != 0;
        r.inputs.push_back(held);
        engine.step(kFrame);
        ++r.framesPlayed;
        PlayerController* p = player.get();
        GameSceneManager* m = manager.get();
        if (!p || !m) break;
        r.endFrame = frame;
        r.endX = p->transform().position().x;
        if (m->gameOver && m->gameWinRunning()) {
            r.won = true;
            break;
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
            if (config.rejoin && frame >= config.rejoinFrom && size_t(frame) < config.rejoin->size() &&
                now.same((*config.rejoin)[size_t(frame)])) {
                r.won = r.rejoined = true;
                break;
            }
        }
        const platform::Collider* body = p->playerCollider.get();
        if (m->gameOver || (body && !body->enabled()) || frame == config.stopFrame) {
            r.endTier = courseTierAt(*m, r.endX);
            break;
        }
    }
    resetRunnerClassState();
    return r;
}

}  // namespace runner
