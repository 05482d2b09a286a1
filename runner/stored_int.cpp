/*
 * Turns one settings key into an integer property. Every access fetches the current engine's store
 * again through one helper, which logs a warning and yields null when no engine runs, so an
 * instance holds nothing but its key.
 */
#include "runner/stored_int.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/settings_store.hpp"

namespace runner {

namespace {

platform::SettingsStore* store(std::string_view key, std::string_view what) {
    if (platform::Engine::hasCurrent()) return &platform::Engine::current().prefs();
    platform::logWarning("No engine is running: cannot " + std::string(what) + " \"" + std::string(key) + "\"");
    return nullptr;
}

}  // namespace

std::int32_t StoredInt::get() const {
    platform::SettingsStore* s = store(key_, "read");
    return s ? s->getInt(key_, 0) : 0;
}

void StoredInt::set(std::int32_t value) const {
    if (platform::SettingsStore* s = store(key_, "write")) s->setInt(key_, value);
}

std::int32_t StoredInt::add(std::int64_t delta) const {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Clamp the delta first so the sum itself cannot overflow 64 bits.
    const std::int64_t sum = static_cast<std::int64_t>(get()) + std::clamp(delta, lo - hi, hi - lo);
    // With 2147483647 stored, a delta of 5 sums to 2147483652 in 64 bits and is cut back to
    // 2147483647. The earlier delta bound, hi - lo, still lets either limit reach the other.
    const auto stored = static_cast<std::int32_t>(std::clamp(sum, lo, hi));
    set(stored);
    return stored;
}

}  // namespace runner
