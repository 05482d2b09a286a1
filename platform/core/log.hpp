#pragma once
// The engine's one log: three levels, one line per call, written to standard error with a level prefix.
// The text is logged as given except that control codes are made visible (a line break as "\n", a tab as "\t",
// others as "\x1b" or, for U+0080..U+009F, "\u009b") and a text longer than kMaxLogLineBytes is cut with a note
// of its whole length, so text from a file or a server can neither fake lines nor drive the terminal.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::size_t kMaxLogLineBytes = 4096;

enum class LogLevel { Info, Warning, Error };

void log(std::string_view text);         // "[info] text"
void logWarning(std::string_view text);  // "[warning] text"
void logError(std::string_view text);    // "[error] text"

// When true, Info lines are not echoed to stderr; warnings and errors still are. Captures still record them.
void setLogQuiet(bool quiet);

struct LogRecord {
    LogLevel level;
    std::string text;
};

// While alive, records every log line (and echoes it to stderr only when echo is true).
// Captures nest: the innermost live capture receives the lines. Create and destroy on the main thread;
// lines logged from other threads meanwhile are recorded safely.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& records() const;
    bool contains(LogLevel level, std::string_view text) const;  // exact text match
    std::size_t count(LogLevel level) const;
    void clear();

private:
    friend void emitLogLine(LogLevel, std::string_view);
    std::vector<LogRecord> records_;
    LogCapture* previous_ = nullptr;
    bool echo_;
};

}  // namespace platform
