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

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// U+0080..U+009F in UTF-8: the 8-bit control codes some terminals obey like escape sequences.
bool isC1At(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xc2 &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}

bool needsCleaning(std::string_view text) {
    if (text.size() > kMaxLogLineBytes) return true;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (isControl(static_cast<unsigned char>(text[i])) || isC1At(text, i)) return true;
    return false;
}

// The text with control codes made visible and, beyond kMaxLogLineBytes, cut at a character boundary with a note
// of the whole length.
std::string cleaned(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), kMaxLogLineBytes) + 64);
    std::size_t i = 0;
    for (; i < text.size() && out.size() < kMaxLogLineBytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (isControl(c)) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (isC1At(text, i)) {
            const auto code = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += kHex[code >> 4];
            out += kHex[code & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (i < text.size()) {
        // Never end inside a multi-byte character: drop a lead byte whose continuation bytes were cut off.
        std::size_t lead = out.size();
        while (lead > 0 && out.size() - lead < 4 && (static_cast<unsigned char>(out[lead - 1]) & 0xc0) == 0x80) --lead;
        if (lead > 0) {
            const auto first = static_cast<unsigned char>(out[lead - 1]);
            const std::size_t length = first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc0 ? 2 : 1;
            if (out.size() - (lead - 1) < length) out.resize(lead - 1);
        }
        out += " [cut: " + std::to_string(text.size()) + " bytes in all]";
    }
    return out;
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

void emitLogLine(LogLevel level, std::string_view given) {
    // Log lines carry text from files and servers: nothing in it may reach the terminal as a control code or a
    // line of its own, and one huge document must not become a huge line.
    std::string clean;
    std::string_view text = given;
    if (needsCleaning(given)) {
        clean = cleaned(given);
        text = clean;
    }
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
