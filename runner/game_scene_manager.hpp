#pragma once
// The level scene manager of the runner: waits for the tap that starts the run, applies the
// difficulty table of the level, builds the course of blocks ahead of the player and tears
// it down behind, keeps the level texts and the progress bar, and every frame runs the
// camera step and the score and out-of-bounds step. It also ends the run (lost or won),
// records the best score, pays the level bonus and switches the colour theme.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/ui_event.hpp"

namespace platform {
class Camera;
class Image;
class Material;
class Slider;
class Text;
}  // namespace platform

namespace runner {

class BlockController;
class MenuUSS;
class PlayerController;
class SpikeController;

class GameSceneManager : public platform::Behaviour<GameSceneManager> {
public:
    using TemplateList = std::vector<platform::Ref<platform::GameObject>>;

    float FARTHEST_BLOCK_DISTANCE = 96;
    int score = 0;
    bool gameOver = false;
    float pointerScenarioBlocks = 16;
    float pointerHazardBlocks = 4;
    TemplateList hazardBlockTemplates;
    std::vector<platform::Ref<BlockController>> blocks;
    TemplateList VeryEasyscenarioBlockTemplates, EasyscenarioBlockTemplates, NormalscenarioBlockTemplates,
        HardscenarioBlockTemplates, VeryHardscenarioBlockTemplates;
    platform::Ref<platform::Camera> mainCamera;
    platform::Ref<platform::Text> scoreText, highScore, highScore2, gameOverText;
    platform::Ref<PlayerController> player;
    platform::Ref<platform::GameObject> blockContainer;
    static inline int keyCount = 0;  // keys held, across levels
    platform::Ref<MenuUSS> menu;
    float OutOfBounds_min = -2, OutOfBounds_max = 32;
    float finalGoal_dist = 0;
    platform::Ref<platform::GameObject> finalGoal;
    platform::Ref<platform::Slider> slider;
    float xCamOffset = 0, yCamOffset = 0, zCamOffset = 0;
    float xSpeed = 100, ySpeed = 105, zSpeed = 105;
    float xPlayerCamOffset = 0, yPlayerCamOffset = 0, zPlayerCamOffset = 0;
    platform::Ref<platform::Text> bonusScoreText;
    float scoreMultiplier = 0;
    int currentLevel = 0, nextLevel = 0;
    platform::Ref<platform::Text> currentLevelText, currentLevelText2, nextLevelText, nextLevelText2;
    bool levelmode = true;
    platform::Ref<platform::GameObject> startMenu, highScoreGO;
    std::vector<std::shared_ptr<platform::Material>> m_Material;
    std::vector<platform::Ref<platform::Image>> Images;
    std::vector<platform::Ref<platform::Text>> gameModeTextColor;
    static inline bool gameStarted = false;
    float OffSetX = 0, OffSetY = 0, OffSetZ = 0;
    TemplateList winPieces;
    platform::Ref<platform::GameObject> spawnLocation;
    float veryEasyDistance = 0, easyDistance = 0, normalDistance = 0, hardDistance = 0, veryHardDistance = 0;
    float WinFloat = 0;
    float winVariation = 0;
    float CamSpeed = 0, DeathOffset = 0, SpeedOffset = 0, CamSpeedMultiplier = 0;
    // What the scene binds to the level's win (the level bonus, the win screen's labels);
    // OnGameWin calls it once per won level.
    platform::UiEvent<> onLevelWon;

    // Resource folders of the block templates.
    static constexpr std::string_view kVeryEasyFolder = "Prefabs/Blocks/Scenario/VeryEasy";
    static constexpr std::string_view kEasyFolder = "Prefabs/Blocks/Scenario/Easy";
    static constexpr std::string_view kNormalFolder = "Prefabs/Blocks/Scenario/Normal";
    static constexpr std::string_view kHardFolder = "Prefabs/Blocks/Scenario/Hard";
    static constexpr std::string_view kVeryHardFolder = "Prefabs/Blocks/Scenario/VeryHard";
    static constexpr std::string_view kHazardFolder = "Prefabs/Blocks/Hazards";
    static constexpr int kLastLevel = 500;

    void awake() override;   // finds the slider (tag "Slider")
    void start() override;   // start-up
    void update() override;  // the per-frame pipeline

    void StartGame();
    void AllFunctions();
    void AllFunctionsEndless();
    void GameDifficultyFunction();
    void eBlocksFunction();
    void PercentageCal();
    void SpawnCoins();
    void DestroyLBlocks();
    void TestMode();
    void DestroyBlocks();

    // Camera steps and colour themes.
    void CameraFunction();
    void CameraMove();
    void CameraLerp();
    void CameraBounds();
    void changeColorLight();
    void changeColorDark();

    // Score, game over, level win.
    void PlayerFunction();
    void OnGameOver();
    void OnGameWin();
    platform::Sequence GameWin();
    void coinsBonus();
    // The coins coinsBonus() pays for a level.
    static int levelBonus(int level);
    void ResetScore();  // the revive's reset

    // Where a revive puts the player: at `checkpoint` when the course still stands there,
    // otherwise at the start of the oldest course block still standing (the course far
    // behind the player has been torn down). Before any of it was torn down, the checkpoint.
    platform::Vec3 reviveSpot(platform::Vec3 checkpoint) const;
    // The level a scene entered now plays: the stored "ItsLeveln" in level mode, 0 in endless mode.
    int levelBeingEntered() const;
    // Whether the level-win sequence is running.
    bool gameWinRunning() const;

private:
    enum class Stream { VeryEasy, Easy, Normal, Hard, VeryHard, Win, Hazard, Count };
    const TemplateList& templatesOf(Stream s) const;
    void LBlocksFunction();
    // Places blocks of the stream until its pointer reaches the horizon; false when the
    // stream can't be placed from (logged once per stream).
    bool fill(Stream s, std::string_view logLine);
    bool placeOne(Stream s, float& pointer);
    void collectSpikes();
    void cleanUp();
    void bestScore();
    void showText(const platform::Ref<platform::Text>& t, bool on);
    void setSliderActive(bool on);
    void recolour(bool light);
    float playerX() const;

    std::vector<SpikeController*> spikes_;                 // reused every frame
    std::vector<platform::Ref<BlockController>> removed_;  // reused every frame
    std::vector<platform::Ref<BlockController>> course_;   // scenario and win blocks still standing, oldest first
    bool reported_[static_cast<int>(Stream::Count)] = {};
    bool courseTornDown_ = false;  // a block of the course has been removed behind the player
    bool won_ = false;             // onLevelWon has been told
    platform::SequenceHandle gameWin_;
    bool warnedNoPlayer_ = false;
};

}  // namespace runner
