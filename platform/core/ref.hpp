#pragma once
// Ref<T>: a weak handle to a scene object or component. It reads as missing (nullptr,
// false) once the target is destroyed. Equality is identity. Copying a handle while a
// tree is being instantiated redirects it into the copy when its target is in the tree.
#include <compare>
#include <cstddef>
#include <type_traits>

#include "platform/core/registry.hpp"

namespace platform {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : Id{}) {}
    Ref(T& target) : id_(static_cast<const Object&>(target).id()) {}
    Ref(const Ref& other) : id_(CloneScope::remap(other.id_)) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : id_(CloneScope::remap(other.id())) {}
    Ref& operator=(const Ref& other) {
        id_ = CloneScope::remap(other.id_);
        return *this;
    }

    // The target, or nullptr when it no longer exists.
    T* get() const {
        Registry* r = Registry::current();
        if (!r) return nullptr;
        return static_cast<T*>(r->resolve(id_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    Id id() const { return id_; }
    void reset() { id_ = {}; }

    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) { return a.id_ == b.id(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }

    // Downcast: empty when the target is not a U.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    Id id_{};
};

}  // namespace platform
