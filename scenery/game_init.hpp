#pragma once
// Game_Init: the intro camera. Until StartGame() the camera object stands at the start offset
// with an orthographic size of 2; afterwards it eases towards the play offset (a fraction
// Speed x frame time of the way each frame) while the size eases towards 5.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class GameObject;
}

namespace scenery {

class Game_Init : public platform::Behaviour<Game_Init> {
public:
    static inline bool gameStarted = false;
    platform::Ref<platform::GameObject> cam;  // the camera's object
    float OffSetX = 0, camOffSetX = 0, OffSetY = 0, camOffSetY = 0, OffSetZ = 0, camOffSetZ = 0, Speed = 1;

    static constexpr float kStartSize = 2;
    static constexpr float kPlaySize = 5;

    void start() override;
    void update() override;
    void StartGame();
};

}  // namespace scenery
