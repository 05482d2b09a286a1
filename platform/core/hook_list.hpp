#pragma once
// The components that get one of the per-frame hooks (physics step, update, late update), in
// creation order. A component joins when it starts, is enabled or its object is activated,
// and leaves when the engine finds it unusable on a walk, when it is destroyed, or once the
// hook turns out to be the empty default (its class has none): a component with no hook, or
// on an inactive object, costs nothing per frame.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Component;

// The hooks the engine calls over and over. The first kHookCount have lists; the contact
// hooks are called per pair, and skipped where the component is known to lack them.
enum class Hook : uint8_t {
    FixedUpdate,
    Update,
    LateUpdate,
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit,
};
inline constexpr int kHookCount = 3;

class HookList {
public:
    explicit HookList(Hook hook) : hook_(hook) {}
    HookList(const HookList&) = delete;
    HookList& operator=(const HookList&) = delete;

    // Lists c unless it is listed or its class lacks the hook; it is walked from the next
    // prepare() on.
    void join(Component& c);
    // Takes c out at once (its place stays empty until the next prepare()).
    void leave(Component& c);
    // Folds in what joined since the last call, in creation order, and closes the holes.
    const std::vector<Component*>& prepare();
    Hook hook() const { return hook_; }
    // Room for `listed` components at once, so that joining and prepare() allocate nothing
    // until more are listed than that.
    void makeRoom(size_t listed);

private:
    uint8_t index() const { return static_cast<uint8_t>(hook_); }
    Hook hook_;
    std::vector<Component*> entries_;  // creation order; null where one left
    std::vector<Component*> joiners_;  // since the last prepare(); null where one left again
    std::vector<Component*> merged_;   // scratch of prepare()
    size_t holes_ = 0;
};

}  // namespace platform
