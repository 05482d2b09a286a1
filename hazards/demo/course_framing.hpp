#pragma once
// CourseFraming: on the pixel camera's rig. Every frame it picks the pixel camera's
// reference height for the screen's shape and moves the rig so the player stays in view.
//
// The reference height is the screen's height over the largest whole scale at which the
// image is still at least `minArtWidth` x `minArtHeight` art pixels: a landscape screen
// keeps the designed height (180 on 16:9), an upright phone gets a taller image so that it
// is still wide enough to show the player and what lies ahead of it. As the height divides
// the screen, the image fills it with at most a few pixels of band.
//
// The rig stands `playerFromLeft` of the view's width ahead of the player, and high enough
// that the floor sits `floorFromBottom` of the view's height above its bottom edge, but no
// more than `maxCentreAboveFloor` below the view's centre (a tall upright view keeps the
// action near the middle); it rises with half the player's height and never lets the player
// leave the view by more than a margin.
#include <cstdint>

#include "platform/core/engine.hpp"
#include "platform/core/ref.hpp"

namespace hazards {

class PixelCamera;

class CourseFraming : public platform::Behaviour<CourseFraming> {
public:
    platform::Ref<platform::GameObject> player;
    platform::Ref<PixelCamera> pixel;
    int32_t minArtWidth = 240;
    int32_t minArtHeight = 180;
    float playerFromLeft = 0.3f;
    float floorFromBottom = 0.22f;
    float maxCentreAboveFloor = 8;
    float floorTop = -0.5f;
    float margin = 1.5f;  // world units kept between the player and the view's top or bottom

    void update() override;

    // The reference height for a screen of this many pixels (at least 1).
    static int32_t referenceHeightFor(int screenWidth, int screenHeight, int32_t minArtWidth, int32_t minArtHeight);
};

}  // namespace hazards
