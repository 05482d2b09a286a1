/*
 * Shows short messages by sliding a copy of a template strip through three stages. Show places the
 * copy below the edge and slides it in, the end of that slide starts Delay on the Toast object,
 * and the end of the wait calls slideOut, which destroys the copy. oldRect links the calls:
 * through it a new Show finds the strip it has to push out.
 */
#include "retention/toast.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/tween.hpp"
#include "retention/retention.hpp"
#include "retention/ui/ui_find.hpp"

namespace retention {

using namespace platform;

namespace {
constexpr float kSlideSeconds = 0.4f;
}

void Toast::awake() {
    instance = Ref<Toast>(this);
    isActive = true;
}

Sequence Toast::Delay(float delay, std::function<void()> OnComplete) {
    // Both parameters are taken by value because the coroutine outlives the call that made it; a
    // reference to the caller's lambda would dangle after the wait.
    co_await WaitSeconds{delay};
    if (OnComplete) OnComplete();
}

// Can be called twice for one strip, by a newer Show and by the strip's own timer, so it must cope
// with a strip that is already gone.
void Toast::slideOut(Ref<RectTransform> rect) {
    RectTransform* r = rect.get();
    if (!r) return;  // already pushed out and gone
    Ref<Toast> self(this);
    platform::engine().tweens().moveAnchoredY(rect, -r->rect().height, kSlideSeconds).setOnComplete([self, rect] {
        // Only the toast that finished is forgotten; a newer one on screen stays remembered.
        if (Toast* t = self.get(); t && t->oldRect == rect) t->oldRect.reset();
        if (RectTransform* gone = rect.get()) platform::engine().destroy(&gone->gameObject());
    });
}

void Toast::Show(const std::string& text, float duration) {
    Toast* t = instance.get();
    if (!t || !t->isActive) {
        logError("Toas not active");
        return;
    }
    // Done before the template check, so the old strip leaves even when no new one can be made.
    if (t->oldRect) t->slideOut(t->oldRect);
    GameObject* tmpl = t->toastPanelTemplate.get();
    if (!tmpl) {
        logError("Toast has no panel template");
        return;
    }
    Retention* kit = t->retention.get();
    GameObject* parent = kit ? kit->canvas.get() : nullptr;
    GameObject& toast = platform::engine().instantiate(*tmpl, parent);
    auto* rect = toast.getComponent<RectTransform>();
    if (!rect) {
        logError("Toast panel template has no RectTransform");
        platform::engine().destroy(&toast);
        return;
    }
    const float height = rect->rect().height;
    // An 80-unit strip starts at y = -80, rises to 0 and later returns to -80. The two offset
    // calls below change only x and write y back, which keeps this start height.
    rect->anchoredPosition = Vec2(0, -height);
    rect->setOffsetMin(Vec2(0, rect->offsetMin().y));
    rect->setOffsetMax(Vec2(0, rect->offsetMax().y));
    if (GameObject* label = UI::childNamed(toast, "Text"))
        if (auto* txt = label->getComponent<Text>()) txt->text = text;
    Ref<RectTransform> ref(rect);
    t->oldRect = ref;
    Ref<Toast> self(t);
    // The wait begins when the slide-in ends: with a duration of 2, the strip starts to leave
    // about 2.4 seconds after Show.
    platform::engine().tweens().moveAnchored(ref, Vec2(0, 0), kSlideSeconds).setOnComplete([self, ref, duration] {
        Toast* s = self.get();
        if (!s) return;
        s->startSequence(Delay(duration, [self, ref] {
            if (Toast* s2 = self.get()) s2->slideOut(ref);
        }));
    });
}

}  // namespace retention
