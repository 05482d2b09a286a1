#pragma once
// The endless cube lane. On its first frame it clones the starting cube into a row ahead of
// the ball and fills a pool of gems; afterwards its trailing trigger volume follows the
// ball, and every cube that enters it is moved to the far end, dropped into place, maybe
// given a gem and maybe set swinging. Every tenth placement (the first on the ninth)
// recolours the whole lane. Cubes and gems are pooled: nothing is created or destroyed
// after the first frame.
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/ring_queue.hpp"

namespace platform {
class Collider;
}

namespace hop {

class CubeController : public platform::Behaviour<CubeController> {
public:
    platform::Ref<platform::GameObject> cube;  // the starting cube, also the template of the clones
    int numberOfInstantiatedCubes = 0;         // N clones: the lane holds N + 1 cubes
    std::vector<platform::Ref<platform::GameObject>> instantiatedCubes;  // [0] = cube, then clones in z order
    platform::RingQueue<platform::Ref<platform::GameObject>> queueOfCubes;  // recycled cubes waiting for placement
    platform::Ref<platform::GameObject> gems;                            // gem template (tag "Pick Up")
    platform::RingQueue<platform::Ref<platform::GameObject>> queueOfGems;   // free gems
    platform::Color currentColor;                                        // colour of the whole lane now
    std::vector<platform::Color> colorsOfTheCube;                        // palette; its first 3 entries are used
    float horizontalSpeed = 0;  // swinging speed, units per second
    float slidingSpeed = 0;     // descent rate factor of dropping cubes
    float margin = 0;           // random x jitter of a placement and half-width of a swing
    std::vector<int> xPositions;  // lane columns, one drawn per placement
    int lengthOfTheCubes = 0;     // z distance between consecutive cubes
    float actualZPosition = 0;    // z of the most recently placed cube
    std::vector<platform::Color> colorsList;  // palette colours not used since the last refill
    int counterForSpawnCubes = 1;             // placements since the last colour change
    int randomForMovingTheCubeInXaxis = 0;    // the last swing draw (0..8)
    platform::Ref<platform::GameObject> player;  // the ball
    float offset = 0;                            // own z minus ball z, taken on the first frame

    // Creation: empty queues, counter at 1.
    void awake() override;
    // First frame: builds the lane and the gem pool.
    void start() override;
    // Keeps the trigger volume at its z distance to the ball while the ball exists.
    void lateUpdate() override;
    // A "cube" entering the trailing volume is taken off the lane and placed again.
    void onTriggerEnter(platform::Collider& other) override;

    // Places the oldest recycled cube at the far end (maybe with a gem) and lets it drop.
    void spawnCubes();
    // Switches the lane to a palette colour not used since the last refill.
    void changeColor();
    // Refills colorsList with the palette's first three colours.
    void FillColors();

    // Timed sequences, all run on the controller (so they go on while their cube is inactive).
    // Places the N clones, then after 0.1 s of real time drops them.
    platform::Sequence OnStart();
    // Drops a cube (and its gem) to y = 0, then maybe swings it, and frees the gem once the
    // cube has been recycled.
    platform::Sequence slidingDownTheCubes(platform::Ref<platform::GameObject> instantiatedCube,
                                           platform::Ref<platform::GameObject> gem);
    // Swings a cube +-margin about displacementInXAxis until it is recycled, then frees its gem.
    platform::Sequence moveCube(platform::Ref<platform::GameObject> cubeWillMove,
                                platform::Ref<platform::GameObject> gemWillMove, float displacementInXAxis);

private:
    float drawPlacementX();
    void releaseGem(platform::GameObject* gem);
};

}  // namespace hop
