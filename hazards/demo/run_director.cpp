/*
 * Drives one run of the course from start to reload. start hooks the player's deadly-touch event
 * and its message bus, and update applies the input, holds the lane and checks the position. All
 * the ways a run can finish meet in endRun, which acts once.
 */
#include "hazards/demo/run_director.hpp"

#include "hazards/demo/event_log.hpp"
#include "hazards/game_master.hpp"
#include "hazards/health.hpp"
#include "platform/core/input.hpp"
#include "platform/core/scenes.hpp"
#include "platform/physics/physics_body.hpp"
#include "runner/player_controller.hpp"

namespace hazards {

using namespace platform;

void RunDirector::start() {
    runner::PlayerController* p = player.get();
    if (!p) return;
    p->minSpeed = p->maxSpeed = p->currentSpeed = runSpeed;
    if (Rigidbody* body = p->gameObject().getComponent<Rigidbody>()) body->isKinematic = false;
    Ref<RunDirector> self(*this);
    // The subscription key packs both halves of the id into 64 bits: index 3 with generation 2
    // gives 0x0000000300000002.
    p->OnHitSpike.subscribe((uint64_t(id().index) << 32) | id().generation, [self] {
        if (RunDirector* d = self.get()) d->endRun("hit something deadly");
    });
    if (auto* bus = p->gameObject().getComponent<MessageHandler>())
        bus->RegisterDelegate(MessageDelegate::of(*this, [self](MessageType t, GameObject*, const MessageData*) {
            if (t == MessageType::DIED)
                if (RunDirector* d = self.get()) d->endRun("worn down by the turrets");
        }));
}

void RunDirector::update() {
    runner::PlayerController* p = player.get();
    // Once the run is ending, input and position checks stop while the reload is awaited.
    if (!p || ending_) return;
    // The runner's own start sets its speeds: keep the course's pace.
    if (p->currentSpeed > 0) p->minSpeed = p->maxSpeed = p->currentSpeed = runSpeed;
    const float axis = engine().input().getAxis("Horizontal");
    // Jumps only as the axis crosses 0.5: going from 0.2 to 0.8 jumps once, and holding it there
    // does not repeat. Thrust on the next line is applied every frame the axis is held.
    if (axis > 0.5f && lastAxis_ <= 0.5f) p->ProcessInputDoubleJump();
    if (axis < -0.5f) p->ProcessInputJetPack();
    lastAxis_ = axis;
    // The course is a lane: whatever bumps the player sideways, it stays at z = 0.
    Vec3 at = p->transform().position();
    if (at.z != 0) {
        at.z = 0;
        p->transform().setPosition(at);
        if (Rigidbody* body = p->gameObject().getComponent<Rigidbody>()) {
            Vec3 v = body->velocity();
            // Without this the sideways speed would carry the player out of the lane again.
            v.z = 0;
            body->setVelocity(v);
        }
    }
    if (at.x >= courseEnd) {
        // A lap done: the next one starts from the start, not from the last checkpoint.
        if (GameMaster* gm = GameMaster::find(engine())) gm->lastCheckpointPos3D = Vec3(0.0f);
        endRun("lap complete");
    }
    else if (at.y < fallLimit || at.y > -fallLimit) endRun("fell off the course");
}

void RunDirector::endRun(const std::string& reason) {
    // Several causes can come together; the first reason is the one logged, and the scene is
    // loaded once.
    if (ending_) return;
    ending_ = true;
    HazardsEventLog::emit(engine(), "run over: " + reason);
    if (!sceneName.empty()) engine().scenes().load(sceneName);
}

}  // namespace hazards
