#pragma once
// Boulder: rolls to the left (world −x) at `Speed` units per second, moved directly every
// physics step.
#include "platform/core/engine.hpp"

namespace hazards {

class Boulder : public platform::Behaviour<Boulder> {
public:
    float Speed = 0;  // scene value

    void fixedUpdate() override { Fire(); }
    void Fire();
};

}  // namespace hazards
