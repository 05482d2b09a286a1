/*
 * Builds the course ahead of the player, tears it down behind, moves the camera, keeps the score
 * and ends the run in a game over or a win. start loads the block templates and fills the labels;
 * update then holds the start screen until StartGame, and afterwards runs either the level or the
 * endless chain of steps. In both chains the difficulty step sets the tier bounds and lays blocks,
 * with pointerScenarioBlocks as the next free x, while coins follow their own pointer. gameOver is
 * the shared switch: OnGameOver and OnGameWin set it, update freezes the player on it and
 * ResetScore clears it.
 */
#include "runner/game_scene_manager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/number_text.hpp"
#include "platform/core/random.hpp"
#include "platform/core/resources.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/rendering/material.hpp"
#include "platform/rendering/render.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "runner/block_controller.hpp"
#include "runner/game_manager.hpp"
#include "runner/menu_uss.hpp"
#include "runner/player_controller.hpp"
#include "runner/spike_controller.hpp"

namespace runner {

using platform::Vec3;

namespace {
constexpr std::string_view kLevelKey = "ItsLeveln";
constexpr std::string_view kHighScoreKey = "HighScore";
// The level-cleared message around the level's number, and the widest an int's digits get.
constexpr std::string_view kClearedBefore = "LEVEL ", kClearedAfter = "! CLEARED";
// The longest int, -2147483648, takes 11 characters with its sign.
constexpr size_t kIntDigits = 11;

// Converting an out-of-range double to int is undefined, so the value is clamped first: 2147483648
// becomes 2147483647. NaN has no place in a range and becomes 0.
int saturate(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                                       double(std::numeric_limits<int32_t>::max())));
}

// t is clamped, so a long frame whose dt times speed exceeds 1 lands on b instead of overshooting:
// from 0 to 10 with t 1.5 gives 10.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

platform::Color rgba(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

void setActive(const platform::Ref<platform::GameObject>& g, bool on) {
    if (platform::GameObject* o = g.get()) o->setActive(on);
}
}  // namespace

// ---------------------------------------------------------------- start-up

void GameSceneManager::awake() {
    if (platform::GameObject* s = engine().findWithTag("Slider")) slider = s->getComponent<platform::Slider>();
    if (!slider) platform::logWarning("GameSceneManager: no slider on an object tagged \"Slider\"");
}

void GameSceneManager::start() {
    platform::Engine& e = engine();
    // Room for the longest message the label shows, the level cleared, written in play.
    if (platform::Text* t = gameOverText.get()) t->text.reserve(kClearedBefore.size() + kIntDigits + kClearedAfter.size());
    currentLevel = e.prefs().getInt(kLevelKey, 1);
    // The sum is made in double because adding 1 to the largest int would overflow; there
    // nextLevel simply equals currentLevel.
    nextLevel = saturate(double(currentLevel) + 1);
    for (auto* t : {currentLevelText.get(), currentLevelText2.get()})
        if (t) t->text = std::to_string(currentLevel);
    for (auto* t : {nextLevelText.get(), nextLevelText2.get()})
        if (t) t->text = std::to_string(nextLevel);
    setActive(startMenu, true);
    showText(bonusScoreText, false);
    if (platform::GameObject* s = spawnLocation.get()) s->transform().setPosition(Vec3(WinFloat, 0, 0));
    if (MenuUSS* m = menu.get()) {
        setActive(m->pauseMenuUI, false);
        setActive(m->ADButton, false);
    } else {
        platform::logWarning("GameSceneManager: no menu set; the pause and game-over panels stay as they are");
    }
    // OnGameOver sets the engine's time scale to 0; this puts it back to 1 for the new run.
    e.setTimeScale(1);
    const std::string best = std::to_string(e.prefs().getInt(kHighScoreKey, 0));
    for (auto* t : {highScore.get(), highScore2.get()})
        if (t) t->text = best;

    blocks.clear();
    blocks.reserve(64);
    course_.reserve(64);
    removed_.reserve(64);
    spikes_.reserve(256);
    // An empty folder is not reported here; placeOne logs it when that stream is first asked for a
    // block.
    auto load = [&](TemplateList& list, std::string_view folder) {
        list.clear();
        for (platform::GameObject* g : e.resources().loadAll(folder)) list.emplace_back(g);
    };
    load(VeryEasyscenarioBlockTemplates, kVeryEasyFolder);
    load(EasyscenarioBlockTemplates, kEasyFolder);
    load(NormalscenarioBlockTemplates, kNormalFolder);
    load(HardscenarioBlockTemplates, kHardFolder);
    load(VeryHardscenarioBlockTemplates, kVeryHardFolder);
    load(hazardBlockTemplates, kHazardFolder);

    if (platform::GameObject* p = e.findWithTag("Player")) player = p->getComponent<PlayerController>();
    if (!player) platform::logWarning("GameSceneManager: no PlayerController on an object tagged \"Player\"");
    gameStarted = false;
}

