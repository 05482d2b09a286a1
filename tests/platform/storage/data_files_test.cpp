/*
 * Checks whole-file writes and reads, deletion and the choice of the data folder against a real
 * file system. A write goes to a temporary file beside the target and is then renamed over it; the
 * tests stop it before the rename, run several at once and list the folder to see what remains.
 * The write interrupt, environment variables, working folder and folder permissions outlast a
 * single call, so they are put back before the next test can meet them. Expected failures are
 * checked through captured log lines.
 */
#include "platform/storage/data_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "tests/platform/storage/permission_bits.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

class DataFilesTest : public testing::Test {
protected:
    DataFilesTest() {
        // Shared by all the fixtures in this process; together with the process id it gives each
        // test its own folder.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("cubehop-datafiles-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_);
    }
    ~DataFilesTest() override {
        // The switch is not part of the fixture. A test that leaves early on a failed ASSERT would
        // otherwise make writes fail in the tests after it.
        setAtomicWriteInterruptForTesting(false);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Names of everything in the test folder.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // A directory iterator promises no order, so the names are sorted to be comparable with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(DataFilesTest, WriteThenReadRoundTripsAnyBytes) {
    const fs::path file = dir_ / "save.bin";
    // The length is given because the text starts with a zero byte; built from the pointer alone,
    // the string would be empty.
    const std::string bytes("\0\x01\xff text\r\n\0", 11);
    ASSERT_TRUE(writeFileAtomic(file, bytes));
    EXPECT_EQ(readFileBytes(file), bytes);
    EXPECT_TRUE(fileExists(file));

    ASSERT_TRUE(writeFileAtomic(file, "shorter"));  // replacing a longer file leaves no tail
    EXPECT_EQ(readTextFile(file), "shorter");
    ASSERT_TRUE(writeFileAtomic(file, ""));
    // An empty file gives an empty string, while nullopt is kept for a file that cannot be read.
    EXPECT_EQ(readFileBytes(file), std::string());

    const std::string big(300'000, 'q');  // more than one read buffer
    ASSERT_TRUE(writeFileAtomic(file, big));
    EXPECT_EQ(readFileBytes(file), big);
    EXPECT_EQ(listing(), std::vector<std::string>{"save.bin"});  // no temporary files left over
}

TEST_F(DataFilesTest, AWriteInterruptedBeforeTheRenameLeavesTheOldFile) {
    const fs::path file = dir_ / "progress.json";
    ASSERT_TRUE(writeFileAtomic(file, "{\"level\":3}"));

    // From here until it is switched off, writeFileAtomic stops after filling the temporary file,
    // skips the rename and returns false.
    setAtomicWriteInterruptForTesting(true);
    {
        LogCapture capture;
        EXPECT_FALSE(writeFileAtomic(file, "{\"level\":4,\"coins\":1000}"));
    }
    EXPECT_EQ(readTextFile(file), "{\"level\":3}");  // old content intact, not truncated

    // The new content sat complete in a temporary file beside the target, as a crash would leave it.
    std::optional<std::string> leftover;
    // If there is no second file, leftover stays nullopt and the comparison below fails.
    for (const auto& e : fs::directory_iterator(dir_)) {
        if (e.path() != file) leftover = readTextFile(e.path());
    }
    EXPECT_EQ(leftover, "{\"level\":4,\"coins\":1000}");

    setAtomicWriteInterruptForTesting(false);
    // The temporary file left by the interrupted write does not get in the way of the next one.
    ASSERT_TRUE(writeFileAtomic(file, "{\"level\":5}"));
    EXPECT_EQ(readTextFile(file), "{\"level\":5}");
}

TEST_F(DataFilesTest, InterruptedWritesLeaveAtMostOneTemporaryFilePerTarget) {
    const fs::path file = dir_ / "modelsInfo.dat";
    ASSERT_TRUE(writeFileAtomic(file, "kept"));
    setAtomicWriteInterruptForTesting(true);
    {
        LogCapture capture;
        // Five interrupted writes reuse one temporary name, so the folder does not fill up however
        // often the game is killed while saving.
        for (int kill = 0; kill < 5; ++kill) EXPECT_FALSE(writeFileAtomic(file, "killed " + std::to_string(kill)));
        EXPECT_FALSE(writeFileAtomic(dir_ / "other.txt", "killed"));
    }
    EXPECT_EQ(listing().size(), 3u) << "the target, its one temporary file and the other target's";
    EXPECT_EQ(readTextFile(file), "kept");

    setAtomicWriteInterruptForTesting(false);
    ASSERT_TRUE(writeFileAtomic(file, "new"));
    ASSERT_TRUE(writeFileAtomic(dir_ / "other.txt", "new"));
    // Each successful write renames its temporary file onto the target, which clears the leftovers
    // as well.
    EXPECT_EQ(listing(), (std::vector<std::string>{"modelsInfo.dat", "other.txt"}));
    EXPECT_EQ(readTextFile(file), "new");
}

// Writers of the same file share its one temporary file; the lock on it keeps every write whole.
TEST_F(DataFilesTest, ConcurrentWritersOfOneFileNeverMixTheirContent) {
    const fs::path file = dir_ / "shared.dat";
    // Each writer repeats a single letter of its own, so a file holding two different letters
    // proves that writes were mixed.
    constexpr int kWriters = 4, kWrites = 15;
    constexpr std::size_t kSize = 64 * 1024;
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // The writer's number is captured by value because the loop changes it while threads run.
        // The rest is captured by reference and outlives them, as they are joined below.
        writers.emplace_back([&, w] {
            for (int i = 0; i < kWrites; ++i)
                if (!writeFileAtomic(file, std::string(kSize, static_cast<char>('a' + w)))) ++failures;
        });
    }
    int torn = 0;
    for (int look = 0; look < 200; ++look) {
        const std::string seen = readTextFile(file);
        // Empty text means that no writer has finished yet. Otherwise the file must have the full
        // 65536 bytes, all equal to the first.
        if (!seen.empty() && (seen.size() != kSize || seen.find_first_not_of(seen[0]) != std::string::npos)) ++torn;
    }
    // Joining first makes sure that the failure count is final and that the last write is
    // complete.
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0);
    const std::string last = readTextFile(file);
    EXPECT_EQ(last.size(), kSize);
    EXPECT_EQ(last.find_first_not_of(last[0]), std::string::npos);
    EXPECT_EQ(listing(), std::vector<std::string>{"shared.dat"});
}

