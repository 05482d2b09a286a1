/*
 * Multiplies the shared gravity by -1, so an even number of Dragons cancels out.
 */
#include "hazards/markers.hpp"

#include "platform/physics/physics.hpp"

namespace hazards {

void Dragon::start() { engine().physics().setGravity(engine().physics().gravity() * -1.0f); }

}  // namespace hazards
