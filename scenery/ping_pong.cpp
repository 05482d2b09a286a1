/*
 * Reduces t to one period and mirrors the second half.
 */
#include "scenery/ping_pong.hpp"

#include <cmath>

namespace scenery {

float pingPong(float t, float length) {
    if (!(length > 0) || !std::isfinite(t) || !std::isfinite(length)) return 0;
    const float period = 2 * length;
    float m = std::fmod(t, period);
    if (m < 0) m += period;
    // With length 5, t = 7 gives 3; t = -2 is first shifted to 8 and gives 2.
    return m <= length ? m : period - m;
}

}  // namespace scenery
