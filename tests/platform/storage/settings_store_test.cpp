/*
 * Checks the settings store from three sides: through its own interface, through a separate SQLite
 * connection that sees only what was committed, and through the bytes of the files in the folder.
 * Changes go into the store's memory first and are readable at once; commit(), an engine step or
 * closing the store then writes them to the database. The tests follow that path in normal use and
 * with a full disk, a database locked by another connection, missing permissions, a corrupt file
 * and a killed process. Scopes matter throughout, because a store must be destroyed before its
 * file is reopened or compared.
 */
#include "platform/storage/settings_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "tests/platform/storage/permission_bits.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that contents compare byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string fileContent(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SettingsStoreTest : public testing::Test {
protected:
    SettingsStoreTest() {
        // Together with the process id, the counter gives every test a folder that no other test,
        // here or in a parallel run, is using.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("cubehop-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_);
    }
    ~SettingsStoreTest() override {
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path file() const { return dir_ / "settings.db"; }

    // Runs SQL on the file through a separate connection, as another process would see it.
    std::string rawQuery(const std::string& sql) const {
        // The result is the first column of every row, each followed by ';'. Two rows "a" and "b"
        // give "a;b;", a NULL gives a bare ';', no rows give an empty string, and SQL that does
        // not compile gives text starting with "error: ".
        sqlite3* db = nullptr;
        std::string result;
        // Without SQLITE_OPEN_CREATE a missing file is an error, so looking at the database can
        // never bring it into being.
        if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    if (const unsigned char* text = sqlite3_column_text(statement, 0)) {
                        result += reinterpret_cast<const char*>(text);
                    }
                    result += ';';
                }
            } else {
                result = std::string("error: ") + sqlite3_errmsg(db);
            }
            // Must come before the close: sqlite3_close refuses a connection that still has
            // statements. Finalizing a null statement does nothing, so the error path can share
            // this line.
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return result;
    }

    // Names of everything in the test folder with a hash of their contents, to show that nothing changed.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string() + " " +
                            std::to_string(std::hash<std::string>{}(fileContent(e.path()))));
        // Directory order is unspecified; sorting makes two listings comparable with ==.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A store file holding a=1 and b="two", closed cleanly.
    void writeStore() const {
        // There is no commit() here. The store writes its pending changes when it is destroyed at
        // the end of the function.
        auto store = SettingsStore::open(file());
        store->setInt("a", 1);
        store->setString("b", "two");
    }

    fs::path dir_;
};

