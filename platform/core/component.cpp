#include "platform/core/component.hpp"

#include <array>
#include <new>

#include "platform/core/block_pool.hpp"
#include "platform/core/engine.hpp"

namespace platform {

namespace {
// One pool per 16 bytes of size up to kPooledBytes, each made on first use and never destroyed,
// so that no component outlives its pool whatever the order of static destruction. Larger
// components come from the heap.
constexpr size_t kSizeStep = 16;
constexpr size_t kPooledBytes = 512;
BlockPool* componentPool(size_t size) {
    static std::array<BlockPool*, kPooledBytes / kSizeStep + 1> pools{};
    if (size == 0 || size > kPooledBytes) return nullptr;
    const size_t index = (size + kSizeStep - 1) / kSizeStep;
    if (!pools[index]) pools[index] = new BlockPool(index * kSizeStep, kSizeStep);
    return pools[index];
}
}  // namespace

void* Component::operator new(std::size_t size) {
    if (BlockPool* pool = componentPool(size)) return pool->allocate();
    return ::operator new(size);
}
void* Component::operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
void Component::operator delete(void* p, std::size_t size) noexcept {
    if (BlockPool* pool = componentPool(size))
        pool->release(p);
    else
        ::operator delete(p);
}
void Component::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    (void)size;
    ::operator delete(p, align);
}

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::compareTag(std::string_view t) const { return owner_->tag() == t; }

Component& Component::operator=(const Component& other) {
    owner_ = nullptr;
    serial_ = 0;
    slot_ = 0;
    typeBucket_ = UINT32_MAX;
    typeSlot_ = 0;
    for (int h = 0; h < kHookCount; ++h) {
        hookSlot_[h] = 0;
        hookState_[h] = kHookOut;
    }
    lacksHooks_ = 0;
    hadSequence_ = hadInvoke_ = false;
    enabled_ = other.enabled_;
    awoken_ = started_ = enabledCalled_ = destroyed_ = false;
    return *this;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    engine().setComponentEnabled(*this, on);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

SequenceHandle Component::startSequence(Sequence sequence, std::string_view name) {
    return engine().startSequence(*this, std::move(sequence), name);
}
void Component::stopSequence(SequenceHandle handle) { engine().stopSequence(handle); }
void Component::stopSequence(std::string_view name) { engine().stopSequences(*this, name); }
void Component::stopAllSequences() { engine().stopAllSequences(*this); }

void Component::invoke(std::string_view name, std::function<void()> call, float delay) {
    engine().invoke(*this, name, std::move(call), delay, -1.0f);
}
void Component::invokeRepeating(std::string_view name, std::function<void()> call, float delay, float interval) {
    engine().invoke(*this, name, std::move(call), delay, interval);
}
bool Component::isInvoking(std::string_view name) const { return engine().isInvoking(*this, name); }
bool Component::isInvoking() const { return engine().isInvoking(*this, {}); }
void Component::cancelInvoke(std::string_view name) { engine().cancelInvoke(*this, name); }
void Component::cancelInvoke() { engine().cancelInvoke(*this, {}); }

}  // namespace platform
