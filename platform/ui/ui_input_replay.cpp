/*
 * Turns what callers do to buttons, sliders and scroll views into input events, and turns such
 * events back into calls on those objects. Taps, slides and scrolls are recorded as they happen,
 * through one shared helper. Holding a button makes no call, so a hook run before each frame finds
 * it by comparing button states. Both directions meet in the object's path, so a replay needs the
 * objects at the paths they had when recorded.
 */
#include "platform/ui/ui_input_replay.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object_path.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"

namespace platform {

namespace {
void recordUi(const GameObject& object, InputEvent::Kind kind, float value, Vec2 at) {
    InputRecorder* recorder = object.engine().input().recorderOutsideFrame();
    if (!recorder) return;
    InputEvent e;
    e.kind = kind;
    e.name = objectPath(object);
    e.value = value;
    e.at = at;
    recorder->add(std::move(e));
}
}  // namespace

void recordUiPress(const GameObject& button) { recordUi(button, InputEvent::Kind::Press, 0, Vec2(0.0f)); }
void recordUiSlide(const GameObject& slider, float normalized) {
    recordUi(slider, InputEvent::Kind::Slide, normalized, Vec2(0.0f));
}
void recordUiScroll(const GameObject& view, Vec2 pixels) { recordUi(view, InputEvent::Kind::Scroll, 0, pixels); }

void recordHeldButtons(Engine& engine, InputRecorder& recorder) {
    // The buttons held at the last frame's start; held is a plain field the front-end and the
    // bots set, so it is compared from frame to frame.
    auto held = std::make_shared<std::vector<Ref<Button>>>();
    // Both lists are shared pointers because the hook below outlives this call and keeps its state
    // in them from frame to frame.
    auto now = std::make_shared<std::vector<Button*>>();
    // The engine is captured by reference, so it must outlive this hook.
    recorder.beforeFrame = [&engine, held, now](InputRecorder& r) {
        engine.findObjectsOfType(*now);
        auto note = [&r](const Button& b, bool down) {
            InputEvent e;
            e.kind = InputEvent::Kind::Hold;
            e.name = objectPath(b.gameObject());
            e.value = down ? 1.0f : 0.0f;
            r.add(std::move(e));
        };
        // Releases are noted before new holds. A button destroyed while held gives a null here and
        // drops out without an event.
        for (const Ref<Button>& was : *held)
            if (Button* b = was.get(); b && !b->held) note(*b, false);
        std::vector<Ref<Button>> next;
        for (Button* b : *now)
            if (b->held) {
                // Only a change makes an event. If A was held and now only B is, the events are A
                // with 0, then B with 1, and B alone is remembered; while B stays held, later
                // frames add nothing.
                if (std::find(held->begin(), held->end(), Ref<Button>(b)) == held->end()) note(*b, true);
                next.emplace_back(b);
            }
        *held = std::move(next);
    };
}

void applyUiInput(Engine& engine, const InputEvent& event) {
    GameObject* g = findObjectByPath(engine, event.name);
    auto missing = [&](const char* what) {
        logWarning("Replay: no " + std::string(what) + " at \"" + event.name + "\" on frame " +
                   std::to_string(event.frame) + "; the run has left its recording");
    };
    switch (event.kind) {
        case InputEvent::Kind::Press:
        case InputEvent::Kind::Hold: {
            Button* b = g ? g->getComponent<Button>() : nullptr;
            if (!b) return missing("button");
            // A hold only sets the field and does not call press(); a tap was recorded as its own
            // event.
            if (event.kind == InputEvent::Kind::Hold)
                b->held = event.value != 0;
            else
                b->press();
            break;
        }
        case InputEvent::Kind::Slide: {
            Slider* s = g ? g->getComponent<Slider>() : nullptr;
            if (!s) return missing("slider");
            s->setNormalizedValue(event.value);
            break;
        }
        case InputEvent::Kind::Scroll: {
            ScrollRect* v = g ? g->getComponent<ScrollRect>() : nullptr;
            if (!v) return missing("scroll view");
            v->scrollBy(event.at);
            break;
        }
        default: break;
    }
}

}  // namespace platform