void GameSceneManager::StartGame() { gameStarted = true; }

// Reads the stored level instead of currentLevel, which is refreshed only at the end of a frame's
// steps; 0 stands for endless mode.
int GameSceneManager::levelBeingEntered() const {
    return levelmode ? engine().prefs().getInt(kLevelKey, 1) : 0;
}

// ---------------------------------------------------------------- the frame

float GameSceneManager::playerX() const {
    // A missing player reads as x 0, the same as one standing at the start, so code that must tell
    // them apart checks player itself, as update does.
    const PlayerController* p = player.get();
    return p ? p->transform().position().x : 0.0f;
}

void GameSceneManager::showText(const platform::Ref<platform::Text>& t, bool on) {
    if (platform::Text* text = t.get()) text->setEnabled(on);
}

void GameSceneManager::setSliderActive(bool on) {
    if (platform::Slider* s = slider.get()) s->gameObject().setActive(on);
}

void GameSceneManager::update() {
    PlayerController* p = player.get();
    if (!p) {
        if (!warnedNoPlayer_) platform::logWarning("GameSceneManager: no player; the course is not built");
        warnedNoPlayer_ = true;
        return;
    }
    // The waiting state is reapplied every frame, and its early return keeps any block from being
    // laid before StartGame.
    if (!gameStarted) {
        if (platform::Camera* cam = mainCamera.get()) cam->transform().setPosition(Vec3(OffSetX, OffSetY, OffSetZ));
        p->setEnabled(false);
        showText(currentLevelText, false);
        showText(scoreText, false);
        setSliderActive(false);
        if (platform::Text* t = gameOverText.get()) {
            t->setEnabled(true);
            t->text = "TAP!";
        }
        return;
    }
    platform::Rigidbody* body = p->rb.get();
    // gameOver drives the player and its body both ways: set, it freezes them; once ResetScore
    // clears it, the next update releases them.
    p->setEnabled(!gameOver);
    if (body) body->isKinematic = gameOver;
    const bool paused = menu && menu->GameIsPaused;
    // While the menu reports a pause this exit is not taken, so the steps below still run with the
    // player frozen.
    if (gameOver && !paused) {
        showText(currentLevelText, false);
        showText(scoreText, false);
        setSliderActive(false);
        return;
    }
    if (levelmode) {
        showText(currentLevelText, true);
        showText(scoreText, true);
        setSliderActive(true);
        AllFunctions();
    } else {
        showText(currentLevelText, false);
        showText(scoreText, true);
        setSliderActive(false);
        // Must be 0 before the endless chain runs, because GameDifficultyFunction picks the
        // endless bounds by a level of 0 or less.
        currentLevel = 0;
        AllFunctionsEndless();
    }
    setActive(startMenu, false);
    showText(highScore, false);
    showText(highScore2, false);
    setActive(highScoreGO, false);
    // The start screen's "TAP!" goes once the run is under way (the game over shows it again).
    if (!gameOver) showText(gameOverText, false);
}

// A game over raised by PlayerFunction does not cut the chain short: the remaining steps still run
// this frame, and update takes its early exit from the next one.
void GameSceneManager::AllFunctions() {
    CameraFunction();
    PlayerFunction();
    GameDifficultyFunction();
    PercentageCal();
    SpawnCoins();
    // Reread after the steps, so a level stored meanwhile takes effect in the next frame.
    currentLevel = engine().prefs().getInt(kLevelKey, 1);
    levelmode = true;
}

void GameSceneManager::AllFunctionsEndless() {
    CameraFunction();
    PlayerFunction();
    GameDifficultyFunction();
    PercentageCal();
    SpawnCoins();
    levelmode = false;
    currentLevel = 0;
}

// ---------------------------------------------------------------- difficulty and course