// Holds the write lock of a database file, as another process writing it would.
class WriteLockHolder {
public:
    explicit WriteLockHolder(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first
        // write and leave the file free until then. Tests check locked() first, since without the
        // lock they would prove nothing.
        locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLockHolder() { release(); sqlite3_close(db_); }
    bool locked() const { return locked_; }
    void release() {
        // Nothing was written in the transaction, so rolling back only gives up the lock. The flag
        // makes a second call, such as the one from the destructor, harmless.
        if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        locked_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

// The behaviour must not depend on whether the store is backed by a file.
void checkRoundTripAndTypes(SettingsStore& store) {
    // Expects an empty store, and reads through the fallback before anything is set.
    EXPECT_FALSE(store.hasKey("volume"));
    EXPECT_EQ(store.getInt("volume", 7), 7);
    EXPECT_EQ(store.getString("name", "nobody"), "nobody");

    store.setInt("volume", -3);
    // The two ends of the int range must come back unchanged.
    store.setInt("max", INT_MAX);
    store.setInt("min", INT_MIN);
    store.setString("name", "Ada");
    store.setString("empty", "");
    EXPECT_TRUE(store.hasKey("volume"));
    EXPECT_EQ(store.getInt("volume"), -3);
    EXPECT_EQ(store.getInt("max"), INT_MAX);
    EXPECT_EQ(store.getInt("min"), INT_MIN);
    EXPECT_EQ(store.getString("name"), "Ada");
    // An empty string is a stored value, not a missing one: the key exists and the fallback "x" is
    // not used.
    EXPECT_TRUE(store.hasKey("empty"));
    EXPECT_EQ(store.getString("empty", "x"), "");

    // Asking for the other type gives the fallback, not a conversion.
    EXPECT_EQ(store.getInt("name", 11), 11);
    EXPECT_EQ(store.getString("volume", "fb"), "fb");

    // Setting a value of the other type replaces the old one.
    store.setString("volume", "loud");
    EXPECT_EQ(store.getInt("volume", 5), 5);
    EXPECT_EQ(store.getString("volume"), "loud");
    store.setInt("volume", 9);
    EXPECT_EQ(store.getInt("volume"), 9);
    EXPECT_EQ(store.getString("volume", "fb"), "fb");

    store.deleteKey("volume");
    // Deleting a key that was never set is allowed and has no effect.
    store.deleteKey("never-set");
    EXPECT_FALSE(store.hasKey("volume"));
    EXPECT_EQ(store.getInt("volume", 1), 1);
}

TEST_F(SettingsStoreTest, InMemoryRoundTripAndTypeMismatch) {
    auto store = SettingsStore::inMemory();
    checkRoundTripAndTypes(*store);
}

TEST_F(SettingsStoreTest, FileRoundTripAndTypeMismatch) {
    auto store = SettingsStore::open(file());
    checkRoundTripAndTypes(*store);
}

TEST_F(SettingsStoreTest, ReopenedFileShowsTheValuesSortedByKey) {
    {
        LogCapture capture;
        auto store = SettingsStore::open(file());
        store->setString("b", "second");
        store->setInt("a", 1);
        store->setInt("c", 3);
        store->setInt("gone", 4);
        store->deleteKey("gone");
        // The key was set as an integer three lines earlier, so after reopening it must have the
        // type String as well as the new text.
        store->setString("c", "three");  // last write wins, with its type
        EXPECT_EQ(capture.count(LogLevel::Error), 0u);
    }
    auto store = SettingsStore::open(file());
    const auto entries = store->entries();
    // Three entries remain of the four keys used, because "gone" was deleted. They were set in the
    // order b, a, c and come back sorted.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].type, SettingsStore::Type::Int);
    EXPECT_EQ(entries[0].intValue, 1);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].type, SettingsStore::Type::String);
    EXPECT_EQ(entries[1].stringValue, "second");
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(entries[2].type, SettingsStore::Type::String);
    EXPECT_EQ(entries[2].stringValue, "three");
    EXPECT_FALSE(store->hasKey("gone"));
}

// Changes are read back at once and reach the database together at the commit, in the order they were made.
TEST_F(SettingsStoreTest, ChangesReachTheDatabaseTogetherAtTheCommit) {
    auto store = SettingsStore::open(file());
    store->setInt("coins", 250);
    store->setInt("gone", 1);
    EXPECT_EQ(store->getInt("coins"), 250);
    EXPECT_TRUE(store->hasPendingWrites());
    // The table already exists, so the count works, but both changes are still only in the store's
    // memory.
    EXPECT_EQ(rawQuery("SELECT count(*) FROM prefs"), "0;");
    store->commit();
    EXPECT_FALSE(store->hasPendingWrites());
    // Another connection sees the committed rows while the store is still open.
    EXPECT_EQ(rawQuery("SELECT key || '=' || int_value FROM prefs ORDER BY key"), "coins=250;gone=1;");
    // In write-ahead logging mode other connections can read while the store has the database
    // open, which the queries of these tests rely on.
    EXPECT_EQ(rawQuery("PRAGMA journal_mode"), "wal;");

    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> changes;
        const char* stored;
    };
    // Each case makes two or more changes within one commit, where their order decides the result.
    // In "set after delete all", the rows coins and gone from before and the new x all vanish, and
    // only the later coins=5 is stored.
    const Case cases[] = {
        {"set after delete", [](SettingsStore& s) { s.deleteKey("coins"); s.setInt("coins", 3); }, "coins=3;gone=1;"},
        {"delete after set", [](SettingsStore& s) { s.setInt("coins", 4); s.deleteKey("coins"); }, "gone=1;"},
        {"set after delete all", [](SettingsStore& s) { s.setInt("x", 1); s.deleteAll(); s.setInt("coins", 5); }, "coins=5;"},
        {"delete all after set", [](SettingsStore& s) { s.setInt("coins", 6); s.deleteAll(); }, ""},
    };
    for (const Case& c : cases) {
        // Puts the same two rows, coins=250 and gone=1, in the database before each case, so no
        // case depends on the one before it.
        store->deleteAll();
        store->setInt("coins", 250);
        store->setInt("gone", 1);
        store->commit();
        c.changes(*store);
        store->commit();
        EXPECT_EQ(rawQuery("SELECT key || '=' || int_value FROM prefs ORDER BY key"), c.stored) << c.name;
    }
}

