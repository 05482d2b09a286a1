#include "platform/storage/settings_store.hpp"

#include <sqlite3.h>

#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/log.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Stored in the `type` column.
constexpr std::int64_t kStoredInt = 0;
constexpr std::int64_t kStoredString = 1;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, int_value INTEGER, text_value TEXT)";

// Why an open attempt failed: the SQLite result code and a readable message.
struct OpenFailure {
    int code = SQLITE_OK;
    std::string message;
};

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would store as NULL rather than as "".
    sqlite3_bind_text(statement, index, text.data() != nullptr ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Moves `from` to `to` if it exists; true when nothing is left at `from`.
bool moveIfPresent(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return true;
    fs::rename(from, to, ec);
    return !ec;
}

// Renames a bad database (and its WAL side files) to "<name>.corrupt", or "<name>.corrupt.N" if that is taken,
// so nothing the player had is ever overwritten. Returns the new name.
std::optional<fs::path> moveAside(const fs::path& file) {
    std::error_code ec;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path target = file;
        target += attempt == 0 ? ".corrupt" : ".corrupt." + std::to_string(attempt);
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(file, target, ec);
        if (ec) return std::nullopt;
        for (const char* side : {"-wal", "-shm"}) {
            fs::path from = file, to = target;
            from += side;
            to += side;
            if (!moveIfPresent(from, to)) logError("settings store: could not move " + from.string() + " aside");
        }
        return target;
    }
    return std::nullopt;
}

}  // namespace

struct SettingsStore::Impl {
    sqlite3* db = nullptr;  // null only when SQLite itself could not start: then the store is the cache alone
    std::string name;       // for log lines
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    std::map<std::string, Entry, std::less<>> cache;
    OpenFailure failure;  // why setUp() failed

    ~Impl() {
        for (sqlite3_stmt* statement : {upsert, remove, removeAll}) sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    std::string lastError() const { return db != nullptr ? sqlite3_errmsg(db) : "no database"; }

    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs a one-row pragma and returns its text; nullopt on error.
    std::optional<std::string> pragmaText(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
        std::optional<std::string> result;
        if (sqlite3_step(statement) == SQLITE_ROW) result = columnText(statement, 0);
        sqlite3_finalize(statement);
        return result;
    }

    bool fail() {
        failure.code = db != nullptr ? sqlite3_errcode(db) : SQLITE_NOMEM;
        failure.message = lastError();
        return false;
    }

    bool prepare(const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v2(db, sql, -1, statement, nullptr) == SQLITE_OK;
    }

    // Configures the connection, checks the file, creates the table and fills the cache.
    bool setUp(bool onDisk) {
        sqlite3_extended_result_codes(db, 0);
        sqlite3_busy_timeout(db, 2000);
        const std::optional<std::string> mode = pragmaText("PRAGMA journal_mode=WAL");
        if (!mode) return fail();
        if (onDisk && *mode != "wal") logWarning("settings store " + name + ": journal mode is " + *mode + ", not wal");
        if (!exec("PRAGMA synchronous=FULL")) return fail();
        const std::optional<std::string> check = pragmaText("PRAGMA quick_check");
        if (!check) return fail();
        if (*check != "ok") {
            failure = OpenFailure{SQLITE_CORRUPT, "integrity check failed: " + *check};
            return false;
        }
        if (!exec(kSchema) ||
            !prepare("INSERT OR REPLACE INTO prefs(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4)", &upsert) ||
            !prepare("DELETE FROM prefs WHERE key = ?1", &remove) || !prepare("DELETE FROM prefs", &removeAll) ||
            !loadCache()) {
            return fail();
        }
        return true;
    }

    bool loadCache() {
        sqlite3_stmt* statement = nullptr;
        if (!prepare("SELECT key, type, int_value, text_value FROM prefs", &statement)) return false;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            Entry entry;
            entry.key = columnText(statement, 0);
            const std::int64_t type = sqlite3_column_int64(statement, 1);
            if (type == kStoredInt) {
                const std::int64_t value = sqlite3_column_int64(statement, 2);
                if (value < std::numeric_limits<std::int32_t>::min() ||
                    value > std::numeric_limits<std::int32_t>::max()) {
                    logWarning("settings store " + name + ": skipping \"" + entry.key + "\", value out of range");
                    continue;
                }
                entry.type = Type::Int;
                entry.intValue = static_cast<std::int32_t>(value);
            } else if (type == kStoredString) {
                entry.type = Type::String;
                entry.stringValue = columnText(statement, 3);
            } else {
                logWarning("settings store " + name + ": skipping \"" + entry.key + "\", unknown type " +
                           std::to_string(type));
                continue;
            }
            std::string key = entry.key;
            cache.insert_or_assign(std::move(key), std::move(entry));
        }
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    }

