/*
 * Small scene behaviours that work independently and share no state with one another. Scene
 * objects are held through refs that are resolved again at each use, and a step whose object is
 * gone is skipped. The two bar pieces only set layout and colour: one takes its share from a
 * slider, the other its place from a camera. Revive joins the message bus to its own countdown and
 * restores health through Health, so listeners hear of it.
 */
#include "hazards/demo/course_pieces.hpp"

#include <algorithm>

#include <glm/common.hpp>

#include "hazards/demo/event_log.hpp"
#include "hazards/health.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"

namespace hazards {

using namespace platform;

void GravityPad::onTriggerEnter(Collider& other) {
    if (used || !other.gameObject().compareTag("Player")) return;
    // Set before anything is made, so a second entry does nothing.
    used = true;
    if (GameObject* d = dragon.get()) engine().instantiate(*d, transform().position(), kIdentityRotation);
    HazardsEventLog::emit(engine(), "gravity flipped at ", gameObject().name());
}

void EnemyBullet::start() { engine().destroy(&gameObject(), lifetime); }

void EnemyBullet::update() { transform().setPosition(transform().position() + velocity * engine().time().deltaTime); }

void Carrier::fixedUpdate() {
    if (const GameObject* p = player.get()) transform().setPosition(p->transform().position());
}

// Repeats the follow step each frame, so the object keeps up between physics steps too.
void Carrier::update() { fixedUpdate(); }

void BarFill::lateUpdate() {
    const Slider* slider = gameObject().getComponent<Slider>();
    RectTransform* rt = fill.get();
    if (!slider || !rt) return;
    const float share = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
    // shown_ starts at -1, outside the clamped range, so the first share is written even when it
    // is 0.
    if (share == shown_) return;
    shown_ = share;
    rt->anchorMin = Vec2(0);
    // With offset and size at zero the anchors alone set the extent: a share of 0.25 covers the
    // left quarter of the parent.
    rt->anchorMax = Vec2(share, 1);
    rt->anchoredPosition = Vec2(0);
    rt->sizeDelta = Vec2(0);
    if (Image* img = rt->gameObject().getComponent<Image>()) img->color = share > 1.0f / 3 ? full : low;
}

void Revive::start() {
    if (auto* bus = gameObject().getComponent<MessageHandler>()) {
        Ref<Revive> self(*this);
        bus->RegisterDelegate(MessageDelegate::of(*this, [self](MessageType t, GameObject*, const MessageData*) {
            // Health announces DIED again for each hit on a dead target; the downFor_ test keeps
            // those from restarting the wait.
            if (Revive* r = self.get(); r && t == MessageType::DIED && r->downFor_ < 0) r->downFor_ = 0;
        }));
    }
}

void Revive::update() {
    if (downFor_ < 0) return;
    downFor_ += engine().time().deltaTime;
    if (downFor_ < delay) return;
    downFor_ = -1;
    if (Health* h = gameObject().getComponent<Health>()) {
        // Starting from 0 makes the result exact: with maxHealth 100, 0 - (-100) gives 100, and as
        // that is above 0 no DIED goes out.
        h->m_curHealth = 0;
        h->DoDamage(-h->maxHealth, nullptr);  // back to full, announced to its bar
    }
    HazardsEventLog::emit(engine(), "revived ", gameObject().name());
}

void BarOverTarget::lateUpdate() {
    const GameObject* t = target.get();
    const Camera* cam = camera.get();
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!t || !cam || !rt) return;
    const Vec2 screen(float(engine().screen().width), float(engine().screen().height));
    const Camera::Viewport& r = cam->rect;
    const float aspect = (r.width * screen.x) / std::max(1.0f, r.height * screen.y);
    const Vec3 vp = cam->worldToViewportPoint(t->transform().position() + offset, aspect);
    // Off the view: parked far off the screen (deactivating would stop this very update).
    if (!(vp.z > 0 && vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1)) {
        rt->anchoredPosition = Vec2(-100000.0f);
        return;
    }
    const float scale = std::max(canvas ? canvas->scaleFactor(screen) : 1.0f, 1e-6f);
    const Vec2 pixel((r.x + vp.x * r.width) * screen.x, (r.y + vp.y * r.height) * screen.y);
    // Wholly on the screen: a target at the edge keeps its bar or label inside.
    const Vec2 layout = screen / scale;
    // The range keeps the whole element visible: in a layout 960 wide, an element 100 wide with
    // pivot 0.5 stays between 50 and 910. If it is larger than the layout, high falls under low,
    // and the max below keeps the clamp valid.
    const Vec2 low = rt->sizeDelta * rt->pivot, high = layout - rt->sizeDelta * (Vec2(1.0f) - rt->pivot);
    rt->anchoredPosition = glm::clamp(pixel / scale, low, glm::max(low, high));
}

}  // namespace hazards
