#pragma once
// Files written off the main thread, one after another on the writer's own thread, so that a
// frame never waits for encoding or the disk. A write of a file that is still waiting its
// turn is replaced by a newer one for the same file (the newest content wins, whole); one
// already under way finishes first. Readers of such files call waitForBackgroundWrite().
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class BackgroundWriter {
public:
    BackgroundWriter() = default;
    // Finishes every queued write, then stops the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues `write`, which writes `file` (whole and atomically) on the writer's thread.
    void submit(const std::filesystem::path& file, std::function<void()> write);
    // Blocks until every queued write has finished.
    void waitAll();

private:
    struct Job {
        std::string key;
        std::function<void()> write;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // started by the first write
};

// Blocks until no background writer has `file` queued or under way.
void waitForBackgroundWrite(const std::filesystem::path& file);

}  // namespace platform
