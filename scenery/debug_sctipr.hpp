#pragma once
// DebugSctipr: a diagnostic that logs "Start" on its first frame, "Update" every frame and
// "DebugCheck" whenever DebugCheck() is called.
#include "platform/core/component.hpp"

namespace scenery {

class DebugSctipr : public platform::Behaviour<DebugSctipr> {
public:
    void start() override;
    void update() override;
    void DebugCheck();
};

}  // namespace scenery