void GameSceneManager::GameDifficultyFunction() {
    // Runs every frame of play, so the bounds and speeds it writes override changes made
    // elsewhere. A level of 0 or less takes the endless branch, whether it comes from endless mode
    // or from the 0 that GameWin stores after the last level.
    const int L = currentLevel;
    PlayerController* p = player.get();
    auto setSpeeds = [&](float all) {
        if (p) p->minSpeed = p->currentSpeed = p->maxSpeed = all;
    };
    auto moveSpawn = [&](Vec3 at) {
        if (platform::GameObject* s = spawnLocation.get()) s->transform().setPosition(at);
    };
    // Each value is the player x at which that tier stops being laid. A 0 marks a tier the level
    // lacks: its interval is empty or shrinks to x 0, where an earlier tier has normally filled
    // the window already.
    auto bounds = [&](float easy, float normal, float hard, float veryHard) {
        veryEasyDistance = 0;
        easyDistance = easy;
        normalDistance = normal;
        hardDistance = hard;
        veryHardDistance = veryHard;
    };
    if (platform::Text* t = currentLevelText.get()) {
        if (L <= 0)
            t->text = "OO";
        else
            t->text = std::to_string(L);
    }
    if (L <= 0) {
        if (p) {
            p->minSpeed = 9;
            p->currentSpeed = 12;
            p->accelerationTime = 1;
            p->maxSpeed = 15;
        }
        // The endless course has no finish, so the win spawn point is parked away from it.
        moveSpawn(Vec3(-100, -100, 0));
        veryEasyDistance = 0;
        easyDistance = 256;
        normalDistance = 1536;
        hardDistance = 2048;
        eBlocksFunction();
        return;
    }
    // WinFloat is recomputed only at the end of this function, so the spawn point follows a
    // changed value one frame later.
    moveSpawn(Vec3(WinFloat, 0, 0));
    // 32·L and 64·L are integer products (saturated) made float.
    const float l32 = float(saturate(32.0 * L)), l64 = float(saturate(64.0 * L));
    float last = 0;
    // Level 3 is easy up to 96 and then goes to the win pieces; level 8 is easy up to 256 and
    // normal up to 512. Levels up to 5 leave the player's speeds alone, while the higher ones fix
    // all three at 12.
    if (L <= 5) {
        bounds(l32, 0, 0, 0);
        last = l32;
    } else if (L <= 10) {
        setSpeeds(12);
        bounds(l32, l64, 0, 0);
        last = l64;
    } else if (L <= 20) {
        setSpeeds(12);
        bounds(192, 768, 0, 0);
        last = 768;
    } else if (L <= 30) {
        setSpeeds(12);
        bounds(128, 512, 768, 0);
        last = 768;
    } else if (L <= 40) {
        setSpeeds(12);
        bounds(128, 512, 960, 0);
        last = 960;
    } else if (L <= 49) {
        setSpeeds(12);
        bounds(64, 640, 1344, 0);
        last = 1344;
    } else {
        setSpeeds(12);
        bounds(64, 256, 1152, 1536);
        last = 1536;
    }
    // The finish line lies winVariation past the last tier: level 15 with a variation of 10 gives
    // 768 + 10 = 778. It has to be set before LBlocksFunction, whose win test reads it.
    WinFloat = winVariation + last;
    LBlocksFunction();
}

const GameSceneManager::TemplateList& GameSceneManager::templatesOf(Stream s) const {
    switch (s) {
        case Stream::VeryEasy: return VeryEasyscenarioBlockTemplates;
        case Stream::Easy: return EasyscenarioBlockTemplates;
        case Stream::Normal: return NormalscenarioBlockTemplates;
        case Stream::Hard: return HardscenarioBlockTemplates;
        case Stream::VeryHard: return VeryHardscenarioBlockTemplates;
        case Stream::Win: return winPieces;
        default: return hazardBlockTemplates;
    }
}

namespace {
std::string_view streamSource(int s) {
    // Indexed by the numeric value of Stream, so the order here must follow the enum's.
    static constexpr std::string_view kNames[] = {
        GameSceneManager::kVeryEasyFolder, GameSceneManager::kEasyFolder, GameSceneManager::kNormalFolder,
        GameSceneManager::kHardFolder,     GameSceneManager::kVeryHardFolder, "winPieces",
        GameSceneManager::kHazardFolder};
    return kNames[s];
}
}  // namespace

