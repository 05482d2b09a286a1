// The checkout's scripts run as a user runs them, in a sandbox where the installer, apt,
// cmake and the game are stand-ins that say how they were called.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/data_files.hpp"
#include "scenes/kit_scene.hpp"

namespace {

namespace fs = std::filesystem;

fs::path sourceDir() { return scenes::defaultKitConfigFile().parent_path().parent_path(); }

class ScriptsTest : public testing::Test {
protected:
    ScriptsTest() : dir_(fs::temp_directory_path() / ("cubehop-scripts-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
    }
    ~ScriptsTest() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Writes an executable script under the sandbox.
    void script(const std::string& name, const std::string& body) {
        const fs::path file = dir_ / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), 0755);
    }
    void copyScript(const std::string& from, const std::string& to) {
        fs::create_directories((dir_ / to).parent_path());
        fs::copy_file(sourceDir() / from, dir_ / to, fs::copy_options::overwrite_existing);
    }
    // Runs a shell command with the stand-ins first on PATH; exit code and output.
    std::pair<int, std::string> sh(const std::string& command) {
        const std::string full = "export PATH=" + (dir_ / "bin").string() + ":$PATH; " + command + " 2>&1";
        std::string out;
        FILE* p = ::popen(full.c_str(), "r");
        if (!p) return {-1, out};
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        const int status = ::pclose(p);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }
    fs::path dir_;
};

// ./run builds and starts the game from where the caller stands, so relative paths in the
// arguments (--out ./d, --data-dir ./d) mean what the caller typed.
TEST_F(ScriptsTest, RunKeepsTheCallersWorkingFolder) {
    copyScript("run", "checkout/run");
    script("checkout/scripts/install-deps", "exit 0");
    script("bin/cmake", "exit 0");
    script("checkout/build/release/game", "echo \"cwd $(pwd)\"; echo \"args $*\"");
    fs::create_directories(dir_ / "caller");
    const auto [code, out] = sh("cd " + (dir_ / "caller").string() + " && bash ../checkout/run runner balance --out ./d");
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("cwd " + (dir_ / "caller").string() + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("args runner balance --out ./d\n"), std::string::npos) << out;
}

// A missing package is installed even while another apt run holds the lock for a while:
// the installer asks apt to wait for it.
TEST_F(ScriptsTest, InstallDepsWaitsForAptsLock) {
    copyScript("scripts/install-deps", "scripts/install-deps");
    script("bin/dpkg-query", "exit 1");  // nothing is installed
    script("bin/sudo", "exec \"$@\"");
    // apt that finds the lock held and waits for it only when told to wait a minute or more.
    script("bin/apt-get",
           "echo \"apt-get $*\" >> " + (dir_ / "apt.log").string() +
               "\nwait=0\nfor a; do case \"$a\" in DPkg::Lock::Timeout=*) wait=${a#*=};; esac; done\n"
               "[ \"$wait\" -ge 60 ] && exit 0\n"
               "echo 'E: Could not get lock /var/lib/dpkg/lock-frontend' >&2; exit 100");
    const auto [code, out] = sh("bash " + (dir_ / "scripts/install-deps").string());
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(platform::readTextFile(dir_ / "apt.log").find(" install -y "), std::string::npos);
}

}  // namespace