    // Steps a write statement once; failures are logged (what: the verb, then the quoted key
    // if there is one) and the session keeps the cached value. Text is built only for a failure.
    void run(sqlite3_stmt* statement, std::string_view what, std::optional<std::string_view> key = std::nullopt) {
        if (db == nullptr) return;
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) {
            std::string subject(what);
            if (key) subject += " \"" + std::string(*key) + "\"";
            logError("settings store " + name + ": could not " + subject + ": " + lastError());
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    // Updates the cached entry in place when the key is known, so rewriting a value allocates nothing.
    void write(std::string_view key, Type type, std::int32_t intValue, std::string_view stringValue) {
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(std::string(key), Entry{std::string(key), type, 0, {}}).first;
        Entry& entry = it->second;
        entry.type = type;
        entry.intValue = type == Type::Int ? intValue : 0;
        if (type == Type::String)
            entry.stringValue.assign(stringValue);
        else
            entry.stringValue.clear();
        if (db == nullptr) return;
        bindText(upsert, 1, key);
        if (type == Type::Int) {
            sqlite3_bind_int64(upsert, 2, kStoredInt);
            sqlite3_bind_int64(upsert, 3, intValue);
            sqlite3_bind_null(upsert, 4);
        } else {
            sqlite3_bind_int64(upsert, 2, kStoredString);
            sqlite3_bind_null(upsert, 3);
            bindText(upsert, 4, entry.stringValue);
        }
        run(upsert, "save", key);
    }

    // One attempt at opening `target` (a file path or ":memory:"). On failure fills `failure` and returns null.
    static std::unique_ptr<Impl> tryOpen(const std::string& target, const std::string& name, bool onDisk,
                                         OpenFailure& failure) {
        auto impl = std::make_unique<Impl>();
        impl->name = name;
        const int rc = sqlite3_open_v2(target.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            failure = OpenFailure{rc, impl->lastError()};
            return nullptr;
        }
        if (!impl->setUp(onDisk)) {
            failure = impl->failure;
            return nullptr;
        }
        return impl;
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
    OpenFailure failure;
    auto impl = Impl::tryOpen(":memory:", "memory", false, failure);
    if (!impl) {
        logError("settings store: SQLite could not start (" + failure.message + "); keeping settings in a plain map");
        impl = std::make_unique<Impl>();
        impl->name = "memory";
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    OpenFailure failure;
    if (auto impl = Impl::tryOpen(name, name, true, failure)) return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
    logError("settings store " + name + " cannot be opened: " + failure.message);

    // Another process holding the database is no reason to move the player's settings aside.
    const bool busy = failure.code == SQLITE_BUSY || failure.code == SQLITE_LOCKED;
    if (!busy && fs::is_regular_file(file, ec)) {
        if (const auto movedTo = moveAside(file)) {
            logWarning("settings store: moved the bad file to " + movedTo->string() + " and starting fresh");
            if (auto impl = Impl::tryOpen(name, name, true, failure)) {
                return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
            }
            logError("settings store " + name + " cannot be created: " + failure.message);
        } else {
            logError("settings store: could not move " + name + " aside");
        }
    }
    logError("settings store " + name + ": falling back to an in-memory store; settings will not be kept");
    return inMemory();
}

bool SettingsStore::hasKey(std::string_view key) const { return impl_->cache.find(key) != impl_->cache.end(); }

std::int32_t SettingsStore::getInt(std::string_view key, std::int32_t fallback) const {
    const auto it = impl_->cache.find(key);
    return it != impl_->cache.end() && it->second.type == Type::Int ? it->second.intValue : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    const auto it = impl_->cache.find(key);
    return it != impl_->cache.end() && it->second.type == Type::String ? it->second.stringValue
                                                                         : std::string(fallback);
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) { impl_->write(key, Type::Int, value, {}); }

void SettingsStore::setString(std::string_view key, std::string_view value) {
    impl_->write(key, Type::String, 0, value);
}

void SettingsStore::deleteKey(std::string_view key) {
    // The row is deleted even when it is not cached (a row skipped as unreadable at load).
    if (const auto it = impl_->cache.find(key); it != impl_->cache.end()) impl_->cache.erase(it);
    if (impl_->db == nullptr) return;
    bindText(impl_->remove, 1, key);
    impl_->run(impl_->remove, "delete", key);
}

void SettingsStore::deleteAll() {
    impl_->cache.clear();
    impl_->run(impl_->removeAll, "delete all settings");
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> result;
    result.reserve(impl_->cache.size());
    for (const auto& [key, entry] : impl_->cache) result.push_back(entry);
    return result;
}

}  // namespace platform
