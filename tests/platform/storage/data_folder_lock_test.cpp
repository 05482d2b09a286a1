// One owner per data folder: engines of one process share it, a folder another process holds is read-only, and
// the owner sweeps the leftovers of atomic writes.
#include "platform/storage/data_folder_lock.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/storage/settings_store.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and removes it afterwards. Engines made on dir_ are
// locals of the test body, so they are gone before the folder is deleted.
class DataFolderLockTest : public testing::Test {
protected:
    DataFolderLockTest() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the tests of one process apart.
        dir_ = fs::temp_directory_path() / ("cubehop-lock-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_);
    }
    ~DataFolderLockTest() override {
        // The wait is set by a free function and not per engine, so the 30 s one test asks for
        // would otherwise still hold for the tests after it.
        setDataFolderWait(0);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // What the folder holds besides the settings store.
    std::set<std::string> names() const {
        std::set<std::string> all;
        // rfind with position 0 is a prefix test, so settings.sqlite3-wal and settings.sqlite3-shm
        // are left out along with the database itself.
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("settings.sqlite3", 0) != 0) all.insert(e.path().filename().string());
        return all;
    }
    fs::path dir_;
};

// Holds the folder's lock as another process would: flock on a descriptor of its own.
class OtherOwner {
public:
    // An flock lock belongs to the open file description, so a second open() conflicts with an
    // engine's lock even inside this one process. LOCK_NB makes a taken lock fail at once instead
    // of blocking the test.
    explicit OtherOwner(const fs::path& folder)
        : fd_(::open((folder / "cubehop.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
        if (locked_) {
            // The engine's messages quote this number as the owning process. The file is not
            // truncated first, so the newline marks where the number ends if longer text was
            // there.
            const ssize_t n = ::write(fd_, "4242\n", 5);
            (void)n;
        }
    }
    ~OtherOwner() { release(); }
    bool locked() const { return locked_; }
    void release() {
        // Closing the only descriptor drops the lock. Setting fd_ to -1 lets the destructor run
        // after an explicit release without closing a descriptor number twice.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool locked_ = false;
};

TEST_F(DataFolderLockTest, EnginesOfOneProcessShareTheFolder) {
    Engine first(EngineConfig{dir_});
    LogCapture log;
    {
        Engine second(EngineConfig{dir_});
        EXPECT_TRUE(second.prefs().savesToDisk());
        second.prefs().setInt("both", 2);
    }
    // Asked again after the second engine is gone: its shutdown must not take the folder away from
    // the engine that is still running.
    EXPECT_TRUE(first.prefs().savesToDisk());
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);
}

TEST_F(DataFolderLockTest, AFolderAnotherProcessOwnsIsReadOnly) {
    {
        Engine owner(EngineConfig{dir_});
        owner.prefs().setInt("coins", 100);
    }
    // Written while nobody holds the folder, between the end of the first engine and the start of
    // the other owner, so this text really reaches the disk.
    ASSERT_TRUE(writeFileAtomic(dir_ / "Achievements.txt", "old\n"));
    OtherOwner other(dir_);
    ASSERT_TRUE(other.locked());
    {
        LogCapture log;
        Engine engine(EngineConfig{dir_});
        EXPECT_TRUE(log.contains(LogLevel::Warning,
                                 "data folder " + dir_.string() +
                                     " is in use by game process 4242; this run is read-only: nothing it does is saved "
                                     "(--wait-for-data-dir SECONDS waits for it)"));
        EXPECT_EQ(log.records().size(), 1u);
        EXPECT_EQ(engine.prefs().getInt("coins"), 100) << "what is there is read";
        engine.prefs().setInt("coins", 1300);
        EXPECT_EQ(engine.prefs().getInt("coins"), 1300) << "changes last for the session";
        // Both calls report success although the folder is read-only, so callers need no special
        // case. That neither touched the disk shows below, where the file still reads "old".
        EXPECT_TRUE(writeFileAtomic(dir_ / "Achievements.txt", "new\n"));
        EXPECT_TRUE(deleteFile(dir_ / "Achievements.txt"));
        engine.step(1 / 60.f);
    }
    other.release();
    Engine after(EngineConfig{dir_});
    // The 1300 lived only in the memory of the read-only run; the disk still has the 100 saved by
    // the first owner.
    EXPECT_EQ(after.prefs().getInt("coins"), 100);
    EXPECT_EQ(readTextFile(dir_ / "Achievements.txt"), "old\n");
    EXPECT_TRUE(writeFileAtomic(dir_ / "Achievements.txt", "mine\n")) << "the owner writes again";
    EXPECT_EQ(readTextFile(dir_ / "Achievements.txt"), "mine\n");
}

TEST_F(DataFolderLockTest, TheWaitEndsWhenTheOtherProcessLetsGo) {
    auto other = std::make_unique<OtherOwner>(dir_);
    ASSERT_TRUE(other->locked());
    setDataFolderWait(30);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->release();
    });
    LogCapture log;
    // The constructor does the waiting: it returns once the releaser thread has let go after about
    // 300 ms, far inside the 30 s limit.
    Engine engine(EngineConfig{dir_});
    releaser.join();
    EXPECT_TRUE(engine.prefs().savesToDisk());
    EXPECT_TRUE(log.contains(LogLevel::Info,
                             "data folder " + dir_.string() + " is in use by game process 4242; waiting up to 30 s for it"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "data folder " + dir_.string() + " is free; this run owns it"));
}

// Only the project's own temporary names are swept, only regular files, and only by the owner.
TEST_F(DataFolderLockTest, TheOwnerSweepsLeftoverTemporaryFilesAndNothingElse) {
    // Two shapes count as leftovers: a name ending in ".tmp", and a name followed by ".tmp-", a
    // number, "-" and another number.
    const std::set<std::string> swept = {"Achievements.txt.tmp", "modelsInfo.dat.tmp-1234-7", "settings.tmp"};
    // Near misses: no name before the suffix, the suffix in the middle, no number, one number
    // instead of two, and letters where the first number belongs.
    const std::set<std::string> kept = {".tmp", "notes.tmp.txt", "a.tmp-", "a.tmp-12", "a.tmp-x-1", "a.tmpx", "keep.dat"};
    for (const auto& set : {swept, kept})
        for (const std::string& name : set) ASSERT_TRUE(writeFileAtomic(dir_ / name, "x"));
    fs::create_directories(dir_ / "folder.tmp");
    // The link points to a regular file that is kept, so a check that followed links would take
    // link.tmp for a regular file and sweep it.
    fs::create_symlink(dir_ / "notes.tmp.txt", dir_ / "link.tmp");
    std::set<std::string> expected = kept;
    expected.insert({"folder.tmp", "link.tmp", "cubehop.lock"});
    {
        OtherOwner other(dir_);
        Engine readOnly(EngineConfig{dir_});
        std::set<std::string> all = expected;
        all.insert(swept.begin(), swept.end());
        EXPECT_EQ(names(), all) << "a run that does not own the folder sweeps nothing";
    }
    LogCapture log;
    Engine owner(EngineConfig{dir_});
    EXPECT_EQ(names(), expected);
    EXPECT_TRUE(log.contains(LogLevel::Info, "data folder " + dir_.string() + ": removed 3 leftover temporary files"));
}

}  // namespace
}  // namespace platform
