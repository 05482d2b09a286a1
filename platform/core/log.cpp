#include "platform/core/log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::atomic<LogCapture*> g_capture{nullptr};
std::atomic<bool> g_quiet{false};

// Serializes appends to a capture and writes to stderr, so a line is never interleaved with another.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

std::string_view prefixFor(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "[info] ";
}

void writeToStderr(LogLevel level, std::string_view text) {
    std::string line;
    std::string_view prefix = prefixFor(level);
    line.reserve(prefix.size() + text.size() + 1);
    line.append(prefix).append(text).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void emitLogLine(LogLevel level, std::string_view text) {
    std::lock_guard lock(logMutex());
    bool echo = true;
    if (LogCapture* capture = g_capture.load(std::memory_order_acquire)) {
        capture->records_.push_back(LogRecord{level, std::string(text)});
        echo = capture->echo_;
    }
    if (level == LogLevel::Info && g_quiet.load(std::memory_order_relaxed)) echo = false;
    if (echo) writeToStderr(level, text);
}

void log(std::string_view text) { emitLogLine(LogLevel::Info, text); }
void logWarning(std::string_view text) { emitLogLine(LogLevel::Warning, text); }
void logError(std::string_view text) { emitLogLine(LogLevel::Error, text); }

void setLogQuiet(bool quiet) { g_quiet.store(quiet, std::memory_order_relaxed); }

LogCapture::LogCapture(bool echo) : echo_(echo) {
    std::lock_guard lock(logMutex());
    previous_ = g_capture.exchange(this, std::memory_order_acq_rel);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(logMutex());
    // Captures live on the stack, so they end innermost first; restoring the previous one re-enables it.
    g_capture.store(previous_, std::memory_order_release);
}

const std::vector<LogRecord>& LogCapture::records() const { return records_; }

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(logMutex());
    return std::any_of(records_.begin(), records_.end(),
                       [&](const LogRecord& r) { return r.level == level && r.text == text; });
}

std::size_t LogCapture::count(LogLevel level) const {
    std::lock_guard lock(logMutex());
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(), [&](const LogRecord& r) { return r.level == level; }));
}

void LogCapture::clear() {
    std::lock_guard lock(logMutex());
    records_.clear();
}

}  // namespace platform
