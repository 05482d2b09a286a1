#pragma once
// CourseHud: the hazards course's heads-up display. After all movement each frame it shows
// the player's health as a number (its bar is the player's HealthUi slider), the checkpoint a
// run starts from (with a notice for a few seconds when a new one is reached), the keys
// held, and, where the build has no navigation mesh, a line saying the agents stand still.
// Texts change only when what they show changes.
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Text;
}  // namespace platform

namespace hazards {

class Health;

class CourseHud : public platform::Behaviour<CourseHud> {
public:
    struct Checkpoint {
        float x = 0;  // where the checkpoint stands on the course
        std::string name;
    };

    platform::Ref<Health> health;
    platform::Ref<platform::Text> healthValue;
    platform::Ref<platform::Text> checkpoint;
    platform::Ref<platform::Text> keys;
    platform::Ref<platform::GameObject> notice;  // shown for noticeSeconds when a checkpoint is reached
    platform::Ref<platform::GameObject> noNavigation;
    std::vector<Checkpoint> checkpoints;  // in course order
    std::string startName = "START";
    float noticeSeconds = 2.5f;

    void start() override;
    void lateUpdate() override;

    // The name of the checkpoint standing at x (the start when none is near it).
    const std::string& checkpointAt(float x) const;

private:
    int shownHealth_ = -1, shownMax_ = -1, shownKeys_ = -1;
    float shownCheckpointX_ = 0;
    bool firstFrame_ = true;
    float noticeLeft_ = 0;
};

}  // namespace hazards
