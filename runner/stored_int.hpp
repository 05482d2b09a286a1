#pragma once
// StoredInt: a class-wide property over one integer key of the current engine's settings store.
// Every read goes to the store (an absent key reads as 0) and every write stores the value as
// given; nothing is cached, so a read after a write from anywhere returns the written value.
// Additions saturate at the 32-bit limits instead of wrapping around.
#include <cstdint>
#include <string_view>

namespace runner {

class StoredInt {
public:
    constexpr explicit StoredInt(std::string_view key) : key_(key) {}
    StoredInt(const StoredInt&) = delete;

    std::string_view key() const { return key_; }

    // Without a current engine reads give 0 and writes are dropped (each logged as a warning).
    std::int32_t get() const;
    void set(std::int32_t value) const;
    // Stores the current value plus delta, clamped to [INT32_MIN, INT32_MAX]; returns what was stored.
    std::int32_t add(std::int64_t delta) const;

    operator std::int32_t() const { return get(); }
    const StoredInt& operator=(std::int32_t value) const {
        set(value);
        return *this;
    }
    // Assigning one property to another copies the stored value, never the key.
    const StoredInt& operator=(const StoredInt& other) const {
        set(other.get());
        return *this;
    }
    const StoredInt& operator+=(std::int64_t delta) const {
        add(delta);
        return *this;
    }
    const StoredInt& operator-=(std::int64_t delta) const {
        add(-delta);
        return *this;
    }

private:
    std::string_view key_;
};

}  // namespace runner
