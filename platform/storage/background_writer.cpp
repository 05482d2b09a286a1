/*
 * Runs file writes one after another on a thread that the first queued job starts. Jobs wait in a
 * queue guarded by the writer's mutex, while one table shared by all writers counts each file's
 * unfinished writes. submit raises that count, run lowers it through finished, and
 * waitForBackgroundWrite sleeps until the file has left the table.
 */
#include "platform/storage/background_writer.hpp"

#include <exception>
#include <map>
#include <string>

#include "platform/core/log.hpp"

namespace platform {

namespace {

// Files some writer has queued or is writing, with how many writes each has outstanding.
struct Outstanding {
    std::mutex mutex;
    std::condition_variable done;
    std::map<std::string, int> files;
};
Outstanding& outstanding() {
    static Outstanding o;
    return o;
}

// Purely lexical: "a/./b" and "a/b" share a key, a relative and an absolute path do not.
std::string keyOf(const std::filesystem::path& file) { return file.lexically_normal().string(); }

void finished(const std::string& key) {
    Outstanding& o = outstanding();
    {
        std::lock_guard lock(o.mutex);
        auto it = o.files.find(key);
        if (it != o.files.end() && --it->second <= 0) o.files.erase(it);
    }
    o.done.notify_all();
}

}  // namespace

BackgroundWriter::~BackgroundWriter() {
    {
        // Without the mutex, run could test the flag, miss the notification and sleep on, and join
        // would hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::submit(const std::filesystem::path& file, std::function<void()> write) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page built without threads writes at once, on its only thread.
    (void)file;
    write();
    return;
#endif
    std::string key = keyOf(file);
    {
        std::lock_guard lock(mutex_);
        for (Job& job : queue_)
            if (job.key == key) {  // still waiting: the newer content replaces it
                job.write = std::move(write);
                return;
            }
        {
            Outstanding& o = outstanding();
            std::lock_guard outstandingLock(o.mutex);
            // Counted while mutex_ still keeps the worker from taking the job. With one write of
            // this file under way the count becomes 2, so the first finished leaves 1 and readers
            // keep waiting.
            ++o.files[key];
        }
        queue_.push_back(Job{std::move(key), std::move(write)});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void BackgroundWriter::waitAll() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;  // stopping, and everything is written
        // Taken out before unlocking, so a submit during the write queues a new job instead of
        // altering this one.
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        try {
            job.write();
        } catch (const std::exception& e) {
            logError("Writing \"" + job.key + "\" failed: " + e.what());
        } catch (...) {
            logError("Writing \"" + job.key + "\" failed");
        }
        // Also reached after a failed write, so readers never wait on it forever.
        finished(job.key);
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

void waitForBackgroundWrite(const std::filesystem::path& file) {
    const std::string key = keyOf(file);
    Outstanding& o = outstanding();
    std::unique_lock lock(o.mutex);
    o.done.wait(lock, [&] { return o.files.find(key) == o.files.end(); });
}

}  // namespace platform