TEST_F(DataFilesTest, MissingAndUnreadableFiles) {
    const fs::path missing = dir_ / "missing.txt";
    EXPECT_EQ(readTextFile(missing), "");
    // Tells a missing file from an empty one, which readTextFile cannot do as it returns "" for
    // both.
    EXPECT_EQ(readFileBytes(missing), std::nullopt);
    EXPECT_FALSE(fileExists(missing));
    EXPECT_EQ(readFileBytes(dir_ / "no-folder" / "x"), std::nullopt);

    LogCapture capture;  // a folder is not a readable file
    EXPECT_EQ(readFileBytes(dir_), std::nullopt);
    EXPECT_EQ(readTextFile(dir_), "");
    EXPECT_FALSE(fileExists(dir_));
}

TEST_F(DataFilesTest, ReadsAreBoundedBeforeAnythingIsAllocated) {
    const fs::path file = dir_ / "data.bin";
    ASSERT_TRUE(writeFileAtomic(file, std::string(100, 'x')));
    // The limit is inclusive: 100 bytes pass a limit of 100, and a limit of 99 refuses the file
    // instead of returning its first 99 bytes.
    EXPECT_EQ(readFileBytes(file, 100), std::string(100, 'x'));
    {
        LogCapture capture;
        EXPECT_EQ(readFileBytes(file, 99), std::nullopt);
        EXPECT_TRUE(capture.contains(LogLevel::Warning, "cannot read " + file.string() + " (larger than 99 bytes)"));
    }

    // A sparse file far larger than memory is refused by its size, not read or reserved.
    const fs::path huge = dir_ / "huge.bin";
    { std::ofstream(huge) << "x"; }
    // Sets the length to 2^40 bytes, 1 TiB, without writing them; on a file system with sparse
    // files this takes almost no disk space.
    fs::resize_file(huge, std::uintmax_t{1} << 40);
    LogCapture capture;
    EXPECT_EQ(readFileBytes(huge), std::nullopt);
    EXPECT_EQ(readTextFile(huge), "");
    // One warning for each of the two refused reads, both made with the default limit.
    EXPECT_EQ(capture.count(LogLevel::Warning), 2u);
}

