/*
 * Writes one fixed log line per call, with no state or conditions.
 */
#include "scenery/debug_sctipr.hpp"

#include "platform/core/log.hpp"

namespace scenery {

void DebugSctipr::start() { platform::log("Start"); }
void DebugSctipr::update() { platform::log("Update"); }
void DebugSctipr::DebugCheck() { platform::log("DebugCheck"); }

}  // namespace scenery
