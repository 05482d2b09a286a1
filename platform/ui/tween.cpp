/*
 * Animates UI properties and plain numbers over time. Each starting method fills an Entry and
 * passes it to add(), which numbers it, stores it and returns a handle that finds it again by id.
 * update() then advances the entries: it picks the clock, waits out the delay, reads the start
 * value, writes the eased value and runs the completion callback. Ending or cancelling a tween
 * only sets done; update() erases such entries after its loop. Tweens added by callbacks during
 * that loop wait in a second list, because growing the first would break the reference being used.
 */
#include "platform/ui/tween.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"

namespace platform {

namespace tween_detail {
// What a tween moves.
enum class Kind { Anchored, AnchoredX, AnchoredY, Scale, SliderValue, ImageAlpha, Value };
}  // namespace tween_detail
using tween_detail::Kind;

// One tween's whole state. kind decides which parts of from and to count: x alone for slider,
// alpha and value tweens, x and y for anchored moves, and all three for scale.
struct Tweens::Entry {
    uint64_t id = 0;
    Kind kind = Kind::Value;
    Id target;        // the tweened object or component (null for value tweens)
    Id targetObject;  // the object the target component sits on (for cancelAll by object)
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float duration = 0;
    float delay = 0;
    float elapsed = 0;  // time since the tween was made, delay included
    Ease ease = Ease::Linear;
    bool ignoreTimeScale = false;
    bool moving = false;  // delay over, start value read
    bool done = false;    // finished or cancelled; dropped at the end of update()
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
};

struct Tweens::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    // Targets are kept as ids and looked up at each use, so a destroyed one shows up as null
    // instead of a dangling pointer.
    Object* resolve(Id id) const { return engine.registry().resolve(id); }
    // Reads the target's present value as the start; false when the target is gone.
    bool readStart(Entry& e) const;
    // Writes the value at eased progress p (exactly `to` at 1); false when the target is gone.
    bool apply(Entry& e, float p) const;
    // The start of every tween of a target; its target is null when the target is missing (warning).
    template <class T>
    static Entry makeEntry(const char* what, const Ref<T>& target, Id owner, float duration) {
        Entry e;
        if (!target) {
            logWarning(std::string("Tweens.") + what + ": the target is missing; nothing to tween");
            // The null target left in e tells the caller to return an empty handle without calling
            // add().
            return e;
        }
        e.target = target.id();
        e.targetObject = owner;
        e.duration = duration;
        return e;
    }

    Engine& engine;
    std::vector<Entry> entries;  // in start order
    std::vector<Entry> started;  // started by callbacks during update(); joins entries afterwards
    bool updating = false;
    // Starts at 1 because 0 is the id of an empty handle, which find() rejects.
    uint64_t nextId = 1;
};

// Runs once per tween, on the first frame after its delay. A tween delayed until an earlier one on
// the same property has ended therefore starts from the value that one left behind.
bool Tweens::Impl::readStart(Entry& e) const {
    switch (e.kind) {
        case Kind::Anchored:
        case Kind::AnchoredX:
        case Kind::AnchoredY: {
            auto* rt = dynamic_cast<RectTransform*>(resolve(e.target));
            if (!rt) return false;
            e.from = Vec3(rt->anchoredPosition, 0.0f);
            return true;
        }
        case Kind::Scale: {
            auto* go = dynamic_cast<GameObject*>(resolve(e.target));
            if (!go) return false;
            e.from = go->transform().localScale();
            return true;
        }
        case Kind::SliderValue: {
            auto* slider = dynamic_cast<Slider*>(resolve(e.target));
            if (!slider) return false;
            e.from.x = slider->value();
            return true;
        }
        case Kind::ImageAlpha: {
            auto* image = dynamic_cast<Image*>(resolve(e.target));
            if (!image) return false;
            e.from.x = image->color.a;
            return true;
        }
        case Kind::Value: return true;
    }
    return false;
}

