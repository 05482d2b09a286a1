#pragma once
// A first-in first-out queue on one circular buffer. Unlike a queue over a deque, which
// hands blocks back and asks for new ones as its items move along, it allocates only when
// it holds more items than ever before (or than reserve() made room for).
#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class RingQueue {
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    size_t capacity() const { return slots_.size(); }

    T& front() { return slots_[head_]; }
    const T& front() const { return slots_[head_]; }
    T& back() { return slots_[wrap(head_ + count_ - 1)]; }
    const T& back() const { return slots_[wrap(head_ + count_ - 1)]; }

    void push(T value) {
        if (count_ == slots_.size()) reserve(slots_.empty() ? 8 : 2 * slots_.size());
        slots_[wrap(head_ + count_)] = std::move(value);
        ++count_;
    }
    // Takes the front item out; its slot is reset so it holds nothing of it.
    void pop() {
        slots_[head_] = T();
        head_ = wrap(head_ + 1);
        --count_;
    }
    // Room for n items; the items keep their order.
    void reserve(size_t n) {
        if (n <= slots_.size()) return;
        std::vector<T> grown(n);
        for (size_t i = 0; i < count_; ++i) grown[i] = std::move(slots_[wrap(head_ + i)]);
        slots_.swap(grown);
        head_ = 0;
    }

private:
    size_t wrap(size_t i) const { return i < slots_.size() ? i : i - slots_.size(); }
    std::vector<T> slots_;
    size_t head_ = 0, count_ = 0;
};

}  // namespace platform
