#include "platform/storage/settings_store.hpp"

#include "platform/storage/persistence.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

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

// How long a write waits for another program to let go of the database before its change is kept for later:
// short, so that a frame never stalls. Opening (once, at launch) waits longer.
constexpr int kWriteWaitMs = 10;
constexpr int kOpenWaitMs = 2000;

// A "file:" URI for a path, with query parameters (read-only opening needs them).
std::string fileUri(const fs::path& file, const char* query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?" + query;
}

bool isBusy(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

}  // namespace

struct SettingsStore::Impl {
    enum class Mode { ReadWrite, ReadOnly, ReadOnlyImmutable };

    // A cached value; `dirty` while it waits for the next commit.
    struct Slot {
        Entry entry;
        bool dirty = false;
    };
    using Cache = std::map<std::string, Slot, std::less<>>;

    sqlite3* db = nullptr;  // null when the store is the cache alone
    std::string name;       // for log lines
    Backing backing = Backing::Memory;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    Cache cache;
    OpenFailure failure;  // why setUp() failed

    // The changes since the last commit: every row deleted first (clearAll), then the keys deleted, then the dirty
    // slots written. A key set after its delete in the same frame is in both lists, in that order, which is right.
    bool clearAll = false;
    std::vector<std::string> deleted;
    std::vector<Cache::iterator> dirty;  // kept capacity: a frame that sets known keys allocates nothing
    bool busyWarned = false;
    // Keys whose writes fail (a full disk, an I/O error), with the number of failed commits since the first: each is
    // said once when it starts failing and once, with the count, when it is saved again.
    std::map<std::string, int, std::less<>> failing;

