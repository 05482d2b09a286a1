#pragma once
// A copy of the running process (fork, copy-on-write) that runs a piece of work and hands back
// a reply: a cheap way to try something from the exact state the program is in and throw the
// copy away afterwards. The copy ends with _exit: no exit handlers, no destructors, no flush of
// buffered output, so it writes nothing of the parent's (files, stores, logs in buffers).
// Calls are synchronous: the caller waits for the copy, reads its whole reply and reaps it,
// on every path, so no process or pipe outlives the call.
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

// False where the platform cannot copy a process (a browser page).
bool processCopyAvailable();

// Runs `work` in a copy of this process; the copy's reply is what `work` appended to its
// argument. Nothing (and a warning) when no copy could be made or the copy did not finish
// its reply (it was killed, crashed or threw).
std::optional<std::string> runInProcessCopy(const std::function<void(std::string& reply)>& work);

// Processor seconds (user and system) this process has used, with those of the copies it has
// reaped (and theirs); 0 where unknown.
double processCpuSeconds();

// Values written into a reply and read back in the same order (same program, same layout).
class ReplyWriter {
public:
    explicit ReplyWriter(std::string& out) : out_(out) {}
    template <class T>
    void put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        out_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    template <class T>
    void putAll(const std::vector<T>& v) {
        put(uint64_t(v.size()));
        static_assert(std::is_trivially_copyable_v<T>);
        if (!v.empty()) out_.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }

private:
    std::string& out_;
};

class ReplyReader {
public:
    explicit ReplyReader(const std::string& in) : in_(in) {}
    // False once a read ran past the end; the values read then are zero.
    bool ok() const { return ok_; }
    template <class T>
    T get() {
        T v{};
        if (!take(&v, sizeof v)) ok_ = false;
        return v;
    }
    template <class T>
    std::vector<T> getAll() {
        const uint64_t n = get<uint64_t>();
        std::vector<T> v;
        if (!ok_ || n > (in_.size() - at_) / sizeof(T)) {
            ok_ = false;
            return v;
        }
        v.resize(size_t(n));
        take(v.data(), size_t(n) * sizeof(T));
        return v;
    }

private:
    bool take(void* to, size_t n) {
        if (in_.size() - at_ < n) return false;
        if (n > 0) std::memcpy(to, in_.data() + at_, n);
        at_ += n;
        return true;
    }
    const std::string& in_;
    size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace platform