// Places one random template of the stream at pointer and moves pointer to the block's far end. On
// a refusal it returns false with pointer unchanged, and callers must then leave their loop, since
// the condition they wait for would not change. The error is logged once per stream through
// reported_, although the attempt is repeated in later frames.
bool GameSceneManager::placeOne(Stream s, float& pointer) {
    const int index = static_cast<int>(s);
    const TemplateList& list = templatesOf(s);
    auto refuse = [&](const std::string& why) {
        if (!reported_[index]) platform::logError("GameSceneManager: " + why + "; that stream places nothing");
        reported_[index] = true;
        return false;
    };
    if (list.empty()) return refuse("no block templates in \"" + std::string(streamSource(index)) + "\"");
    platform::Engine& e = engine();
    const platform::GameObject* tpl = list[size_t(e.random().range(0, int(list.size())))].get();
    if (!tpl) return refuse("a block template of \"" + std::string(streamSource(index)) + "\" is gone");
    const BlockController* descriptor = tpl->getComponent<BlockController>();
    // Besides zero, negative and NaN sizes, the test below catches one too small to register: at
    // pointer 16777216 a float cannot represent the sum with a size of 1, so the pointer would
    // stand still.
    const float size = descriptor ? descriptor->size : 0.0f;
    // A size that does not move the pointer would fill for ever.
    if (!descriptor || !(size > 0) || !(pointer + size > pointer))
        return refuse("block template \"" + tpl->name() + "\" of \"" + std::string(streamSource(index)) +
                      "\" has no positive BlockController.size");
    platform::GameObject* container = blockContainer.get();
    platform::GameObject* placed = nullptr;
    if (s == Stream::Win) {
        // The spawn point's position is replaced by setLocalPosition below; its rotation is what
        // the piece keeps.
        const platform::GameObject* at = spawnLocation.get();
        placed = &e.instantiate(*tpl, at ? at->transform().position() : Vec3(0.0f),
                                at ? at->transform().rotation() : platform::kIdentityRotation);
    } else {
        placed = &e.instantiate(*tpl);
    }
    if (container) placed->transform().setParent(container, true);
    // Set after parenting, so pointer is an x in the container's own space. With pointer 40 and
    // size 16 this block starts at 40 and the next one at 56.
    placed->transform().setLocalPosition(Vec3(pointer, 0, 0));
    pointer += size;
    platform::Ref<BlockController> block(placed->getComponent<BlockController>());
    blocks.push_back(block);
    // Hazard blocks are listed in blocks for the clean-up but stay out of course_, so reviveSpot
    // does not choose one as a landing place.
    if (s != Stream::Hazard) course_.push_back(block);
    return true;
}

// Lays blocks until the next free x is FARTHEST_BLOCK_DISTANCE ahead of the player, so a call on a
// full window does nothing. With distance 100, player at 10, pointer at 90 and size 16, blocks go
// to 90 and 106, and the loop ends at 122.
bool GameSceneManager::fill(Stream s, std::string_view logLine) {
    while (pointerScenarioBlocks < playerX() + FARTHEST_BLOCK_DISTANCE) {
        platform::log(logLine);
        if (!placeOne(s, pointerScenarioBlocks)) return false;
    }
    return true;
}

// The tier follows the player's position, not the pointer's, so a new tier's first block appears
// about a full window beyond its bound. The order of the tests matters: at a shared bound two of
// them hold, and the earlier tier fills the window first. That also holds back the win pieces in
// levels with a veryHardDistance of 0. In level 3 the win test is true from x 0, yet easy blocks
// leave no room until the floored x reaches 97.
void GameSceneManager::LBlocksFunction() {
    auto f = [&] { return std::floor(playerX()); };
    // An infinite x would put the end of the window out of reach of the filling loops.
    if (!std::isfinite(playerX())) return;
    if (f() <= veryEasyDistance) fill(Stream::VeryEasy, "very easy scenario");
    if (veryEasyDistance <= f() && f() <= easyDistance) fill(Stream::Easy, "easy scenario");
    if (easyDistance <= f() && f() <= normalDistance) fill(Stream::Normal, "normal scenario");
    if (normalDistance <= f() && f() <= hardDistance) fill(Stream::Hard, "hard scenario");
    if (hardDistance <= f() && f() <= veryHardDistance) fill(Stream::VeryHard, "very hard scenario");
    if (f() >= veryHardDistance) {
        while (pointerScenarioBlocks < playerX() + FARTHEST_BLOCK_DISTANCE) {
            platform::log("win scenario");
            if (!placeOne(Stream::Win, pointerScenarioBlocks)) break;
            const PlayerController* p = player.get();
            // One win sequence at a time, however many win pieces this frame places; a player
            // already hit (its collider off until the game over or a revive) can't win.
            const platform::Collider* body = p ? p->playerCollider.get() : nullptr;
            const bool alive = p && (!body || body->enabled());
            // The test sits inside the placement loop, so it runs just after a win piece is laid
            // and not in frames where the window is already full. Reaching WinFloat is not enough;
            // the player must also be in a win block.
            if (alive && f() >= veryHardDistance && f() >= WinFloat && p->inWinBlock && !gameWinRunning())
                gameWin_ = startSequence(GameWin(), "GameWin");
        }
    }
    DestroyLBlocks();
}

