/*
 * Implements the part of Component that needs the full Engine and GameObject types. Identity and
 * activity questions go to the owning object, while sequences, timed calls and enabling go to the
 * engine, which is passed this component as their owner. The accessors dereference owner_, so they
 * must not be used before the component is attached, for instance in a constructor.
 */
#include "platform/core/component.hpp"

#include <new>

#include "platform/core/engine.hpp"
#include "platform/core/small_blocks.hpp"

namespace platform {

void* Component::operator new(std::size_t size) { return allocateSmallBlock(size); }
void* Component::operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
// The size must match the one allocated. Deleting through a base pointer still passes the derived
// size, because the destructor is virtual.
void Component::operator delete(void* p, std::size_t size) noexcept { releaseSmallBlock(p, size); }
// Over-aligned types bypass the small blocks in both directions, so this pair must stay matched.
void Component::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    (void)size;
    ::operator delete(p, align);
}

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::compareTag(std::string_view t) const { return owner_->tag() == t; }

// Only enabled_ is taken from the source. Copying its slots or hook states would make this
// component claim places in engine lists that belong to the other one.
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
    // An unchanged value returns early, so repeated calls never reach the engine.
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
