#pragma once
// The persistent key-value settings store (32-bit signed integers and strings) on SQLite.
// Reads come from an in-memory copy of the table; every write reaches the database before the call returns.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SettingsStore {
public:
    // Opens (creates) the database file in WAL mode with synchronous=FULL: a value set is durable once the call
    // returns and a crash never corrupts the store. A file that cannot be opened or is not a valid database is
    // logged, moved aside as "<name>.corrupt" (never deleted) and replaced by a fresh store; if even that fails,
    // the store lives in memory only (logged).
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file);
    static std::unique_ptr<SettingsStore> inMemory();  // for tests and tools

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool hasKey(std::string_view key) const;
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;  // missing or a string -> fallback
    std::string getString(std::string_view key, std::string_view fallback = "") const;  // missing or an int -> fallback
    void setInt(std::string_view key, std::int32_t value);  // replaces any value of either type
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    enum class Type { Int, String };
    struct Entry {
        std::string key;
        Type type = Type::Int;
        std::int32_t intValue = 0;
        std::string stringValue;
    };
    std::vector<Entry> entries() const;  // sorted by key (byte order)

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
