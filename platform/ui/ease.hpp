#pragma once
// Easing curves for tweens: map progress t in [0, 1] to eased progress.
namespace platform {

enum class Ease { Linear, InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce, InQuad, OutQuad, InOutQuad };

// Eased progress for t (clamped to [0, 1]). Every curve maps 0 to 0 and 1 to 1 exactly; the
// back curves overshoot in between (overshoot 1.70158), the bounce curves stay within [0, 1].
float evaluateEase(Ease e, float t);

}  // namespace platform