// Interpolates from the fixed start rather than the property's present value, so rounding done by
// the target does not build up: 10 to 30 at p 0.25 gives 15. At the end `to` is used directly,
// avoiding floating-point error.
bool Tweens::Impl::apply(Entry& e, float p) const {
    Vec3 v = p >= 1.0f ? e.to : e.from + (e.to - e.from) * p;
    switch (e.kind) {
        case Kind::Anchored:
        case Kind::AnchoredX:
        case Kind::AnchoredY: {
            auto* rt = dynamic_cast<RectTransform*>(resolve(e.target));
            if (!rt) return false;
            // Each single-axis kind leaves the other axis alone, so an X and a Y tween can run on
            // one element together.
            if (e.kind != Kind::AnchoredY) rt->anchoredPosition.x = v.x;
            if (e.kind != Kind::AnchoredX) rt->anchoredPosition.y = v.y;
            return true;
        }
        case Kind::Scale: {
            auto* go = dynamic_cast<GameObject*>(resolve(e.target));
            if (!go) return false;
            go->transform().setLocalScale(v);
            return true;
        }
        case Kind::SliderValue: {
            auto* slider = dynamic_cast<Slider*>(resolve(e.target));
            if (!slider) return false;
            // Goes through the slider's own clamping and rounding, and can call its listeners,
            // which may start or cancel tweens in the middle of update().
            slider->setValue(v.x);
            return true;
        }
        case Kind::ImageAlpha: {
            auto* image = dynamic_cast<Image*>(resolve(e.target));
            if (!image) return false;
            image->color.a = v.x;
            return true;
        }
        case Kind::Value:
            if (e.onUpdate) e.onUpdate(v.x);
            return true;
    }
    return false;
}

// ---- TweenHandle ----