void GameSceneManager::eBlocksFunction() {
    // The spikes are gathered before any block is laid, so those arriving with this frame's blocks
    // are first considered in the next frame's clean-up.
    collectSpikes();
    if (std::isfinite(playerX())) {
        auto f = [&] { return std::floor(playerX()); };
        if (f() <= veryEasyDistance) fill(Stream::VeryEasy, "very easy scenario");
        if (veryEasyDistance <= f() && f() <= easyDistance) fill(Stream::Easy, "easy scenario");
        if (easyDistance <= f() && f() <= normalDistance) fill(Stream::Normal, "normal scenario");
        // The hard tier is open-ended here: easy runs to 256, normal to 1536 and hard from there
        // on, without consulting hardDistance.
        if (f() >= normalDistance) fill(Stream::Hard, "hard scenario");
    }
    cleanUp();
}

// Lays win pieces only, once the player has reached veryEasyDistance, and does not start GameWin.
// Spikes are collected first because cleanUp works on that list.
void GameSceneManager::TestMode() {
    if (platform::Text* t = currentLevelText.get()) t->text = "OO";
    collectSpikes();
    if (std::isfinite(playerX()) && std::floor(playerX()) >= veryEasyDistance) {
        while (pointerScenarioBlocks < playerX() + FARTHEST_BLOCK_DISTANCE) {
            platform::log("hard scenario");
            if (!placeOne(Stream::Win, pointerScenarioBlocks)) break;
        }
    }
    cleanUp();
}

// Uses its own pointer, so the hazard row advances independently of the course blocks and their
// sizes.
void GameSceneManager::SpawnCoins() {
    if (!std::isfinite(playerX())) return;
    while (pointerHazardBlocks < playerX() + FARTHEST_BLOCK_DISTANCE)
        if (!placeOne(Stream::Hazard, pointerHazardBlocks)) break;
}

void GameSceneManager::collectSpikes() { engine().findObjectsOfType(spikes_); }

void GameSceneManager::DestroyLBlocks() {
    collectSpikes();
    cleanUp();
}

// Removes what starts more than FARTHEST_BLOCK_DISTANCE behind the player: with the player at 300
// and a distance of 100, anything with x below 200 goes. collectSpikes must have run just before,
// as spikes_ holds raw pointers; it is emptied at the end so that none outlives its object.
void GameSceneManager::cleanUp() {
    platform::Engine& e = engine();
    const float limit = playerX() - FARTHEST_BLOCK_DISTANCE;
    removed_.clear();
    // References whose block is already gone are collected too, otherwise they would pile up in
    // blocks.
    for (const auto& b : blocks)
        if (BlockController* block = b.get(); !block || block->transform().position().x < limit) removed_.push_back(b);
    if (!removed_.empty()) {
        blocks.erase(std::remove_if(blocks.begin(), blocks.end(),
                                    [&](const platform::Ref<BlockController>& b) {
                                        return std::find(removed_.begin(), removed_.end(), b) != removed_.end();
                                    }),
                     blocks.end());
        for (const auto& b : removed_)
            if (BlockController* block = b.get()) e.destroy(&block->gameObject());
        const size_t standing = course_.size();
        course_.erase(std::remove_if(course_.begin(), course_.end(),
                                     [&](const platform::Ref<BlockController>& b) {
                                         return !b || std::find(removed_.begin(), removed_.end(), b) != removed_.end();
                                     }),
                      course_.end());
        // Only the loss of a course block sets the flag, which tells reviveSpot that the course
        // may no longer reach back to the checkpoint.
        if (course_.size() != standing) courseTornDown_ = true;
    }
    for (SpikeController* s : spikes_)
        if (s->transform().position().x < limit) e.destroy(&s->gameObject());
    spikes_.clear();
}

// Destroys the objects carrying a SpikeController wherever they are; blocks and course_ are left
// as they stand.
void GameSceneManager::DestroyBlocks() {
    platform::log("Destroying every deadly object");
    collectSpikes();
    for (SpikeController* s : spikes_) engine().destroy(&s->gameObject());
    spikes_.clear();
}

void GameSceneManager::PercentageCal() {
    const platform::GameObject* goal = finalGoal.get();
    platform::Slider* s = slider.get();
    if (!goal || !s) return;
    const float p = playerX();
    const float g = goal->transform().position().x;
    if (g == 0 || !std::isfinite(g)) return;  // no progress is defined toward a goal at the origin
    // The bar shows the player's progress moved a tenth of the remaining way toward the goal: at
    // 50 of 100 it reads 0.55, at the start 0.1 and at the goal 1.
    finalGoal_dist = p + (g - p) * 0.1f;
    s->setValue(finalGoal_dist / g);
}

