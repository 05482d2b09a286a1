#pragma once
// Small pieces of the hazards demonstration course:
//  - GravityPad: a trigger that, when the player enters it, makes a Dragon (flipping gravity).
//  - EnemyBullet: flies along `velocity` and is gone after `lifetime` seconds.
//  - Carrier: keeps its object where the player is, every physics step (a body of its own,
//    so what touches it is not told to the player).
//  - BarFill: on a slider (a health bar); stretches its `fill` child over the slider's share
//    of its width and colours it `full` down to `low` below a third.
//  - Revive: a target that died stands up again with full health after `delay` seconds.
//  - BarOverTarget: keeps its UI element (a health bar or a label on a screen canvas) over a
//    target as the camera sees it, wholly on the screen, and parks it off the screen while the
//    target is out of view.
#include "hazards/message_handler.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace platform {
class Camera;
class Canvas;
class Collider;
class RectTransform;
}

namespace hazards {

class GravityPad : public platform::Behaviour<GravityPad> {
public:
    platform::Ref<platform::GameObject> dragon;  // template with a Dragon
    bool used = false;
    void onTriggerEnter(platform::Collider& other) override;
};

class EnemyBullet : public platform::Behaviour<EnemyBullet> {
public:
    platform::Vec3 velocity{-8, 0, 0};
    float lifetime = 4;
    void start() override;
    void update() override;
};

class Carrier : public platform::Behaviour<Carrier> {
public:
    platform::Ref<platform::GameObject> player;
    void fixedUpdate() override;
    void update() override;
};

class BarFill : public platform::Behaviour<BarFill> {
public:
    platform::Ref<platform::RectTransform> fill;
    platform::Color full{0.35f, 0.85f, 0.4f, 1}, low{0.95f, 0.25f, 0.2f, 1};
    void lateUpdate() override;

private:
    float shown_ = -1;
};

class Revive : public platform::Behaviour<Revive> {
public:
    float delay = 2;
    void start() override;
    void update() override;

private:
    float downFor_ = -1;  // seconds since death; negative while alive
};

class BarOverTarget : public platform::Behaviour<BarOverTarget> {
public:
    platform::Ref<platform::GameObject> target;
    platform::Ref<platform::Camera> camera;
    platform::Ref<platform::Canvas> canvas;
    platform::Vec3 offset{0, 1, 0};  // world units above the target
    void lateUpdate() override;
};

}  // namespace hazards
