#pragma once
// A test on the hop game's real scenes: a fresh engine with the scenes registered, the
// class-wide skin catalogue and gift timer forgotten before and after, the log kept quiet.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "scenes/hop_scenes.hpp"
#include "skins/free_gift_controller.hpp"
#include "skins/models_controller.hpp"

namespace hop::testing_scenes {

struct HopSceneTest : ::testing::Test {
    platform::LogCapture quiet;
    platform::Engine engine;

    void SetUp() override {
        skins::ModelsController::instance = {};
        skins::FreeGiftController::resetForTests();
        scenes::registerHopScenes(engine);
    }
    void TearDown() override { skins::ModelsController::instance = {}; }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.step(1.0f / 60.0f);
    }
};

}  // namespace hop::testing_scenes
