#pragma once
// A program run as a child process, optionally on chosen CPUs, stopped by a signal.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(SIGKILL, std::chrono::seconds(5)); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `arguments`; its output goes to `outputFile` (or nowhere).
    // With `cpus`, it runs on those CPUs only.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<int>& cpus = {}, const std::string& outputFile = "/dev/null") {
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            if (!cpus.empty()) {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (int c : cpus) CPU_SET(c, &set);
                sched_setaffinity(0, sizeof set, &set);
            }
            const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        return true;
    }

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Sends `signal` and waits up to `wait` for the child to end: its exit status (-1 when
    // it ended by a signal), or nothing when it is still running (it is then killed).
    std::optional<int> stop(int signal, std::chrono::milliseconds wait) {
        if (pid_ <= 0) return std::nullopt;
        ::kill(pid_, signal);
        const auto until = std::chrono::steady_clock::now() + wait;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

}  // namespace testsupport
