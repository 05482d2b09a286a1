#pragma once
// Cannon: the price tag carried by each cannon template of the store.
#include <cstdint>

#include "platform/core/component.hpp"

namespace store {

class Cannon : public platform::Behaviour<Cannon> {
public:
    std::int32_t cost = 0;  // coins; 0 is free, a negative price cannot be bought
};

}  // namespace store
