#pragma once
// Toast: a short message in a strip that slides up from the bottom of the kit's canvas,
// stays for a while and slides back down. A new toast pushes the one on screen down.
#include <functional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/ui/rect_transform.hpp"

namespace retention {

class Retention;

class Toast : public platform::Behaviour<Toast> {
public:
    static inline platform::Ref<Toast> instance;

    bool isActive = false;
    platform::Ref<Retention> retention;
    platform::Ref<platform::GameObject> toastPanelTemplate;  // strip with a child "Text"
    platform::Ref<platform::RectTransform> oldRect;           // the toast shown last, or empty

    void awake() override;

    // Shows text for `duration` seconds of scaled time after the 0.4 s slide-in.
    static void Show(const std::string& text, float duration);
    // Waits `delay` seconds of scaled time, then calls OnComplete (when set).
    static platform::Sequence Delay(float delay, std::function<void()> OnComplete);

private:
    void slideOut(platform::Ref<platform::RectTransform> rect);
};

}  // namespace retention
