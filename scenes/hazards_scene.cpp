/*
 * Builds the whole hazards course in code and registers that build under a scene name. Small
 * helpers in the first half make one kind of object each, and the builder at the end places them
 * along x, roughly in the order the runner meets them. The order of steps matters: the HUD
 * supplies the player's health slider, the templates supply what turrets, pads and shooters spawn,
 * and a list of elements that hang over targets fills up along the way and gets its camera once
 * the rig exists. Scenery goes last because it looks up the finished objects by component and
 * name.
 */
#include "scenes/hazards_scene.hpp"

#include <string>
#include <vector>

#include "hazards/ai_random.hpp"
#include "hazards/ai_random_nav_mesh.hpp"
#include "hazards/boulder.hpp"
#include "hazards/checkpoints.hpp"
#include "hazards/door.hpp"
#include "hazards/demo/course_framing.hpp"
#include "hazards/demo/course_hud.hpp"
#include "hazards/demo/course_pieces.hpp"
#include "hazards/demo/event_log.hpp"
#include "hazards/demo/run_director.hpp"
#include "hazards/enemy_controller.hpp"
#include "hazards/enemy_shoots.hpp"
#include "hazards/game_master.hpp"
#include "hazards/health.hpp"
#include "hazards/health_ui.hpp"
#include "hazards/key.hpp"
#include "hazards/markers.hpp"
#include "hazards/move_destination.hpp"
#include "hazards/pendulum_axe.hpp"
#include "hazards/pixel_camera.hpp"
#include "hazards/player_pos.hpp"
#include "hazards/projectiles.hpp"
#include "hazards/range_checker.hpp"
#include "hazards/shooting_system.hpp"
#include "hazards/shuttle_movers.hpp"
#include "hazards/snap_to_pixel.hpp"
#include "hazards/tracking_system.hpp"
#include "hazards/turret_ai.hpp"
#include "hazards/wandering_ai.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scenes.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_source.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics2d.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/rendering/camera.hpp"
#include "platform/rendering/light.hpp"
#include "platform/rendering/line_renderer.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/rendering/render.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_builder.hpp"
#include "runner/audio_manager.hpp"
#include "runner/player_controller.hpp"
#include "runner/spike_controller.hpp"
#include "scenes/hazards_backdrop.hpp"
#include "scenes/hazards_dressing.hpp"
#include "scenes/hazards_values.hpp"
#include "scenes/runner_sounds.hpp"
#include "scenes/ui_pieces.hpp"

