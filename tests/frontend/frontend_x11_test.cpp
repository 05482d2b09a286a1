// The real window under an X server (ctest runs this once more under a virtual one): a
// mouse drag and an arrow key, sent through SDL's event queue, slide the ball sideways.
#include <gtest/gtest.h>
#include <unistd.h>
#include <SDL2/SDL.h>

#include <filesystem>

#include "hop/player_controller_hoppy.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "frontend/frontend.hpp"
#include "frontend/gl_context.hpp"
#include "platform/core/scenes.hpp"
#include "platform/ui/button.hpp"
#include "scenes/hop_scenes.hpp"
#include "skins/models_controller.hpp"
#include "tests/frontend/sdl_events.hpp"

using namespace platform;

TEST(FrontendX11, MouseDragAndArrowKeySlideTheBall) {
    if (!frontend::displayAvailable()) GTEST_SKIP() << "no X display here (ctest runs this under xvfb-run)";
    LogCapture quiet;
    skins::ModelsController::instance = {};
    const auto dir = std::filesystem::temp_directory_path() / ("cubehop-frontend-x11-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        EngineConfig config;
        config.dataFolder = dir;
        Engine engine(config);
        frontend::FrontendConfig fc;
        fc.width = 640;
        fc.height = 360;
        fc.offscreen = false;
        fc.audio = false;
        auto front = frontend::Frontend::create(fc, engine);
        ASSERT_NE(front, nullptr) << "a display is set but no window opens";
        ASSERT_FALSE(front->offscreen());
        scenes::registerHopScenes(engine);
        engine.scenes().loadNow("GamePlay");
        auto frame = [&] {
            EXPECT_TRUE(front->pumpEvents());
            engine.step(1.0f / 60.0f);
            front->render();
        };
        frame();
        engine.find("StartButton")->getComponent<Button>()->press();
        for (int i = 0; i < 5; ++i) frame();
        auto* ball = engine.findObjectOfType<hop::PlayerControllerHoppy>();
        ASSERT_NE(ball, nullptr);
        ASSERT_TRUE(ball->gameStarted);

        // Drag: the ball moves by the finger's movement in pixels times the sliding speed.
        using frontend::testing::pushKey;
        using frontend::testing::pushMouse;
        pushMouse(SDL_MOUSEBUTTONDOWN, 320, 300, true);
        frame();
        const float x0 = ball->transform().position().x;
        pushMouse(SDL_MOUSEMOTION, 360, 300, true);
        frame();
        const float dragged = ball->transform().position().x - x0;
        EXPECT_NEAR(dragged, 40 * ball->slidingSpeed, 1e-3f);
        pushMouse(SDL_MOUSEBUTTONUP, 360, 300, false);
        frame();
        frame();

        // The left arrow held for three frames: slidingSpeed * 7 per frame, to the left.
        const float x1 = ball->transform().position().x;
        pushKey(SDLK_LEFT, SDL_SCANCODE_LEFT, true);
        for (int i = 0; i < 3; ++i) frame();
        pushKey(SDLK_LEFT, SDL_SCANCODE_LEFT, false);
        frame();
        EXPECT_NEAR(ball->transform().position().x - x1, -3 * 7 * ball->slidingSpeed, 1e-3f);
    }
    skins::ModelsController::instance = {};
    std::filesystem::remove_all(dir);
}