// Keeps the checkpoint if the course still stands there, otherwise moves it to the first standing
// block. course_ is in placement order and its pointer only grows, so the first live entry is the
// rearmost one. If that block starts at 40, a checkpoint at 30 becomes (40, 0, 0), while one at 55
// is returned unchanged. With no block left, the checkpoint is returned as it is.
Vec3 GameSceneManager::reviveSpot(Vec3 checkpoint) const {
    if (!courseTornDown_) return checkpoint;  // the whole course from the start still stands
    for (const auto& b : course_) {
        const BlockController* block = b.get();
        if (!block) continue;
        const float start = block->transform().position().x;
        return checkpoint.x >= start ? checkpoint : Vec3(start, 0, 0);
    }
    return checkpoint;
}

// ---------------------------------------------------------------- camera

void GameSceneManager::CameraFunction() {
    platform::Camera* cam = mainCamera.get();
    const PlayerController* p = player.get();
    if (!cam || !p) return;
    const float dt = engine().time().deltaTime;
    const Vec3 c = cam->transform().position();
    const Vec3 pp = p->transform().position();
    // The camera offsets are added to the starting point anew each frame, so they shift where the
    // camera settles, not just where it begins. With xCamOffset 1 and t 0.1 it comes to rest 9
    // beyond the player's target point, and a different frame time changes that distance.
    cam->transform().setPosition(Vec3(lerp(c.x + xCamOffset, pp.x + xPlayerCamOffset, dt * xSpeed),
                                      lerp(c.y + yCamOffset, pp.y + yPlayerCamOffset, dt * ySpeed),
                                      lerp(c.z + zCamOffset, pp.z + zPlayerCamOffset, dt * zSpeed)));
}

void GameSceneManager::CameraMove() {
    platform::Camera* cam = mainCamera.get();
    const PlayerController* p = player.get();
    if (!cam || !p) return;
    const float dt = engine().time().deltaTime;
    const Vec3 c = cam->transform().position();
    const Vec3 pp = p->transform().position();
    // These limits are fixed numbers, separate from the OutOfBounds pair that PlayerFunction
    // checks.
    if (pp.y < -12 || pp.y > 15) OnGameOver();
    // The run also ends when the player drops behind the camera's position plus DeathOffset,
    // measured before this frame's move.
    if (pp.x < c.x + DeathOffset) OnGameOver();
    const float step = CamSpeed * dt;
    Vec3 moved = c;
    // The camera advances by itself and speeds up by CamSpeedMultiplier once the player is more
    // than SpeedOffset ahead of it.
    moved.x += pp.x > c.x + SpeedOffset ? step * CamSpeedMultiplier : step;
    // The value being clamped is this object's own x, between the advanced camera and the player.
    // With the camera at 10 and the player at 14, an own x of 5 gives 10, 12 stays 12 and 20 gives
    // 14.
    const float m = transform().position().x;
    const float x = m < moved.x ? moved.x : (m > pp.x ? pp.x : m);
    cam->transform().setPosition(Vec3(x, lerp(moved.y + yCamOffset, pp.y + yPlayerCamOffset, dt * CamSpeed),
                                      lerp(moved.z + zCamOffset, pp.z + zPlayerCamOffset, dt * CamSpeed)));
}

// Follows the player as CameraFunction does, but with one speed for the three axes, and ends the
// run when the player's y leaves -12 to 30.
void GameSceneManager::CameraLerp() {
    platform::Camera* cam = mainCamera.get();
    const PlayerController* p = player.get();
    if (!cam || !p) return;
    const Vec3 pp = p->transform().position();
    if (pp.y < -12 || pp.y > 30) OnGameOver();
    const float t = engine().time().deltaTime * CamSpeed;
    const Vec3 c = cam->transform().position();
    cam->transform().setPosition(Vec3(lerp(c.x + xCamOffset, pp.x + xPlayerCamOffset, t),
                                      lerp(c.y + yCamOffset, pp.y + yPlayerCamOffset, t),
                                      lerp(c.z + zCamOffset, pp.z + zPlayerCamOffset, t)));
}

void GameSceneManager::CameraBounds() {
    platform::Camera* cam = mainCamera.get();
    const PlayerController* p = player.get();
    if (!cam || !p) return;
    const Vec3 c = cam->transform().position();
    // Clamps this object's own z between the camera's and the player's; the lower bound is tested
    // first, so it wins if the two are reversed.
    const float m = transform().position().z, lo = c.z, hi = p->transform().position().z;
    cam->transform().setPosition(Vec3(c.x, c.y, m < lo ? lo : (m > hi ? hi : m)));
}

// ---------------------------------------------------------------- colour themes