namespace scenes {

using namespace platform;
using namespace hazards;
namespace v = hazards_values;
using Rule = TurretAi::AiStates;

namespace {

// The renderer is handed back because buildPlayer passes it on to the player controller as the
// mesh to colour; the other callers ignore it.
MeshRenderer& paint(GameObject& g, PrimitiveType mesh, Color color) {
    auto& r = g.addComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material.setColor(color);
    return r;
}

// A box that the navigation mesh is built from: walkable floor or an obstacle.
GameObject& block(Engine& e, std::string name, Vec3 center, Vec3 size, Color color, bool walkable) {
    // The mesh and the collider are both left at their default size and the transform's scale
    // stretches them together, so what is drawn and what is solid stay the same box. There is no
    // rigid body, so the block stands still.
    GameObject& g = e.createObject(std::move(name));
    g.transform().setPosition(center);
    g.transform().setLocalScale(size);
    paint(g, PrimitiveType::Cube, color);
    g.addComponent<BoxCollider>();
    g.addComponent<NavMeshSource>().walkable = walkable;
    return g;
}

// Gravity is off unless asked for, which is why the shuttles can have dynamic bodies and still
// hang in the air. Rotation is frozen for every caller; one that wants its object to tumble clears
// the flag on the returned body, as the crates do.
Rigidbody& body(GameObject& g, bool kinematic, bool gravity = false, float mass = 1) {
    auto& b = g.addComponent<Rigidbody>();
    b.isKinematic = kinematic;
    b.useGravity = gravity;
    b.mass = mass;
    b.freezeRotation = true;
    return b;
}

// A UI element that the camera keeps over a target (a health bar, a label).
GameObject& overTarget(Engine& e, std::string name, GameObject& target, GameObject& canvas, Vec2 size, float above,
                       std::vector<Ref<BarOverTarget>>& bars) {
    GameObject& g = createUiObject(e, std::move(name), canvas, {0, 0}, size);
    // Both anchors sit on one point, so the element keeps the size given here instead of
    // stretching with the canvas, and its position is a plain offset from that point.
    if (auto* rt = g.getComponent<RectTransform>()) rt->anchorMin = rt->anchorMax = Vec2(0);
    auto& over = g.addComponent<BarOverTarget>();
    over.target = target;
    over.canvas = canvas.getComponent<Canvas>();
    over.offset = Vec3(0, above, 0);
    // The camera does not exist yet at this stage, so its field stays unset. Health bars and
    // turret labels both come through here, and the builder walks this list at the end to fill the
    // field in; an element made another way has to get its camera by itself.
    bars.emplace_back(over);
    return g;
}

// Health, its bus and a bar: over the target, or the given one (the player's, on the HUD).
void giveHealth(Engine& e, GameObject& target, int maxHealth, GameObject& canvas, std::vector<Ref<BarOverTarget>>& bars,
                Slider* hudBar = nullptr) {
    target.addComponent<MessageHandler>().messages = {MessageType::DAMAGED, MessageType::HEALTHCHANGED, MessageType::DIED};
    target.addComponent<Health>().maxHealth = maxHealth;
    // A slider passed in means that the bar already stands on the HUD: nothing is created over the
    // target and nothing is added to the list. That is the player's case; the walkers pass none
    // and get a bar of their own.
    Slider* slider = hudBar;
    if (!slider) {
        GameObject& bar = overTarget(e, target.name() + " health", target, canvas, {70, 10}, 1, bars);
        bar.addComponent<Image>().color = Color{0, 0, 0, 0.6f};
        slider = &bar.addComponent<Slider>();
        // The fill is anchored at the left and placed by its middle, so its x is half its width:
        // 35 for a width of 70 makes it start flush with the bar's left edge. Change the two
        // together.
        GameObject& fill = ui::panel(e, bar, "Fill", {ui::kLeft, {35, 0}, {70, 10}}, Color::white());
        bar.addComponent<BarFill>().fill = fill.getComponent<RectTransform>();
    }
    // Starts the bar full, for the HUD's slider as well as one made here.
    slider->setValue(1);
    target.addComponent<HealthUi>().slider = *slider;
}

// The rule a turret targets by, in a small label over it.
void ruleLabel(Engine& e, GameObject& turret, std::string text, GameObject& canvas, std::vector<Ref<BarOverTarget>>& bars) {
    // Placed 1.6 above the turret, higher than the 1 used for health bars, since the label is also
    // taller: 34 against 10.
    GameObject& g = overTarget(e, turret.name() + " label", turret, canvas, {190, 34}, 1.6f, bars);
    g.addComponent<Image>().color = v::kHudPanel;
    ui::label(e, g, "Text", {ui::kCentre, {0, 0}, {180, 30}}, std::move(text), 22, v::kHudInk, true);
}

// The heads-up display: health at the top left with the checkpoint and its notice under it,
// keys at the top right, and the no-navigation line at the bottom.
struct Hud {
    // Both are references to components on objects under the canvas, so this is only for passing
    // them on while the scene is being built; it owns nothing and must not be kept beyond that.
    CourseHud& hud;
    Slider& playerBar;
};

Hud buildHud(Engine& e, GameObject& canvas) {
    ui::Style style;
    style.panel = v::kHudPanel;
    style.ink = v::kHudInk;
    // The component sits on the canvas itself and is filled in piecemeal below with the texts and
    // panels it drives. Its health source is still missing when this function returns, as the
    // player is built later.
    auto& hud = canvas.addComponent<CourseHud>();
    GameObject& healthBox = ui::panel(e, canvas, "HealthPanel", {ui::kTopLeft, {180, -48}, {330, 64}}, v::kHudPanel);
    ui::label(e, healthBox, "HealthTitle", {ui::kLeft, {52, 0}, {88, 40}}, "HEALTH", 22, v::kHudInk, true);
    GameObject& frame = ui::panel(e, healthBox, "HealthBar", {ui::kLeft, {164, 0}, {112, 22}}, Color{0, 0, 0, 0.6f});
    Slider& bar = frame.addComponent<Slider>();
    // The same rule as for the small bars: 56 is half of 112, so the fill covers its frame exactly
    // from the left edge.
    GameObject& fill = ui::panel(e, frame, "Fill", {ui::kLeft, {56, 0}, {112, 22}}, Color::white());
    frame.addComponent<BarFill>().fill = fill.getComponent<RectTransform>();
    // Left empty here, like the checkpoint name further down, because the text is for the running
    // HUD to supply.
    hud.healthValue = ui::label(e, healthBox, "HealthValue", {ui::kRight, {-50, 0}, {84, 40}}, "", 22, v::kHudInk, true);
    GameObject& cpBox = ui::panel(e, canvas, "CheckpointPanel", {ui::kTopLeft, {180, -122}, {330, 64}}, v::kHudPanel);
    ui::label(e, cpBox, "CheckpointTitle", {ui::kTop, {0, -16}, {310, 26}}, "CHECKPOINT", 18, Color{0.7f, 0.75f, 0.85f, 1});
    hud.checkpoint = ui::label(e, cpBox, "CheckpointName", {ui::kBottom, {0, 20}, {310, 32}}, "", 24, v::kHudInk, true);
    ui::Counter keys = ui::counter(e, canvas, "Keys", {ui::kTopRight, {-110, -48}, {190, 64}}, v::kKey, style, v::kHudPanel);
    keys.value.color = v::kHudInk;
    hud.keys = keys.value;
    GameObject& notice = ui::panel(e, canvas, "CheckpointNotice", {ui::kTopLeft, {180, -190}, {330, 52}}, v::kHudPanel);
    ui::label(e, notice, "Text", {ui::kCentre, {0, 0}, {310, 44}}, "CHECKPOINT REACHED", 28, v::kFlag, true);
    hud.notice = notice;
    GameObject& noNav = ui::panel(e, canvas, "NoNavigation", {ui::kBottom, {0, 50}, {660, 52}}, v::kHudPanel);
    ui::label(e, noNav, "Text", {ui::kCentre, {0, 0}, {640, 44}}, "No navigation in this build: the agents stand still",
              24, v::kHudInk, true);
    hud.noNavigation = noNav;
    // The HUD takes its positions and names from the same table that the flags and volumes are
    // built from, so moving or renaming a checkpoint there changes both at once.
    for (const auto& c : v::kCheckpoints) hud.checkpoints.push_back({c.x, c.name});
    return {hud, bar};
}

struct Templates {
    // Handles to the spawnable originals. The builder gives them to the turrets, the gravity pads
    // and the flying shooters, so they must be made before any of those.
    Ref<GameObject> bolt, seeker, beam, enemyBullet, flash, dragon;
};

Templates makeTemplates(Engine& e) {
    Templates t;
    // The shared shape of bolts, seekers and enemy bullets: a small ball with a kinematic body, so
    // gravity and collisions do not push it and its motion is left to the projectile component
    // added by the caller.
    auto shot = [&](const char* name, Color color) -> GameObject& {
        GameObject& g = e.createTemplate(name);
        g.transform().setLocalScale(Vec3(0.3f));
        paint(g, PrimitiveType::Sphere, color);
        g.addComponent<SphereCollider>();
        body(g, true);
        return g;
    };
    GameObject& bolt = shot("Bolt", v::kBolt);
    bolt.addComponent<NormalProjectile>().speed = v::kBoltSpeed;
    t.bolt = bolt;
    // The number of copies to have ready is set after the template has its components, here and
    // for the other templates below. The counts live in the values table, one for each kind of
    // shot or effect.
    e.setCopiesReady(bolt, v::kBoltsReady);
    GameObject& seeker = shot("Seeker", v::kSeeker);
    seeker.addComponent<TrackingProjectile>().speed = v::kSeekerSpeed;
    t.seeker = seeker;
    e.setCopiesReady(seeker, v::kSeekersReady);
    GameObject& beam = e.createTemplate("Beam");
    // Unlike the balls, a beam has no mesh, collider or body: it is drawn as a line between two
    // points, hence the position count of two.
    beam.addComponent<BeamProjectile>().beamLength = v::kBeamLength;
    auto& line = beam.addComponent<LineRenderer>();
    line.setPositionCount(2);
    line.startWidth = line.endWidth = 0.15f;
    line.startColor = line.endColor = v::kBeam;
    t.beam = beam;
    e.setCopiesReady(beam, v::kBeamsReady);
    GameObject& bullet = shot("EnemyBullet", v::kEnemy);
    bullet.addComponent<runner::SpikeController>();
    // The ratio of the two parts sets the slope: 0.6 down for 8 along, so a bullet sinks 1.5 over
    // 20 units of travel. Fired from a height of 4, it is at 2.5 by then.
    bullet.addComponent<EnemyBullet>().velocity = Vec3(-8, -0.6f, 0);  // over a running player, into a jumping one
    t.enemyBullet = bullet;
    e.setCopiesReady(bullet, v::kEnemyBulletsReady);
    GameObject& flash = e.createTemplate("MuzzleFlash");
    flash.transform().setLocalScale(Vec3(0.6f));
    paint(flash, PrimitiveType::Sphere, Color{1, 0.9f, 0.5f, 1});
    // The flash borrows the bullet's component only for its lifetime: with zero velocity it stays
    // where it appears, and it is limited to 0.15. It has no collider, so it cannot hit anything.
    auto& fb = flash.addComponent<EnemyBullet>();
    fb.velocity = Vec3(0.0f);
    fb.lifetime = 0.15f;
    t.flash = flash;
    e.setCopiesReady(flash, v::kFlashesReady);
    GameObject& dragon = e.createTemplate("Dragon");
    dragon.addComponent<Dragon>();
    t.dragon = dragon;
    e.setCopiesReady(dragon, v::kDragonsReady);
    return t;
}

GameObject& turret(Engine& e, std::string name, Vec3 at, Rule rule, const Ref<GameObject>& projectile, bool beam,
                   float fireRate, int damage) {
    // The turret keeps a scale of one, so the barrel, the muzzle and the range below are in world
    // units. Scaling it would stretch all three.
    GameObject& g = e.createObject(std::move(name));
    g.transform().setPosition(at);
    paint(g, PrimitiveType::Cube, v::kTurret);
    g.addComponent<BoxCollider>();
    // No rigid body: the range is a static trigger that turns with the turret, so it pairs
    // with the moving things (the player, the agents' kinematic bodies) and never with the
    // floor it stands in.
    auto& range = g.addComponent<SphereCollider>();
    range.isTrigger = true;
    range.radius = v::kTurretRange;
    GameObject& barrel = e.createObject("Barrel", &g);
    // The barrel is 0.7 long around 0.6, so it runs from 0.25, inside the half-unit body, to 0.95
    // in front of it.
    barrel.transform().setLocalPosition({0, 0, 0.6f});
    barrel.transform().setLocalScale({0.3f, 0.3f, 0.7f});
    paint(barrel, PrimitiveType::Cube, Color{0.2f, 0.2f, 0.25f, 1});
    GameObject& spawn = e.createObject("Muzzle", &g);
    // Beyond the barrel's end at 0.95: a ball 0.3 wide that appears here begins just where the
    // barrel stops, well outside the turret's own box.
    spawn.transform().setLocalPosition({0, 0, 1.1f});
    // Only these two tags count as targets. The walkers are tagged for it; the chasers, wanderers
    // and flying shooters have no tag, so a new target needs one of these to be noticed.
    g.addComponent<RangeChecker>().tags = {"Player", "Enemy"};
    g.addComponent<TrackingSystem>().speed = v::kTurretTurnSpeed;
    auto& s = g.addComponent<ShootingSystem>();
    s.fireRate = fireRate;
    s.damage = damage;
    s.fieldOfView = v::kTurretFieldOfView;
    // The flag and the template have to agree, since the beam template has a line and no body
    // while the others are moving balls. The caller passes both, as the BEAM turret does.
    s.beam = beam;
    s.projectile = projectile;
    s.projectileSpawns = {spawn};
    g.addComponent<TurretAi>().aiState = rule;
    return g;
}

template <class M>
GameObject& shuttle(Engine& e, const char* name, Vec3 at, Vec3 size, bool deadly) {
    // The type parameter picks the movement and the flag picks the consequence: deadly ones hurt
    // the runner through the spike controller, the rest can be destroyed. Both kinds share the
    // same box and body.
    GameObject& g = e.createObject(name);
    g.transform().setPosition(at);
    g.transform().setLocalScale(size);
    paint(g, PrimitiveType::Cube, deadly ? v::kSpike : v::kBlock);
    g.addComponent<BoxCollider>();
    // A dynamic body without gravity, so the mover can hold its height while the physics still
    // resolves its contacts.
    body(g, false, false, v::kShuttleMass);
    g.addComponent<M>();
    if (deadly)
        g.addComponent<runner::SpikeController>();
    else
        g.addComponent<DestroyableBlock>();
    // Returned so that a caller can adjust the mover afterwards, as is done for the range of the
    // horizontal block.
    return g;
}

GameObject& agentBox(Engine& e, std::string name, Vec3 at, Color color, float speed) {
    GameObject& g = e.createObject(std::move(name));
    g.transform().setPosition(at);
    g.transform().setLocalScale(Vec3(0.8f));
    paint(g, PrimitiveType::Cube, color);
    g.addComponent<BoxCollider>();
    body(g, true);  // moved by the navigation; kinematic so that ranges and the player meet it
    auto& a = g.addComponent<NavMeshAgent>();
    a.speed = speed;
    a.acceleration = 12;
    // Both the radius and the base offset are half of the box's 0.8 side: the agent is as wide as
    // what is drawn, and the box's middle is held half its height above the navigation surface. A
    // change of scale needs both changed too.
    a.radius = 0.4f;
    a.baseOffset = 0.4f;
    return g;
}

GameObject& buildPlayer(Engine& e, GameObject& canvas, std::vector<Ref<BarOverTarget>>& bars, Slider& hudBar) {
    GameObject& player = e.createObject("Player");
    player.setTag("Player");
    player.transform().setPosition({0, 0, 0});
    auto& mesh = paint(player, PrimitiveType::Sphere, v::kPlayer);
    auto& collider = player.addComponent<SphereCollider>();
    auto& rb = player.addComponent<Rigidbody>();
    rb.freezeRotation = true;
    auto& pc = player.addComponent<runner::PlayerController>();
    // The controller's speeds come from the values table and not its own defaults, so the jump can
    // be tuned together with the gravity set at the start of the build.
    pc.JUMP_SPEED = v::kJumpSpeed;
    pc.FLY_SPEED = v::kFlySpeed;
    pc.meshColor = mesh;
    pc.playerCollider = collider;
    // The HUD's slider goes in here, so the player gets health without a bar floating over its
    // head and the list is left as it was.
    giveHealth(e, player, v::kPlayerHealth, canvas, bars, &hudBar);
    player.addComponent<PlayerPos>();  // a run starts at the last checkpoint reached
    // What the goal-walking chasers head for, and what picks up keys and opens doors: an
    // object of its own at the player's place, so what it touches is not told to the player.
    GameObject& beacon = e.createObject("Beacon");
    beacon.setTag("Respawn");
    beacon.addComponent<SphereCollider>().isTrigger = true;
    // Wider than the player's own ball, so keys and doors are met slightly before the player
    // touches them. As a trigger it blocks nothing.
    beacon.getComponent<SphereCollider>()->radius = 0.8f;
    body(beacon, true);
    // The beacon is not a child of the player, so this link is what ties it to the player's place.
    beacon.addComponent<Carrier>().player = player;
    return player;
}

}  // namespace

void buildHazardsScene(Engine& e) {
    // Gravity, time scale and fog belong to the engine and not to an object of the scene, so each
    // build sets them afresh instead of inheriting what ran before.
    e.physics().setGravity(Vec3(0, v::kGravity, 0));
    e.setTimeScale(1);
    e.render().fog = false;
    e.createObject("AudioManager").addComponent<runner::AudioManager>().sounds = runnerSounds();
    // Must stand before the scenery is built, because the painted colours are worked out for this
    // light.
    GameObject& light = e.createObject("Directional Light");
    light.transform().setEulerAngles({50, 30, 0});
    light.addComponent<Light>();

    GameObject& canvas = createCanvas(e, "HUD");
    canvas.getComponent<Canvas>()->matchShorterSide = true;  // the same sizes upright and sideways
    std::vector<Ref<BarOverTarget>> bars;
    const Hud hud = buildHud(e, canvas);
    // The checkpoint keeper, kept across the reloads that start each run.
    GameObject& keeper = e.createObject("GameMaster");
    keeper.setTag("Danger");
    keeper.addComponent<GameMaster>();

    // The floor the runner and the agents share, a ceiling for the gravity section, pillars.
    GameObject& floor = block(e, "Bound", {(v::kFloorFrom + v::kFloorTo) / 2, v::kFloorTop - 0.5f, 0},
                              {v::kFloorTo - v::kFloorFrom, 1, v::kFloorDepth}, v::kFloor, true);
    floor.setTag("Bound");
    // Earth under the floor, only drawn: no collider, no part of the mesh.
    GameObject& earth = e.createObject("Earth");
    // The floor slab is one unit thick, so the earth's middle lies one unit plus half its depth
    // below the floor's top. Its upper face then meets the slab's underside with no gap or
    // overlap.
    earth.transform().setPosition({(v::kFloorFrom + v::kFloorTo) / 2, v::kFloorTop - 1 - v::kEarthDepth / 2, 0});
    earth.transform().setLocalScale({v::kFloorTo - v::kFloorFrom, v::kEarthDepth, v::kFloorDepth});
    paint(earth, PrimitiveType::Cube, v::kEarth);
    // Spans x from 139 to 185 with its underside at 8.5, so both gravity pads, at 146 and 176, lie
    // beneath it. The dressing finds it by its name.
    GameObject& ceiling = block(e, "Ceiling", {162, 9, 0}, {46, 1, v::kFloorDepth}, v::kFloor, false);
    ceiling.setTag("Bound");
    // The middle pair is shifted the other way: z is -2 and 4 at 240 and 254, but -4 and 2 at 247.
    // The chasers have to weave, while the lane at z 0 keeps 1.25 clear to the nearest pillar
    // face. The dressing finds these by name.
    for (float x : {240.0f, 247.0f, 254.0f})
        for (float z : {-3.0f, 3.0f}) block(e, "Pillar", {x, 1, z + (x == 247 ? -1.0f : 1.0f)}, {1.5f, 3, 1.5f}, v::kPillar, false);

    const Templates t = makeTemplates(e);
    GameObject& player = buildPlayer(e, canvas, bars, hud.playerBar);
    hud.hud.health = player.getComponent<Health>();

    // 0-50: a turret of each rule, walkers of three strengths in range.
    ruleLabel(e, turret(e, "Turret NEAREST", {10, 0.5f, 5}, Rule::NEAREST, t.bolt, false, 1.2f, 8), "NEAREST", canvas, bars);
    ruleLabel(e, turret(e, "Turret FURTHEST", {22, 0.5f, 5}, Rule::FURTHEST, t.bolt, false, 1.2f, 8), "FURTHEST", canvas, bars);
    ruleLabel(e, turret(e, "Turret WEAKEST", {34, 0.5f, 5}, Rule::WEAKEST, t.bolt, false, 1.2f, 8), "WEAKEST", canvas, bars);
    ruleLabel(e, turret(e, "Turret STRONGEST", {46, 0.5f, 5}, Rule::STRONGEST, t.bolt, false, 1.2f, 8), "STRONGEST", canvas,
              bars);
    // Three different amounts of health give the WEAKEST and STRONGEST rules something to tell
    // apart.
    const int strengths[] = {60, 120, 240};
    for (int i = 0; i < 3; ++i) {
        GameObject& w = agentBox(e, "Walker " + std::to_string(i + 1), {12.0f + 14.0f * float(i), 0, -4}, v::kWalker, 2.5f);
        // The tag is what lets the turrets' range checkers pick the walkers up; without it they
        // would only shoot at the player.
        w.setTag("Enemy");
        auto& ai = w.addComponent<WanderingAI>();
        ai.wanderRadius = 6;
        ai.DistanceToAttack = 4;
        giveHealth(e, w, strengths[i], canvas, bars);
        w.addComponent<Revive>();
    }
    GameObject& critter = e.createObject("Critter");
    critter.transform().setPosition({25, 0, -6});
    critter.transform().setLocalScale(Vec3(0.5f));
    paint(critter, PrimitiveType::Sphere, Color{0.9f, 0.9f, 0.3f, 1});
    critter.addComponent<AIRandom>().characterVelocity = 1;

    // 55-90: shuttles across and over the lane.
    shuttle<SpikeVertical>(e, "SpikeVertical", {58, 5.3f, 0}, {0.8f, 0.8f, 0.8f}, true);
    shuttle<SpikeHorizontal>(e, "SpikeHorizontal", {67, 0.1f, 0}, {0.8f, 0.8f, 0.8f}, true);
    shuttle<BlockMovesHorizontal>(e, "BlockMovesHorizontal", {76, 0.2f, -1.5f}, {1, 1, 1}, false).getComponent<BlockMovesHorizontal>()->minRandomRange = 0.6f;
    shuttle<BlockMovesVertical>(e, "BlockMovesVertical", {85, 3, 0}, {1.5f, 0.5f, 2}, false);

    // 100-135: the axe and the boulder.
    GameObject& axe = e.createObject("PendulumAxe");
    axe.transform().setPosition({105, 6.5f, 0});
    // Starts the swing to one side: with the blade 5 below the pivot, -45 degrees puts it about
    // 3.5 to the left and 3.5 below, near x 101.5.
    axe.transform().setEulerAngles({0, 0, -45});
    // The body is on the pivot, and the blade below has a collider but no body of its own, so it
    // moves as part of this one.
    body(axe, true);
    auto& swing = axe.addComponent<PendulumAxe>();
    swing.speedZ = 45;
    // The dressing looks for a direct child of the axe with exactly this name; renamed or nested
    // deeper, the blade would keep its plain look.
    GameObject& blade = e.createObject("Blade", &axe);
    blade.transform().setLocalPosition({0, -5, 0});
    blade.transform().setLocalScale({1.4f, 1.6f, 0.4f});
    paint(blade, PrimitiveType::Cube, v::kSpike);
    blade.addComponent<BoxCollider>();
    blade.addComponent<runner::SpikeController>();
    GameObject& rope = e.createObject("Rope", &axe);
    // Its length of 4.2 around -2.1 reaches from the pivot down to -4.2, which is the top of the
    // blade: 1.6 high around -5. Changing any of these lengths opens a gap or an overlap.
    rope.transform().setLocalPosition({0, -2.1f, 0});
    rope.transform().setLocalScale({0.15f, 4.2f, 0.15f});
    paint(rope, PrimitiveType::Cube, Color{0.3f, 0.25f, 0.2f, 1});
    GameObject& boulder = e.createObject("Boulder");
    boulder.transform().setPosition({140, 0.1f, 0});
    boulder.transform().setLocalScale(Vec3(1.2f));
    paint(boulder, PrimitiveType::Sphere, Color{0.45f, 0.4f, 0.35f, 1});
    boulder.addComponent<SphereCollider>();
    body(boulder, true);
    boulder.addComponent<Boulder>().Speed = 3;
    boulder.addComponent<runner::SpikeController>();

    // 140-185: gravity flips under the ceiling, with loose crates that fall either way.
    auto pad = [&](const char* name, float x) {
        GameObject& g = e.createObject(name);
        // Ten high around 4, so the volume runs from -1 to 9 and takes in the whole height under
        // the ceiling. A runner is caught whether on the floor, on the ceiling or in flight.
        g.transform().setPosition({x, 4, 0});
        g.transform().setLocalScale({1, 10, 3});
        auto& c = g.addComponent<BoxCollider>();
        c.isTrigger = true;
        body(g, true);
        g.addComponent<GravityPad>().dragon = t.dragon;
    };
    // The word "up" in the name decides which way the dressing points the arrows; a pad without it
    // gets arrows pointing down. Keep the word in the name of this one and out of the other.
    pad("GravityPad up", 146);
    pad("GravityPad down", 176);
    for (int i = 0; i < 4; ++i) {
        GameObject& crate = e.createObject("Crate");
        // The crates stand at 150, 155, 160 and 165, between the two pads, and at z 4 so that they
        // start beside the lane and not in it.
        crate.transform().setPosition({150.0f + 5.0f * float(i), 0.5f, 4});
        paint(crate, PrimitiveType::Cube, v::kBlock);
        crate.addComponent<BoxCollider>();
        // The helper freezes rotation, so it is released here to let the crates tumble as they
        // fall.
        body(crate, false, true, 1).freezeRotation = false;
    }

    // 190-230: shooting enemies; the beam and tracking turrets.
    for (int i = 0; i < 2; ++i) {
        GameObject& enemy = e.createObject("Enemy " + std::to_string(i + 1));
        enemy.transform().setPosition({200.0f + 14.0f * float(i), 4.0f + float(i), 0});
        paint(enemy, PrimitiveType::Cube, v::kEnemy);
        // A 2D collider, unlike the 3D ones used for the rest of the course, and only a trigger.
        enemy.addComponent<BoxCollider2D>().isTrigger = true;
        enemy.addComponent<EnemyController>();
        auto& s = enemy.addComponent<EnemyShoots>();
        s.GroundTagName = "Ground";
        s.bulletTemplate = t.enemyBullet;
        s.effect = t.flash;
        GameObject& muzzle = e.createObject("Muzzle", &enemy);
        // Clear of the unit cube's left face at -0.5, on the side the bullets fly to.
        muzzle.transform().setLocalPosition({-0.7f, 0, 0});
        s.muzzleFlashEnemyPosition = muzzle;
    }
    ruleLabel(e, turret(e, "Turret BEAM", {206, 0.5f, 5}, Rule::NEAREST, t.beam, true, 0.5f, 5), "BEAM: NEAREST", canvas, bars);
    ruleLabel(e, turret(e, "Turret SEEKER", {222, 0.5f, -5}, Rule::FURTHEST, t.seeker, false, 2.0f, 12), "SEEKER: FURTHEST",
              canvas, bars);

    // 235-265: chasers among the pillars, and critters wandering round two spots.
    for (int i = 0; i < 2; ++i) {
        // Both start beyond the last pillars at 254, on opposite sides of the lane, so the row
        // lies between them and an approaching runner.
        GameObject& c = agentBox(e, "Chaser " + std::to_string(i + 1), {262, 0, i ? 5.0f : -5.0f}, v::kChaser, 3);
        c.addComponent<MoveDestination>();
        // Besides making the chaser deadly, this is what the dressing checks to give it a frown;
        // the walkers and wanderers have the same eyes without one.
        c.addComponent<runner::SpikeController>();
    }
    // The two spots are bare objects that only mark places. They must exist before the wanderers,
    // which are given both and start between them, at 245 and 251.
    GameObject& spotA = e.createObject("Spot A");
    spotA.transform().setPosition({238, 0, -5});
    GameObject& spotB = e.createObject("Spot B");
    spotB.transform().setPosition({258, 0, 5});
    for (int i = 0; i < 2; ++i) {
        GameObject& w = agentBox(e, "Wanderer " + std::to_string(i + 1), {245.0f + 6.0f * float(i), 0, 5}, v::kWalker, 3);
        auto& wander = w.addComponent<NavMeshWanderer>();
        wander.wander.Spots = {{spotA, 4}, {spotB, 4}};
    }

    // Checkpoints: a flag beside the lane, a volume across it.
    for (const auto& c : v::kCheckpoints) {
        GameObject& cp = e.createObject(std::string("Checkpoint ") + c.name);
        cp.transform().setPosition({c.x, 0, 0});
        auto& volume = cp.addComponent<BoxCollider>();
        volume.isTrigger = true;
        // The object is not scaled, so these are world sizes: 20 high around zero reaches from -10
        // to 10 and the depth is the floor's, so neither a jump nor a step aside goes round it.
        volume.size = Vec3(1, 20, v::kFloorDepth);
        cp.addComponent<Checkpoints>();
        GameObject& pole = e.createObject("Pole", &cp);
        pole.transform().setLocalPosition({0, 1, 1.5f});
        pole.transform().setLocalScale({0.15f, 3, 0.15f});
        paint(pole, PrimitiveType::Cube, Color{0.85f, 0.85f, 0.9f, 1});
        GameObject& flag = e.createObject("Flag", &cp);
        // The flag is 0.8 wide around 0.45, so its near edge at 0.05 lies inside the pole and the
        // two look joined. Neither has a collider.
        flag.transform().setLocalPosition({0.45f, 2.2f, 1.5f});
        flag.transform().setLocalScale({0.8f, 0.5f, 0.1f});
        paint(flag, PrimitiveType::Cube, v::kFlag);
    }
    // A key on the lane (its volume reaches high, so a jump does not miss it) and the door
    // it opens.
    GameObject& key = e.createObject("Key");
    key.transform().setPosition({v::kKeyX, 0.4f, 0});
    key.transform().setLocalScale(Vec3(0.5f));
    paint(key, PrimitiveType::Cube, v::kKey);
    auto& keyVolume = key.addComponent<BoxCollider>();
    keyVolume.isTrigger = true;
    // The size is multiplied by the key's scale of 0.5, so in the world the volume is 0.5 by 20 by
    // 2, from about -9.6 to 10.4 in height. Making the key smaller shrinks its reach as well.
    keyVolume.size = Vec3(1, 40, 4);
    key.addComponent<Key>();
    GameObject& door = e.createObject("Door");
    door.transform().setPosition({v::kDoorX, 1, 0});
    door.transform().setLocalScale({0.5f, 3, 3});
    paint(door, PrimitiveType::Cube, v::kDoor);
    // Solid, not a trigger like the key's volume, so the door bars the lane for as long as it
    // stands.
    door.addComponent<BoxCollider>();
    door.addComponent<Door>();

    // The pixel camera rig frames the player for the screen's shape; the rig snaps the camera
    // to the pixel grid.
    GameObject& rig = e.createObject("CameraRig");
    rig.transform().setPosition({0, 0, v::kCamZ});
    auto& framing = rig.addComponent<CourseFraming>();
    framing.player = player;
    framing.minArtWidth = v::kMinArtWidth;
    framing.minArtHeight = v::kMinArtHeight;
    framing.floorTop = v::kFloorTop;
    // Snapping acts on the rig and the camera is its child, so the camera is carried along without
    // moving in its own right.
    rig.addComponent<SnapToPixel>();
    GameObject& camObject = e.createObject("Main Camera", &rig);
    camObject.setTag("MainCamera");
    auto& cam = camObject.addComponent<Camera>();
    cam.orthographic = true;
    cam.backgroundColor = v::kSky;
    auto& pixel = camObject.addComponent<PixelCamera>();
    pixel.pixelsPerUnit = v::kPixelsPerUnit;
    // Set only now because the pixel camera is on the child object, made after the framing.
    framing.pixel = pixel;
    for (auto& b : bars)
        if (BarOverTarget* over = b.get()) over->camera = cam;

    GameObject& director = e.createObject("RunDirector");
    auto& run = director.addComponent<RunDirector>();
    run.player = player.getComponent<runner::PlayerController>();
    // Has to be the same name the scene is registered under at the end, or the director would
    // refer to a scene that is not there.
    run.sceneName = "Hazards";
    run.runSpeed = v::kRunSpeed;
    run.courseEnd = v::kCourseEnd;
    director.addComponent<HazardsEventLog>();

    // Scenery last, so that the course's objects get the ids they would without it.
    buildHazardsBackdrop(e, rig, v::kPixelsPerUnit);
    // The pieces that follow objects are matched to them after a reload by their place in the
    // order, so the course above has to be built with the same objects in the same sequence on
    // each load. A random or conditional object among them would shift the matches.
    dressHazardsCourse(e);
}

void registerHazardsScene(Engine& engine) { engine.scenes().add("Hazards", buildHazardsScene); }

}  // namespace scenes
