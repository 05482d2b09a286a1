#pragma once
// CoinChime: plays the runner's reward sound whenever the banked coins rise, however they
// were granted (a tap, a rewarded video that pays out seconds later).
#include <cstdint>

#include "platform/core/component.hpp"

namespace scenes {

class CoinChime : public platform::Behaviour<CoinChime> {
public:
    void start() override;
    void update() override;

private:
    std::int32_t last_ = 0;
};

}  // namespace scenes