// A full disk: each key's failure is said once, the values stay pending (and readable), and when the disk has room
// again they are saved with one line counting the failed attempts.
TEST_F(SettingsStoreTest, AFailingDiskIsSaidOncePerKeyAndTheValuesAreKept) {
    auto store = SettingsStore::open(file());
    store->setInt("small", 1);
    store->commit();
    store->limitFileSizeForTesting(true);
    LogCapture capture;
    // 20,000 characters need several database pages, so the file has to grow, which the limit set
    // above prevents.
    const std::string bulky(20000, 'x');
    for (int frame = 0; frame < 5; ++frame) {
        store->setString("NumberOfPickUps", bulky + std::to_string(frame));
        store->setInt("small", frame);
        store->commit();
    }
    // Five commits fail with two keys waiting, yet there are two errors and not ten: one for each
    // key.
    EXPECT_EQ(capture.count(LogLevel::Error), 2u);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "settings store " + file().string() +
                                                      ": could not save \"NumberOfPickUps\": database or disk is full"));
    EXPECT_TRUE(store->hasPendingWrites());
    EXPECT_EQ(store->getInt("small"), 4);
    // The small value would have fitted by itself, but it shares the commit with the bulky one and
    // so stays at the 1 saved before the limit.
    EXPECT_EQ(rawQuery("SELECT int_value FROM prefs WHERE key = 'small'"), "1;");

    store->limitFileSizeForTesting(false);
    capture.clear();
    store->commit();
    EXPECT_FALSE(store->hasPendingWrites());
    EXPECT_TRUE(capture.contains(LogLevel::Info, "settings store " + file().string() +
                                                     ": saved \"NumberOfPickUps\" after 5 failed attempts"));
    // One line for each of the two keys that had failed, and nothing else.
    EXPECT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(rawQuery("SELECT int_value FROM prefs WHERE key = 'small'"), "4;");
    // 20,000 characters plus the one digit of the last frame number, 4.
    EXPECT_EQ(rawQuery("SELECT length(text_value) FROM prefs WHERE key = 'NumberOfPickUps'"), "20001;");
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesTheStoreForGood) {
    {
        auto store = SettingsStore::open(file());
        store->setInt("x", 1);
        store->setString("y", "z");
        // Comes while both sets are still pending, so it has to drop waiting changes as well as
        // stored rows.
        store->deleteAll();
        EXPECT_TRUE(store->entries().empty());
        EXPECT_FALSE(store->hasKey("x"));
        store->setInt("after", 2);  // still usable
    }
    auto store = SettingsStore::open(file());
    // Reopening shows that x and y did not return from the file and that the set made after
    // deleteAll was saved.
    ASSERT_EQ(store->entries().size(), 1u);
    EXPECT_EQ(store->getInt("after"), 2);
}

TEST_F(SettingsStoreTest, KeysAndValuesAreDataNotSql) {
    // Would end the string and drop the table if keys or values were pasted into the SQL text
    // instead of being bound.
    const std::string nasty = "it's \"quoted\"'); DROP TABLE prefs; --";
    // The explicit length is needed: built from the literal alone, the string would stop at the
    // NUL and be just "a".
    const std::string binary("a\0b", 3);
    {
        auto store = SettingsStore::open(file());
        store->setString(nasty, nasty);
        store->setInt("'", 1);
        store->setString("", "empty key");
        store->setString("ключ ✓", "значение");
        store->setString(binary, binary);
        EXPECT_EQ(store->getString(nasty), nasty);
    }
    auto store = SettingsStore::open(file());
    EXPECT_EQ(store->getString(nasty), nasty);
    EXPECT_EQ(store->getInt("'"), 1);
    EXPECT_EQ(store->getString(""), "empty key");
    EXPECT_EQ(store->getString("ключ ✓"), "значение");
    EXPECT_EQ(store->getString(binary), binary);
    EXPECT_FALSE(store->hasKey("a"));  // the embedded NUL is part of the key
    // Five keys: the SQL text, the single quote, the empty key, the Cyrillic one and the one with
    // the NUL. None was merged with another.
    EXPECT_EQ(store->entries().size(), 5u);
}