    ~Impl() {
        // The last chance to keep them: wait as long as an open would.
        if (hasChanges()) commit(kOpenWaitMs, true);
        if (hasChanges()) {
            std::string keys;
            if (clearAll) keys = "(delete all)";
            for (const std::string& key : deleted) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
            for (const auto& slot : dirty) keys += (keys.empty() ? "\"" : ", \"") + slot->first + "\"";
            logError("settings store " + name + ": " + std::to_string(changeCount()) +
                     " changes could not be saved: " + keys);
        }
        for (sqlite3_stmt* statement : {upsert, remove, removeAll}) sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    bool hasChanges() const { return clearAll || !deleted.empty() || !dirty.empty(); }
    std::size_t changeCount() const { return (clearAll ? 1 : 0) + deleted.size() + dirty.size(); }

    std::string lastError() const { return db != nullptr ? sqlite3_errmsg(db) : "no database"; }

    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs a one-row query and returns its text; nullopt on error.
    std::optional<std::string> queryText(const char* sql) {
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

    // Configures the connection, checks the file, creates the table (when writing) and fills the cache.
    bool setUp(bool writing) {
        sqlite3_extended_result_codes(db, 0);
        sqlite3_busy_timeout(db, kOpenWaitMs);
        if (writing) {
            const std::optional<std::string> mode = queryText("PRAGMA journal_mode=WAL");
            if (!mode) return fail();
            if (*mode != "wal") logWarning("settings store " + name + ": journal mode is " + *mode + ", not wal");
            // A commit in WAL mode is in the log file once it returns, so a killed process loses nothing committed;
            // syncing each commit to the disk as well would cost an fsync per frame that changes a setting. The
            // disk syncs at checkpoints instead (scene changes, closing, and when the log grows), and a power cut
            // can lose the commits since the last one, never tear the store.
            if (!exec("PRAGMA synchronous=NORMAL")) return fail();
        }
        const std::optional<std::string> check = queryText("PRAGMA quick_check");
        if (!check) return fail();
        if (*check != "ok") {
            failure = OpenFailure{SQLITE_CORRUPT, "integrity check failed: " + *check};
            return false;
        }
        if (writing) {
            if (!exec(kSchema) ||
                !prepare("INSERT OR REPLACE INTO prefs(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4)",
                         &upsert) ||
                !prepare("DELETE FROM prefs WHERE key = ?1", &remove) || !prepare("DELETE FROM prefs", &removeAll)) {
                return fail();
            }
        } else {
            // A database without the table (never written by the game) reads as empty.
            const std::optional<std::string> tables =
                queryText("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
            if (!tables) return fail();
            if (*tables == "0") return true;
        }
        if (!loadCache()) return fail();
        sqlite3_busy_timeout(db, kWriteWaitMs);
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
            cache.insert_or_assign(std::move(key), Slot{std::move(entry), false});
        }
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    }

    // Runs a prepared statement once; SQLITE_DONE when it worked.
    static int run(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rc;
    }

    int writeEntry(const Entry& entry) {
        bindText(upsert, 1, entry.key);
        if (entry.type == Type::Int) {
            sqlite3_bind_int64(upsert, 2, kStoredInt);
            sqlite3_bind_int64(upsert, 3, entry.intValue);
            sqlite3_bind_null(upsert, 4);
        } else {
            sqlite3_bind_int64(upsert, 2, kStoredString);
            sqlite3_bind_null(upsert, 3);
            bindText(upsert, 4, entry.stringValue);
        }
        return run(upsert);
    }

    // Sets the cached entry in place (a known key allocates nothing); it is written at the next commit.
    void set(std::string_view key, Type type, std::int32_t intValue, std::string_view stringValue) {
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(std::string(key), Slot{Entry{std::string(key), type, 0, {}}}).first;
        Entry& entry = it->second.entry;
        entry.type = type;
        entry.intValue = type == Type::Int ? intValue : 0;
        if (type == Type::String)
            entry.stringValue.assign(stringValue);
        else
            entry.stringValue.clear();
        if (backing != Backing::File || it->second.dirty) return;  // read only or in memory: the cache is all
        it->second.dirty = true;
        dirty.push_back(it);
    }

    void eraseKey(std::string_view key) {
        if (const auto it = cache.find(key); it != cache.end()) {
            if (it->second.dirty) dirty.erase(std::find(dirty.begin(), dirty.end(), it));
            cache.erase(it);
        }
        // The row is deleted even when it is not cached (a row skipped as unreadable at load).
        if (backing == Backing::File) deleted.emplace_back(key);
    }

    void eraseAll() {
        cache.clear();
        dirty.clear();
        deleted.clear();
        if (backing == Backing::File) clearAll = true;
    }

    // Says a failed commit once per key, and counts the repeats until the key is saved.
    void reportFailure(const std::string& reason) {
        const auto note = [&](std::string_view key, const std::string& what) {
            const auto it = failing.find(key);
            if (it != failing.end()) {
                ++it->second;
                return;
            }
            failing.emplace(std::string(key), 1);
            logError("settings store " + name + ": could not " + what + ": " + reason);
        };
        if (clearAll) note("(delete all)", "delete all settings");
        for (const std::string& key : deleted) note(key, "delete \"" + key + "\"");
        for (const auto& slot : dirty) note(slot->first, "save \"" + slot->first + "\"");
    }

    void reportRecovery() {
        for (const auto& [key, failures] : failing)
            log("settings store " + name + ": " + (key == "(delete all)" ? std::string("deleted all settings")
                                                                           : "saved \"" + key + "\"") +
                " after " + std::to_string(failures) + (failures == 1 ? " failed attempt" : " failed attempts"));
        failing.clear();
    }

    enum class Outcome { Done, Busy, Failed };

    // Writes every change since the last commit in one transaction, or none of them. A busy database (another
    // program writing) keeps them for a later commit with one warning; a failing one (a full disk) keeps them too,
    // saying each key once. `durable` also copies the log into the database file and syncs it to the disk.
    Outcome commit(int waitMs, bool durable) {
        if (db == nullptr || backing != Backing::File) return Outcome::Done;
        if (!hasChanges()) {
            if (durable) checkpoint();
            return Outcome::Done;
        }
        sqlite3_busy_timeout(db, waitMs);
        const int begin = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db, kWriteWaitMs);
        Outcome outcome = begin == SQLITE_OK ? writeChanges() : isBusy(begin) ? Outcome::Busy : Outcome::Failed;
        if (outcome == Outcome::Done && !exec("COMMIT")) outcome = isBusy(sqlite3_errcode(db)) ? Outcome::Busy : Outcome::Failed;
        if (outcome == Outcome::Failed) reportFailure(lastError());
        if (outcome != Outcome::Done) {
            if (begin == SQLITE_OK) exec("ROLLBACK");
            if (outcome == Outcome::Busy && !busyWarned) {
                logWarning("settings store " + name +
                           " is busy (another program holds it); keeping changes and writing them when it is free");
                busyWarned = true;
            }
            return outcome;
        }
        if (busyWarned) {
            log("settings store " + name + " is free again; wrote " + std::to_string(changeCount()) + " kept changes");
            busyWarned = false;
        }
        if (!failing.empty()) reportRecovery();
        clearAll = false;
        deleted.clear();
        for (const auto& slot : dirty) slot->second.dirty = false;
        dirty.clear();
        if (durable) checkpoint();
        requestDataFolderSync();
        return Outcome::Done;
    }

    Outcome writeChanges() {
        const auto outcomeOf = [](int rc) {
            return rc == SQLITE_DONE ? Outcome::Done : isBusy(rc) ? Outcome::Busy : Outcome::Failed;
        };
        if (clearAll) {
            if (const Outcome o = outcomeOf(run(removeAll)); o != Outcome::Done) return o;
        }
        for (const std::string& key : deleted) {
            bindText(remove, 1, key);
            if (const Outcome o = outcomeOf(run(remove)); o != Outcome::Done) return o;
        }
        for (const auto& slot : dirty)
            if (const Outcome o = outcomeOf(writeEntry(slot->second.entry)); o != Outcome::Done) return o;
        return Outcome::Done;
    }

    // Copies what the log holds into the database file and syncs it, without waiting for readers.
    void checkpoint() { sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }

    // One attempt at opening `file`. On failure fills `failure` and returns null.
    static std::unique_ptr<Impl> tryOpen(const fs::path& file, Mode mode, OpenFailure& failure) {
        auto impl = std::make_unique<Impl>();
        impl->name = file.string();
        int rc = SQLITE_OK;
        if (mode == Mode::ReadWrite) {
            rc = sqlite3_open_v2(file.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        } else {
            // immutable: the side files of a WAL database cannot be made in a read-only folder; read the file as is.
            const std::string uri = fileUri(file, mode == Mode::ReadOnly ? "mode=ro" : "mode=ro&immutable=1");
            rc = sqlite3_open_v2(uri.c_str(), &impl->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        }
        if (rc != SQLITE_OK) {
            failure = OpenFailure{rc, impl->lastError()};
            return nullptr;
        }
        // SQLite quietly opens a write-protected file for reading; the store must know it cannot write.
        if (mode == Mode::ReadWrite && sqlite3_db_readonly(impl->db, "main") == 1) {
            failure = OpenFailure{SQLITE_READONLY, "the file is read-only"};
            return nullptr;
        }
        if (!impl->setUp(mode == Mode::ReadWrite)) {
            failure = impl->failure;
            return nullptr;
        }
        impl->backing = mode == Mode::ReadWrite ? Backing::File : Backing::ReadOnlyFile;
        return impl;
    }

    // Reading creates no file. Without a write-ahead log beside it the database file holds everything and is read
    // as it is; with one, the log is read too, through the shared-memory file that readers need, and only if that
    // cannot be had (a read-only folder) is the file read alone.
    static std::unique_ptr<Impl> tryOpenForReading(const fs::path& file, OpenFailure& failure) {
        fs::path wal = file;
        wal += "-wal";
        std::error_code ec;
        if (fs::exists(wal, ec)) {
            if (auto impl = tryOpen(file, Mode::ReadOnly, failure)) return impl;
            if (failure.code != SQLITE_CANTOPEN) return nullptr;
        }
        return tryOpen(file, Mode::ReadOnlyImmutable, failure);
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
    auto impl = std::make_unique<Impl>();
    impl->name = "memory";
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const auto wrap = [](std::unique_ptr<Impl> impl) {
        return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
    };

    OpenFailure failure;
    if (auto impl = Impl::tryOpen(file, Impl::Mode::ReadWrite, failure)) return wrap(std::move(impl));

    if (failure.code == SQLITE_CORRUPT || failure.code == SQLITE_NOTADB) {
        // Only what the database itself calls broken is moved aside, and never deleted.
        logError("settings store " + name + " is not a usable database: " + failure.message);
        if (fs::is_regular_file(file, ec)) {
            if (const auto movedTo = moveAside(file)) {
                logWarning("settings store: moved the bad file to " + movedTo->string() + " and starting fresh");
                if (auto impl = Impl::tryOpen(file, Impl::Mode::ReadWrite, failure)) return wrap(std::move(impl));
                logError("settings store " + name + " cannot be created: " + failure.message);
            } else {
                logError("settings store: could not move " + name + " aside");
            }
        }
    } else if (fs::exists(file, ec)) {
        // Anything else (permissions, a read-only folder, another program holding it) leaves every file where it
        // is; what can be read is read.
        OpenFailure readFailure;
        if (auto impl = Impl::tryOpenForReading(file, readFailure)) {
            logWarning("settings store " + name + " cannot be written (" + failure.message +
                       "); the game runs on the values read and nothing will be saved");
            return wrap(std::move(impl));
        }
        logError("settings store " + name + " cannot be opened: " + failure.message + "; nor read: " +
                 readFailure.message);
    } else {
        logError("settings store " + name + " cannot be created: " + failure.message);
    }
    logError("settings store " + name + ": falling back to an in-memory store; settings will not be kept");
    return inMemory();
}

std::unique_ptr<SettingsStore> SettingsStore::openWithoutSaving(const std::filesystem::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return inMemory();
    OpenFailure failure;
    if (auto impl = Impl::tryOpenForReading(file, failure))
        return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
    logWarning("settings store " + file.string() + " cannot be read (" + failure.message + "); starting empty");
    return inMemory();
}

std::unique_ptr<SettingsStore> SettingsStore::openForReading(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        error = file.string() + " does not exist";
        return nullptr;
    }
    OpenFailure failure;
    auto impl = Impl::tryOpenForReading(file, failure);
    if (!impl) {
        error = failure.message;
        return nullptr;
    }
    error.clear();
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

bool SettingsStore::hasKey(std::string_view key) const { return impl_->cache.find(key) != impl_->cache.end(); }

std::int32_t SettingsStore::getInt(std::string_view key, std::int32_t fallback) const {
    const auto it = impl_->cache.find(key);
    return it != impl_->cache.end() && it->second.entry.type == Type::Int ? it->second.entry.intValue : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    const auto it = impl_->cache.find(key);
    return it != impl_->cache.end() && it->second.entry.type == Type::String ? it->second.entry.stringValue
                                                                               : std::string(fallback);
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) { impl_->set(key, Type::Int, value, {}); }

void SettingsStore::setString(std::string_view key, std::string_view value) {
    impl_->set(key, Type::String, 0, value);
}

void SettingsStore::deleteKey(std::string_view key) { impl_->eraseKey(key); }

void SettingsStore::deleteAll() { impl_->eraseAll(); }

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> result;
    result.reserve(impl_->cache.size());
    for (const auto& [key, slot] : impl_->cache) result.push_back(slot.entry);
    return result;
}

SettingsStore::Backing SettingsStore::backing() const { return impl_->backing; }

bool SettingsStore::hasPendingWrites() const { return impl_->hasChanges(); }

void SettingsStore::commit() { impl_->commit(0, false); }

void SettingsStore::commitDurably() { impl_->commit(0, true); }

void SettingsStore::limitFileSizeForTesting(bool limited) {
    // The page limit cannot fall below the file's size, so 1 means "as it is now".
    if (impl_->db != nullptr) impl_->exec(limited ? "PRAGMA max_page_count = 1" : "PRAGMA max_page_count = 1073741823");
}

}  // namespace platform
