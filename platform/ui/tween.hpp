#pragma once
// Tweens: values that move from where they are to a target over a duration, driven by the
// frame loop (Engine::step calls update() once per frame, after the late hooks).
//
// A tween waits out its delay, then reads its start value and moves each frame by the
// scaled frame time (the real frame time with setIgnoreTimeScale(true)), eased. On the
// last frame the value is set exactly to the target and the completion callback runs
// once. A tween whose target was destroyed ends silently; a cancelled one too. Tweens
// started by a callback during update() begin moving on the next frame.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/ease.hpp"
#include "platform/core/id.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {

class Engine;
class GameObject;
class RectTransform;
class Slider;
class Image;
class Tweens;

// Names a started tween. Harmless once the tween ended: setters do nothing, running() is
// false. Valid while the engine that made it lives.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& setEase(Ease ease);
    TweenHandle& setDelay(float seconds);  // before the tween starts moving; negative means 0
    TweenHandle& setOnComplete(std::function<void()> callback);
    TweenHandle& setIgnoreTimeScale(bool ignore);
    bool running() const;
    void cancel();  // ends the tween where it is, without the completion callback
    uint64_t id() const { return id_; }

private:
    friend class Tweens;
    TweenHandle(Tweens* owner, uint64_t id) : owner_(owner), id_(id) {}
    Tweens* owner_ = nullptr;
    uint64_t id_ = 0;
};

class Tweens {
public:
    explicit Tweens(Engine& engine);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Advances every running tween by this frame's time.
    void update();

    TweenHandle moveAnchored(Ref<RectTransform> target, Vec2 to, float duration);
    TweenHandle moveAnchoredX(Ref<RectTransform> target, float to, float duration);
    TweenHandle moveAnchoredY(Ref<RectTransform> target, float to, float duration);
    TweenHandle scale(Ref<GameObject> target, Vec3 to, float duration);  // transform local scale
    TweenHandle sliderValue(Ref<Slider> target, float to, float duration);
    TweenHandle imageAlpha(Ref<Image> target, float to, float duration);
    // Calls onUpdate each frame with the eased value between from and to.
    TweenHandle value(float from, float to, float duration, std::function<void(float)> onUpdate);

    // Cancels every tween on this object or component (a GameObject id also covers tweens
    // on its components).
    void cancelAll(Id target);
    size_t runningCount() const;

private:
    friend class TweenHandle;
    struct Entry;
    struct Impl;
    Entry* find(uint64_t id);
    const Entry* find(uint64_t id) const;
    TweenHandle add(Entry entry);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