TweenHandle& TweenHandle::setEase(Ease ease) {
    // The entry is looked up on each call because the lists can reallocate or erase; a pointer
    // kept in the handle would go stale.
    if (auto* e = owner_ ? owner_->find(id_) : nullptr) e->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    // Once the tween is moving, the delay is part of its progress calculation, so changing it
    // would make the value jump.
    if (auto* e = owner_ ? owner_->find(id_) : nullptr; e && !e->moving) e->delay = seconds > 0 ? seconds : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> callback) {
    if (auto* e = owner_ ? owner_->find(id_) : nullptr) e->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::setIgnoreTimeScale(bool ignore) {
    if (auto* e = owner_ ? owner_->find(id_) : nullptr) e->ignoreTimeScale = ignore;
    return *this;
}

bool TweenHandle::running() const { return owner_ && owner_->find(id_); }

void TweenHandle::cancel() {
    // Only marks the entry, so a callback can cancel any tween while update() is walking the list.
    if (auto* e = owner_ ? owner_->find(id_) : nullptr) e->done = true;
}

// ---- Tweens ----

Tweens::Tweens(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
Tweens::~Tweens() = default;

Tweens::Entry* Tweens::find(uint64_t id) {
    return const_cast<Entry*>(static_cast<const Tweens*>(this)->find(id));
}

// Searches both lists, so a tween started inside a callback can be configured right away. Finished
// and cancelled entries count as not found, even before they are erased. The pointer holds only
// until a list changes.
const Tweens::Entry* Tweens::find(uint64_t id) const {
    if (id == 0) return nullptr;
    for (const auto* list : {&impl_->entries, &impl_->started})
        for (const Entry& e : *list)
            if (e.id == id) return e.done ? nullptr : &e;
    return nullptr;
}

TweenHandle Tweens::add(Entry entry) {
    // Written as a negated comparison so that NaN is caught along with negative durations.
    if (!(entry.duration >= 0.0f)) {
        logWarning("Tweens: duration " + std::to_string(entry.duration) + " is not a length of time; finishing at once");
        entry.duration = 0.0f;
    }
    entry.id = impl_->nextId++;
    TweenHandle handle(this, entry.id);
    (impl_->updating ? impl_->started : impl_->entries).push_back(std::move(entry));
    return handle;
}


TweenHandle Tweens::moveAnchored(Ref<RectTransform> target, Vec2 to, float duration) {
    Entry e = Impl::makeEntry("moveAnchored", target, target ? target->gameObject().id() : Id{}, duration);
    if (!e.target) return {};
    e.kind = Kind::Anchored;
    e.to = Vec3(to, 0.0f);
    return add(std::move(e));
}

TweenHandle Tweens::moveAnchoredX(Ref<RectTransform> target, float to, float duration) {
    Entry e = Impl::makeEntry("moveAnchoredX", target, target ? target->gameObject().id() : Id{}, duration);
    if (!e.target) return {};
    e.kind = Kind::AnchoredX;
    e.to.x = to;
    return add(std::move(e));
}

TweenHandle Tweens::moveAnchoredY(Ref<RectTransform> target, float to, float duration) {
    Entry e = Impl::makeEntry("moveAnchoredY", target, target ? target->gameObject().id() : Id{}, duration);
    if (!e.target) return {};
    e.kind = Kind::AnchoredY;
    e.to.y = to;
    return add(std::move(e));
}

TweenHandle Tweens::scale(Ref<GameObject> target, Vec3 to, float duration) {
    // The object is both the target and its own targetObject, so cancelAll() with its id matches
    // this tween as well.
    Entry e = Impl::makeEntry("scale", target, target.id(), duration);
    if (!e.target) return {};
    e.kind = Kind::Scale;
    e.to = to;
    return add(std::move(e));
}

TweenHandle Tweens::sliderValue(Ref<Slider> target, float to, float duration) {
    Entry e = Impl::makeEntry("sliderValue", target, target ? target->gameObject().id() : Id{}, duration);
    if (!e.target) return {};
    e.kind = Kind::SliderValue;
    e.to.x = to;
    return add(std::move(e));
}

TweenHandle Tweens::imageAlpha(Ref<Image> target, float to, float duration) {
    Entry e = Impl::makeEntry("imageAlpha", target, target ? target->gameObject().id() : Id{}, duration);
    if (!e.target) return {};
    e.kind = Kind::ImageAlpha;
    e.to.x = to;
    return add(std::move(e));
}

// Has no target, so cancelAll() cannot reach it and no destroyed object ends it: it runs until it
// finishes or its handle cancels it. Whatever onUpdate captures must last that long.
TweenHandle Tweens::value(float from, float to, float duration, std::function<void(float)> onUpdate) {
    Entry e;
    e.kind = Kind::Value;
    e.from.x = from;
    e.to.x = to;
    e.duration = duration;
    e.onUpdate = std::move(onUpdate);
    return add(std::move(e));
}

void Tweens::cancelAll(Id target) {
    // Value tweens hold null ids, so a null argument would otherwise match and cancel all of them.
    if (!target) return;
    for (auto* list : {&impl_->entries, &impl_->started})
        for (Entry& e : *list)
            if (e.target == target || e.targetObject == target) e.done = true;
}

size_t Tweens::runningCount() const {
    size_t n = 0;
    for (const auto* list : {&impl_->entries, &impl_->started})
        for (const Entry& e : *list) n += e.done ? 0 : 1;
    return n;
}

void Tweens::update() {
    Impl& m = *impl_;
    const Time& time = m.engine.time();
    m.updating = true;
    // Callbacks add to `started`, never to `entries`, so references into entries stay valid.
    for (Entry& e : m.entries) {
        if (e.done) continue;
        // Checked during the delay too, so a tween whose target is gone does not linger until its
        // start time.
        if (e.target && !m.resolve(e.target)) {
            e.done = true;  // target destroyed: end silently
            continue;
        }
        e.elapsed += e.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
        if (!e.moving) {
            if (e.elapsed < e.delay) continue;
            e.moving = true;
            if (!m.readStart(e)) {
                e.done = true;
                continue;
            }
        }
        // Time past the delay counts at once: delay 0.5, duration 1 and elapsed 0.6 give progress
        // 0.1. A zero duration finishes on its first moving frame without dividing.
        float progress = e.duration > 0 ? (e.elapsed - e.delay) / e.duration : 1.0f;
        bool finished = progress >= 1.0f;
        if (!m.apply(e, finished ? 1.0f : evaluateEase(e.ease, progress))) {
            e.done = true;
            continue;
        }
        if (finished && !e.done) {  // done already: cancelled by its own update callback
            // Set before the callback runs, so running() is already false inside it and
            // runningCount() leaves this tween out.
            e.done = true;
            if (e.onComplete) {
                std::function<void()> callback = std::move(e.onComplete);
                callback();
            }
        }
    }
    m.updating = false;
    std::erase_if(m.entries, [](const Entry& e) { return e.done; });
    // Appended after the erase, which keeps start order. One cancelled while waiting here moves
    // over still marked, and the next update() skips and erases it.
    for (Entry& e : m.started) m.entries.push_back(std::move(e));
    m.started.clear();
}

}  // namespace platform