TEST_F(DataFilesTest, WriteIntoAMissingFolderFailsWithALogLine) {
    LogCapture capture;
    // Writing never creates the parent folder, so a wrong path shows up as an error, not as a
    // stray folder.
    EXPECT_FALSE(writeFileAtomic(dir_ / "no-such-folder" / "f.txt", "x"));
    EXPECT_EQ(capture.count(LogLevel::Error), 1u);
    EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

TEST_F(DataFilesTest, DeleteFile) {
    const fs::path file = dir_ / "old.txt";
    ASSERT_TRUE(writeFileAtomic(file, "bye"));
    EXPECT_TRUE(deleteFile(file));
    EXPECT_FALSE(fileExists(file));
    EXPECT_TRUE(deleteFile(file));  // already gone counts as done

    // Left empty on purpose: the standard remove() would delete an empty folder, so deleteFile has
    // to refuse it itself.
    fs::create_directories(dir_ / "folder");
    LogCapture capture;
    EXPECT_FALSE(deleteFile(dir_ / "folder"));  // folders are never removed
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_EQ(capture.count(LogLevel::Error), 1u);
}

// Sets or clears environment variables for one test and restores them afterwards.
class ScopedEnv {
public:
    void set(const char* name, const char* value) {
        // Only the first change of a name saves the old value. Saving again on a second change
        // would record the test's own value as the original.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copied into a string, since the pointer from getenv may no longer be valid once the
            // variable is changed.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // Null removes the variable, whereas "" sets it to empty; the cases below need both.
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    // Value before the first change; nullopt means that the variable did not exist and is to be
    // removed again.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(DataFilesTest, DataFolderResolutionOrder) {
    // These strings must outlive the table, whose rows keep plain pointers into them.
    const std::string own = (dir_ / "own").string();
    const std::string xdg = (dir_ / "xdg").string();
    const std::string home = (dir_ / "home").string();
    const fs::path explicitPath = dir_ / "explicit" / "nested";
    struct Case {
        const char* name;
        std::optional<fs::path> explicitPath;
        const char* own;
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // The rows drop one source after another from the top of the order. An explicit path and the
    // game's own variable are used as they stand, while the shared locations get a "cubehop"
    // folder inside.
    const Case cases[] = {
        {"explicit wins", explicitPath, own.c_str(), xdg.c_str(), home.c_str(), explicitPath},
        {"own variable", std::nullopt, own.c_str(), xdg.c_str(), home.c_str(), dir_ / "own"},
        {"xdg", std::nullopt, nullptr, xdg.c_str(), home.c_str(), dir_ / "xdg" / "cubehop"},
        {"empty own counts as unset", std::nullopt, "", xdg.c_str(), home.c_str(), dir_ / "xdg" / "cubehop"},
        {"home", std::nullopt, nullptr, nullptr, home.c_str(), dir_ / "home" / ".local" / "share" / "cubehop"},
        {"relative xdg ignored", std::nullopt, nullptr, "relative/xdg", home.c_str(),
         dir_ / "home" / ".local" / "share" / "cubehop"},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so the environment is restored before the next one starts.
        ScopedEnv env;
        env.set("CUBEHOP_DATA_DIR", c.own);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        LogCapture capture;
        EXPECT_EQ(resolveDataFolder(c.explicitPath), c.expected) << c.name;
        // Resolving also creates the folder with any missing parents, as with "explicit/nested".
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
        EXPECT_EQ(capture.count(LogLevel::Error), 0u) << c.name;
    }
}

// The game falls back to a folder in the working folder with one warning naming both; when even
// that cannot be made it runs without a data folder (one error).
TEST_F(DataFilesTest, UnusableDataFolderFallsBackWithOneWarning) {
    // An ordinary file where a folder is wanted: it cannot serve as the data folder, nor can one
    // be made beneath it.
    const fs::path blocker = dir_ / "file";
    ASSERT_TRUE(writeFileAtomic(blocker, "x"));
    fs::create_directories(dir_ / "locked");
    struct Case {
        const char* name;
        std::optional<fs::path> explicitPath;  // nullopt: HOME is unset (nothing else is set either)
        // Marks the row that works only if permission bits are obeyed; root, for one, may write
        // regardless of them.
        bool needsPermissions;
        std::string shownFolder;
    };
    const Case cases[] = {
        {"a file", blocker, false, blocker.string()},
        {"under a file", blocker / "data", false, (blocker / "data").string()},
        {"read-only parent", dir_ / "locked" / "data", true, (dir_ / "locked" / "data").string()},
        {"no HOME", std::nullopt, false, "(none named)"},
    };
    const fs::path previous = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the fallback made by the row before, so finding it later proves that this row
        // created it.
        fs::remove_all(dir_ / "cubehop-data");
        // Without the write bit no entry can be created inside, although the folder can still be
        // listed and entered.
        fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        ScopedEnv env;
        // Clears what the machine running the tests may have set, which could otherwise supply a
        // usable folder.
        for (const char* name : {"CUBEHOP_DATA_DIR", "XDG_DATA_HOME", "HOME"}) env.set(name, nullptr);
        storage_testing::PermissionBitsBind bits;
        if (c.needsPermissions && !bits.ok()) continue;
        fs::current_path(dir_);  // the fallback is relative to the working folder
        LogCapture capture;
        const fs::path chosen = resolveDataFolder(c.explicitPath);
        // Goes back before any check, so that a failed ASSERT cannot leave the process inside a
        // folder the fixture is about to delete.
        fs::current_path(previous);
        EXPECT_EQ(chosen, fs::path("./cubehop-data"));
        EXPECT_TRUE(fs::is_directory(dir_ / "cubehop-data"));
        ASSERT_EQ(capture.records().size(), 1u);
        const LogRecord& line = capture.records()[0];
        EXPECT_EQ(line.level, LogLevel::Warning);
        // The reason in brackets is not compared; only the text before and after it is fixed.
        const std::string start = "data folder " + c.shownFolder + " cannot be used (";
        const std::string end = "); using ./cubehop-data instead";
        EXPECT_EQ(line.text.rfind(start, 0), 0u) << line.text;
        EXPECT_TRUE(line.text.size() > end.size() && line.text.ends_with(end)) << line.text;
        EXPECT_FALSE(fs::exists(dir_ / "locked" / "data"));
        EXPECT_EQ(readTextFile(blocker), "x");
    }
    fs::permissions(dir_ / "locked", fs::perms::owner_all);

    // Neither the folder nor the fallback can be made: no data folder at all.
    fs::remove_all(dir_ / "cubehop-data");
    // Now the fallback cannot be created either, as it would go into this folder.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    {
        storage_testing::PermissionBitsBind bits;
        if (bits.ok()) {
            fs::current_path(dir_);
            LogCapture capture;
            const fs::path chosen = resolveDataFolder(blocker);
            fs::current_path(previous);
            EXPECT_EQ(chosen, fs::path());
            EXPECT_EQ(capture.count(LogLevel::Error), 1u);
            // The error is the only line: no warning announces a fallback that could not be made.
            EXPECT_EQ(capture.records().size(), 1u);
        }
    }
    // Without the write bit the fixture could not delete what the folder contains.
    fs::permissions(dir_, fs::perms::owner_all);
}

TEST_F(DataFilesTest, NamedDataFolderCreatesNothing) {
    ScopedEnv env;
    env.set("CUBEHOP_DATA_DIR", nullptr);
    env.set("XDG_DATA_HOME", nullptr);
    env.set("HOME", (dir_ / "home").c_str());
    EXPECT_EQ(namedDataFolder(std::nullopt), dir_ / "home" / ".local" / "share" / "cubehop");
    EXPECT_EQ(namedDataFolder(dir_ / "x"), dir_ / "x");
    env.set("HOME", "");
    // An empty HOME counts as unset, and with nothing else named the result is an empty path.
    EXPECT_EQ(namedDataFolder(std::nullopt), fs::path());
    // Naming only works out the path, so even the "home" and "x" folders named above do not
    // appear.
    EXPECT_EQ(listing(), std::vector<std::string>{});
}

}  // namespace
}  // namespace platform