TEST_F(SettingsStoreTest, GarbageFileIsMovedAsideAndAFreshStoreWorks) {
    // An SQLite database starts with a fixed header text, so a file full of 'G' is recognised as
    // not a database.
    const std::string garbage(3000, 'G');
    { std::ofstream(file(), std::ios::binary) << garbage; }

    LogCapture capture;
    {
        auto store = SettingsStore::open(file());
        EXPECT_GE(capture.count(LogLevel::Error), 1u);
        EXPECT_TRUE(store->entries().empty());
        store->setInt("fresh", 1);
    }
    fs::path corrupt = file();
    // += appends to the file name, giving settings.db.corrupt; /= would make it a file inside a
    // folder called settings.db.
    corrupt += ".corrupt";
    ASSERT_TRUE(fs::exists(corrupt));
    EXPECT_EQ(fileContent(corrupt), garbage);  // the bad file is kept byte for byte

    capture.clear();
    auto store = SettingsStore::open(file());
    EXPECT_EQ(store->getInt("fresh"), 1);  // the fresh store is a real file
    EXPECT_EQ(capture.count(LogLevel::Error), 0u);
}

TEST_F(SettingsStoreTest, ASecondBadFileDoesNotOverwriteTheFirstOneMovedAside) {
    // The name the store would choose first is already taken, so the new bad file has to go to the
    // next free one, settings.db.corrupt.1.
    fs::path firstAside = file();
    firstAside += ".corrupt";
    { std::ofstream(firstAside, std::ios::binary) << "older bad file"; }
    { std::ofstream(file(), std::ios::binary) << "short junk"; }

    LogCapture capture;
    auto store = SettingsStore::open(file());
    store->setInt("ok", 1);
    EXPECT_EQ(fileContent(firstAside), "older bad file");
    fs::path secondAside = file();
    secondAside += ".corrupt.1";
    EXPECT_EQ(fileContent(secondAside), "short junk");
    EXPECT_EQ(store->getInt("ok"), 1);
}

TEST_F(SettingsStoreTest, UnusableLocationFallsBackToMemory) {
    // A regular file stands where the parent folder should be. No path below it can be opened or
    // created, even by root, so the test needs no permission bits.
    const fs::path blocker = dir_ / "not-a-folder";
    { std::ofstream(blocker) << "x"; }
    LogCapture capture;
    auto store = SettingsStore::open(blocker / "settings.db");
    EXPECT_GE(capture.count(LogLevel::Error), 1u);
    store->setString("still", "works");
    EXPECT_EQ(store->getString("still"), "works");
    EXPECT_EQ(fileContent(blocker), "x");  // nothing was moved or replaced
}

TEST_F(SettingsStoreTest, UnreadableRowsAreSkippedAndTheRestLoads) {
    // The temporary store is destroyed at the end of this statement. That saves the value and
    // closes the file before the rows below are added.
    SettingsStore::open(file())->setInt("good", 5);
    // Type 9 is neither of the two types the store knows. The next row has a known type, but
    // 5000000000 is above INT_MAX, 2147483647.
    rawQuery("INSERT INTO prefs(key, type, int_value, text_value) VALUES('weird', 9, 1, NULL)");
    rawQuery("INSERT INTO prefs(key, type, int_value, text_value) VALUES('huge', 0, 5000000000, NULL)");

    LogCapture capture;
    auto store = SettingsStore::open(file());
    EXPECT_EQ(store->getInt("good"), 5);
    EXPECT_FALSE(store->hasKey("weird"));
    EXPECT_FALSE(store->hasKey("huge"));
    // One warning for each skipped row. A bad row is not an error and does not make the whole file
    // count as corrupt.
    EXPECT_EQ(capture.count(LogLevel::Warning), 2u);
    EXPECT_EQ(capture.count(LogLevel::Error), 0u);
    store->setInt("huge", 1);  // a skipped row can be overwritten
    store->commit();
    EXPECT_EQ(rawQuery("SELECT int_value FROM prefs WHERE key = 'huge'"), "1;");
}

// Only a file the database reports as corrupt or not a database is moved aside; a file that
// cannot be opened for another reason stays where it is, with everything beside it.
TEST_F(SettingsStoreTest, AFileThatCannotBeOpenedIsLeftWhereItIs) {
    writeStore();
    fs::permissions(file(), fs::perms::none);
    const std::vector<std::string> before = listing();

    // Root ignores permission bits, so without this the open would succeed when the tests run as
    // root.
    storage_testing::PermissionBitsBind bits;
    if (!bits.ok()) GTEST_SKIP() << "permission bits cannot be made to bind here";
    LogCapture capture;
    {
        auto store = SettingsStore::open(file());
        EXPECT_EQ(store->backing(), SettingsStore::Backing::Memory);
        EXPECT_FALSE(store->savesToDisk());
        // The session goes on with a store in memory, which takes changes although none of them
        // will be saved.
        store->setInt("a", 5);
        EXPECT_EQ(store->getInt("a"), 5);
    }
    EXPECT_GE(capture.count(LogLevel::Error), 1u);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(listing(), before);
}