void GameSceneManager::changeColorLight() { recolour(true); }
void GameSceneManager::changeColorDark() { recolour(false); }

void GameSceneManager::recolour(bool light) {
    const platform::Color white = rgba(255, 255, 255, 255), black = rgba(0, 0, 0, 255), grey = rgba(51, 51, 51, 255);
    // The lists may be shorter than the theme expects: each write below checks its index, so a
    // short list recolours what it has and ends in one warning.
    bool missing = Images.size() < 7 || m_Material.size() < 2 || gameModeTextColor.size() < 4;
    auto image = [&](size_t i, platform::Color c) {
        if (i < Images.size())
            if (platform::Image* img = Images[i].get()) img->color = c;
    };
    for (size_t i : {0u, 1u, 2u, 4u}) image(i, light ? grey : white);
    image(3, light ? white : grey);
    image(5, light ? rgba(51, 51, 51, 100) : rgba(255, 255, 255, 10));
    image(6, light ? white : black);
    auto material = [&](size_t i, platform::Color c) {
        // An empty material slot also counts as missing, whereas an image or text that is gone is
        // skipped without a warning.
        if (i < m_Material.size() && m_Material[i]) m_Material[i]->setColor(c);
        else if (i < m_Material.size()) missing = true;
    };
    material(0, light ? white : rgba(13, 13, 13, 255));
    material(1, light ? white : rgba(0, 255, 0, 255));
    const platform::Color back = light ? white : rgba(26, 26, 26, 255);
    engine().render().fogColor = back;
    if (platform::Camera* cam = mainCamera.get()) cam->backgroundColor = back;
    for (auto* t : {scoreText.get(), highScore.get(), highScore2.get(), gameOverText.get()})
        if (t) t->color = light ? black : white;
    auto modeText = [&](size_t i, platform::Color c) -> platform::Text* {
        if (i >= gameModeTextColor.size()) return nullptr;
        platform::Text* t = gameModeTextColor[i].get();
        if (t) t->color = c;
        return t;
    };
    modeText(0, light ? white : grey);
    modeText(1, light ? white : grey);
    if (platform::Text* t = modeText(2, light ? white : grey)) t->text = light ? "*" : "(";
    modeText(3, light ? black : white);
    if (missing)
        platform::logWarning("GameSceneManager: the theme lists are shorter than 7 images, 2 materials and 4 texts; "
                             "the entries present were recoloured");
}

// ---------------------------------------------------------------- score, game over, win

void GameSceneManager::PlayerFunction() {
    PlayerController* p = player.get();
    if (!p) return;
    // Index and generation are packed into one number, so a later object reusing the index gets
    // another key: index 3 with generation 2 gives 12884901890. The check keeps this per-frame
    // step from subscribing the same manager twice.
    const uint64_t key = (uint64_t(id().index) << 32) | id().generation;
    if (!p->OnHitSpike.subscribed(key)) {
        // The handler holds the manager's id, which fits in the handler's own room (a Ref,
        // not being plainly copyable, would be stored on the heap), and resolves it as a Ref does.
        const platform::Id self = id();
        p->OnHitSpike.subscribe(key, [self] {
            const platform::Registry* r = platform::Registry::current();
            if (auto* g = r ? dynamic_cast<GameSceneManager*>(r->resolve(self)) : nullptr) g->OnGameOver();
        });
    }
    const Vec3 pos = p->transform().position();
    // scoreMultiplier is added, not multiplied. It is cut toward zero while x is rounded down: 2.7
    // with x -0.5 gives 2 + -1 = 1. This precedes the bounds check, so a game over shows the
    // current score.
    score = saturate(std::trunc(double(scoreMultiplier)) + std::floor(double(pos.x)));
    if (platform::Text* t = scoreText.get()) t->text = std::to_string(score);
    if (pos.y < OutOfBounds_min || pos.y > OutOfBounds_max) OnGameOver();
}

// Only a strictly higher score is stored; an equal one leaves both the record and its labels
// alone.
void GameSceneManager::bestScore() {
    platform::SettingsStore& prefs = engine().prefs();
    if (score <= prefs.getInt(kHighScoreKey, 0)) return;
    prefs.setInt(kHighScoreKey, score);
    const std::string text = std::to_string(score);
    for (auto* t : {highScore.get(), highScore2.get()})
        if (t) t->text = text;
}