// A store that can be read but not written runs on the values it read, says once that nothing
// will be saved, and changes nothing on disk.
TEST_F(SettingsStoreTest, AReadOnlyStoreRunsOnTheValuesItRead) {
    struct Case {
        const char* what;
        bool folderReadOnly;
    };
    for (const Case c : {Case{"read-only file", false}, Case{"read-only folder", true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeStore();
        // The file is read-only in both cases; the second also closes the folder, where SQLite
        // would create its -wal and -shm files.
        fs::permissions(file(), fs::perms::owner_read);
        // The execute bit stays set because files inside a folder cannot be reached without it.
        if (c.folderReadOnly) fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        const std::vector<std::string> before = listing();
        {
            storage_testing::PermissionBitsBind bits;
            if (!bits.ok()) GTEST_SKIP() << "permission bits cannot be made to bind here";
            LogCapture capture;
            auto store = SettingsStore::open(file());
            EXPECT_EQ(store->backing(), SettingsStore::Backing::ReadOnlyFile);
            EXPECT_FALSE(store->savesToDisk());
            EXPECT_EQ(store->getInt("a"), 1);
            EXPECT_EQ(store->getString("b"), "two");
            store->setInt("a", 2);
            store->deleteKey("b");
            EXPECT_EQ(store->getInt("a"), 2);
            EXPECT_FALSE(store->hasKey("b"));
            // Opening, one set and one delete together give a single warning; the later changes do
            // not repeat it.
            EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
            EXPECT_EQ(capture.count(LogLevel::Error), 0u);
        }
        fs::permissions(dir_, fs::perms::owner_all);
        // Compared after the store is closed, so this also catches side files left behind or a
        // write made while closing.
        EXPECT_EQ(listing(), before);
        fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
        // Opened again with write permission, the store still has 1: the 2 set above lived only in
        // that session.
        EXPECT_EQ(SettingsStore::open(file())->getInt("a"), 1);
    }
}

TEST_F(SettingsStoreTest, OpenForReadingNeverCreatesMovesOrChangesAFile) {
    struct Case {
        const char* what;
        std::optional<std::string> content;  // nullopt: the store file is missing
        bool opens;
    };
    writeStore();
    // The store was closed cleanly, so the main file holds all its data and these bytes alone are
    // enough to recreate it.
    const std::string good = fileContent(file());
    const Case cases[] = {
        {"a store", good, true},
        {"missing", std::nullopt, false},
        {"garbage", std::string(3000, 'G'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before the listing is taken. For nullopt the folder stays empty.
        if (c.content) std::ofstream(file(), std::ios::binary) << *c.content;
        const std::vector<std::string> before = listing();
        std::string error;
        {
            auto store = SettingsStore::openForReading(file(), error);
            EXPECT_EQ(store != nullptr, c.opens) << error;
            // The error text and the pointer go together: a store comes with an empty text, and a
            // null pointer with a reason.
            EXPECT_EQ(error.empty(), c.opens) << error;
            if (store) {
                EXPECT_EQ(store->backing(), SettingsStore::Backing::ReadOnlyFile);
                EXPECT_EQ(store->getInt("a"), 1);
                EXPECT_EQ(store->getString("b"), "two");
            }
        }
        // The missing file must still be missing, the garbage must not have been renamed, and
        // reading the good store must leave no side file.
        EXPECT_EQ(listing(), before);
    }
}

// While another program holds the write lock, sets are kept and written later, in order; the
// session sees its own values at once, and one warning tells of the wait.
TEST_F(SettingsStoreTest, SetsWhileTheDatabaseIsBusyAreWrittenLaterInOrder) {
    auto store = SettingsStore::open(file());
    store->setInt("games played", 6);
    store->setString("gone", "x");
    store->commit();

    // Taken after the commit, so the starting values are in the database and only the changes
    // below meet the lock.
    WriteLockHolder other(file());
    ASSERT_TRUE(other.locked());
    LogCapture capture;
    store->setInt("games played", 7);
    store->setInt("x", 1);
    store->deleteKey("gone");
    // Set a second time while waiting: the database must end up with 2, the later value, and not
    // the 1.
    store->setInt("x", 2);
    store->commit();
    store->commit();  // still busy: nothing changes, nothing more is said
    EXPECT_TRUE(store->hasPendingWrites());
    EXPECT_EQ(store->getInt("games played"), 7);
    EXPECT_EQ(store->getInt("x"), 2);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
    EXPECT_EQ(capture.count(LogLevel::Error), 0u);
    // The lock stops writers but not readers, so the other connection still sees the last
    // committed value.
    EXPECT_EQ(rawQuery("SELECT int_value FROM prefs WHERE key = 'games played'"), "6;");

    other.release();
    store->commit();
    EXPECT_FALSE(store->hasPendingWrites());
    // "gone" is missing because its waiting delete was carried out too. coalesce shows whichever
    // of the two value columns is filled.
    EXPECT_EQ(rawQuery("SELECT key || '=' || coalesce(int_value, text_value) FROM prefs ORDER BY key"),
              "games played=7;x=2;");

    // Kept changes that no later frame wrote are written when the store closes.
    WriteLockHolder again(file());
    ASSERT_TRUE(again.locked());
    // No commit follows, so this change is still pending when the lock is released, and only
    // closing the store can write it.
    store->setInt("games played", 8);
    again.release();
    store.reset();
    EXPECT_EQ(rawQuery("SELECT int_value FROM prefs WHERE key = 'games played'"), "8;");
    EXPECT_EQ(capture.count(LogLevel::Error), 0u);
}

// A killed run loses at most its last frame's changes. Each frame sets "frame" and "twice" (2 × frame); the run is
// killed at some moment and the store holds one whole frame, never one older than the last frame it finished.
TEST_F(SettingsStoreTest, AKilledRunKeepsEveryFinishedFrame) {
    for (int round = 0; round < 4; ++round) {
        int finished[2];
        // The child reports each finished frame through this pipe, which tells the parent which
        // frames must have survived.
        ASSERT_EQ(::pipe(finished), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(finished[0]);
            // Created after the fork, so the folder lock and the database connection belong to the
            // child alone and end with it.
            Engine engine(EngineConfig{dir_});
            for (int frame = 1;; ++frame) {
                engine.prefs().setInt("frame", frame);
                engine.prefs().setInt("twice", 2 * frame);
                engine.step(1 / 60.f);
                // Sent only after step() has returned, so a number in the pipe means that frame
                // was already committed. _exit ends the child without running the test program's
                // own cleanup a second time.
                if (::write(finished[1], &frame, sizeof frame) != sizeof frame) ::_exit(1);
            }
        }
        ::close(finished[1]);
        int last = 0;
        // Kills after 40, 93, 146 and 199 reported frames, so the four rounds stop the run at
        // different points.
        for (int reads = 0; reads < 40 + 53 * round; ++reads) {
            int frame = 0;
            if (::read(finished[0], &frame, sizeof frame) == sizeof frame) last = frame;
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(finished[0]);
        auto store = SettingsStore::open(dir_ / "settings.sqlite3");
        // Not an equality: the child keeps running between the last read and the kill, so the
        // store may be ahead of the last reported frame but never behind it.
        EXPECT_GE(store->getInt("frame"), last) << "round " << round;
        // Both keys are set in the same frame. A frame written only in part would leave "twice"
        // out of step, for example frame 41 with twice 80.
        EXPECT_EQ(store->getInt("twice"), 2 * store->getInt("frame")) << "round " << round;
    }
}

TEST_F(SettingsStoreTest, TheEngineWritesKeptSettingsAfterAFrame) {
    Engine engine(EngineConfig{dir_});
    const fs::path stored = dir_ / "settings.sqlite3";
    // Comes after the engine, which creates the database file; this connection opens an existing
    // file only.
    WriteLockHolder other(stored);
    ASSERT_TRUE(other.locked());
    LogCapture capture;
    engine.prefs().setInt("games played", 7);
    // The step tries to save at the end of the frame, meets the lock and keeps the change.
    engine.step(1 / 60.f);
    EXPECT_TRUE(engine.prefs().hasPendingWrites());

    other.release();
    // No new change is made here, so the step has to retry what an earlier frame left waiting.
    engine.step(1 / 60.f);
    EXPECT_FALSE(engine.prefs().hasPendingWrites());
    std::string error;
    // Read through a second store while the engine is still alive, so the value comes from the
    // file and not from a write at shutdown.
    EXPECT_EQ(SettingsStore::openForReading(stored, error)->getInt("games played"), 7) << error;
}

}  // namespace
}  // namespace platform