// Ends the run with time stopped and the game-over panel open, minus its resume button. Since
// gameOver is set, update leaves these labels alone in later frames unless the menu reports a
// pause. bestScore comes last and rewrites the record labels if the score beats the record.
void GameSceneManager::OnGameOver() {
    setActive(startMenu, false);
    gameOver = true;
    showText(scoreText, false);
    showText(currentLevelText, false);
    setSliderActive(false);
    showText(highScore, true);
    showText(highScore2, true);
    showText(gameOverText, true);
    if (MenuUSS* m = menu.get()) {
        setActive(m->pauseMenuUI, true);
        setActive(m->ADButton, true);
        setActive(m->ResumeButton, false);
    }
    if (platform::Text* t = gameOverText.get()) t->text = std::to_string(score);
    engine().setTimeScale(0);
    bestScore();
}

// Shares the gameOver switch with OnGameOver but keeps the time scale at 1 and the pause panel
// closed, as GameWin still has a wait to go through before it loads the next scene.
void GameSceneManager::OnGameWin() {
    setActive(startMenu, false);
    setSliderActive(false);
    gameOver = true;
    showText(scoreText, true);
    showText(gameOverText, true);
    if (platform::Text* t = gameOverText.get()) {
        t->text.assign(kClearedBefore);
        platform::appendInteger(t->text, currentLevel);
        t->text += kClearedAfter;
    }
    engine().setTimeScale(1);
    if (PlayerController* p = player.get()) p->setEnabled(false);
    if (MenuUSS* m = menu.get()) {
        setActive(m->pauseMenuUI, false);
        setActive(m->ADButton, false);
        setActive(m->ResumeButton, false);
    }
    bestScore();
    // Listeners hear of a win once per manager, even if this method runs again.
    if (!won_) {
        won_ = true;
        onLevelWon.invoke();
    }
}

bool GameSceneManager::gameWinRunning() const { return gameWin_ && engine().isRunning(gameWin_); }

// Shows the win, waits, stores the next level and loads a scene. The manager can be destroyed
// during the wait, so it is looked up again through the reference before any member is touched.
platform::Sequence GameSceneManager::GameWin() {
    platform::Ref<GameSceneManager> self(this);
    self->OnGameWin();
    co_await platform::WaitSeconds{5};
    GameSceneManager* g = self.get();
    if (!g) co_return;
    gameStarted = false;
    platform::log("Load Nxt Level 1");
    int next = 0;
    // Past the last level the stored number goes back to 0; otherwise it goes up by one, so a win
    // in level 7 stores 8.
    if (g->currentLevel >= kLastLevel) {
        platform::log("Load Nxt Level 2");
        next = 0;
    } else {
        next = g->currentLevel + 1;
    }
    platform::Engine& e = g->engine();
    e.prefs().setInt(kLevelKey, next);
    const int here = e.scenes().activeIndex();
    const MenuUSS* m = g->menu.get();
    if (!m) platform::logWarning("GameSceneManager: no menu to tell how many level scenes there are; loading scene 0");
    // maxLevels is compared with the active scene's index: with 3, scene 2 is loaded again and
    // picks up the stored level in start, while scene 3 falls back to scene 0.
    if (m && m->maxLevels > float(here))
        e.scenes().load(here);
    else
        e.scenes().load(0);
}

// The ranges share their end points, so a level on a boundary earns both bonuses: 15 gives 5 + 10
// = 15, 35 gives 25, 50 gives 35 and 100 gives 45, while 20 gives just 10. A level of 0 or less
// earns nothing.
int GameSceneManager::levelBonus(int L) {
    int coins = 0;
    if (1 <= L && L <= 15) coins += 5;
    if (15 <= L && L <= 35) coins += 10;
    if (35 <= L && L <= 50) coins += 15;
    if (50 <= L && L <= 100) coins += 20;
    if (L >= 100) coins += 25;
    return coins;
}

void GameSceneManager::coinsBonus() {
    if (const int coins = levelBonus(currentLevel)) GameManager::CoinCount.add(coins);
}

// Puts the run back in play after a game over. The labels are reset even without a player.
// Enabling the collider matters beyond physics, because LBlocksFunction treats a player whose
// collider is off as already hit and refuses the win. The score itself is not cleared here;
// PlayerFunction recomputes it from the player's position.
void GameSceneManager::ResetScore() {
    gameOver = false;
    showText(scoreText, true);
    showText(highScore, false);
    showText(highScore2, false);
    showText(gameOverText, false);
    PlayerController* p = player.get();
    if (!p) return;
    p->beginNewLife();
    if (platform::Collider* c = p->playerCollider.get()) c->setEnabled(true);
    if (platform::Rigidbody* body = p->rb.get()) body->isKinematic = false;
    for (auto* g : {p->renderTrail.get(), p->playerBallColor.get(), p->playerBallShadow.get()})
        if (g) g->setActive(true);
}

}  // namespace runner
