#include "scenes/runner_scenery.hpp"

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "runner/game_manager.hpp"
#include "scenery/camera_movement.hpp"
#include "scenery/change_color.hpp"
#include "scenery/rotator.hpp"
#include "scenery/spawn_controller.hpp"
#include "scenery/spawn_object.hpp"
#include "scenery/spawn_random.hpp"
#include "scenery/spawn_random_building.hpp"
#include "scenery/spawn_rows.hpp"
#include "scenery/transform_controller.hpp"
#include "scenes/cannons.hpp"
#include "scenes/scenery_loop.hpp"
#include "store/cannon_array.hpp"
#include "store/gameplay_manager.hpp"

namespace scenes {

using platform::Color;
using platform::GameObject;
using platform::PrimitiveType;
using platform::Vec3;

namespace {

// ---- the designer's values ----
constexpr float kGroundY = -1.0f;       // where scenery stands
constexpr float kTreeBandZ = 9.0f;      // centre of the tree band behind the course
constexpr Vec3 kTreeBox{36, 0, 8};      // one scatter box: 36 along the course, 8 deep
constexpr float kTreeEvery = 40;        // a scatter every 40 units
constexpr float kBuildingEvery = 60;    // a building piece every 60 units
constexpr float kBuildingZ = 18;
constexpr int kTreesPerBox = 12;
// Trees, buildings and hedges stand along the first stretch of a course; the meadow and the
// sun keep level with the player for the rest of it.
constexpr float kDressedLength = 480;
// The rocking main-menu camera: up to 3 degrees of roll, 2 degrees per second.
constexpr float kRockDegrees = 3;
constexpr float kRockSpeed = 2;
const std::vector<Color> kLeafTints = {
    {0.22f, 0.55f, 0.20f, 1}, {0.30f, 0.65f, 0.25f, 1}, {0.45f, 0.62f, 0.18f, 1}, {0.18f, 0.45f, 0.30f, 1}};
const std::vector<Color> kWallTints = {
    {0.90f, 0.85f, 0.75f, 1}, {0.80f, 0.70f, 0.60f, 1}, {0.70f, 0.76f, 0.82f, 1}, {0.92f, 0.78f, 0.62f, 1}};
constexpr Color kTrunk{0.42f, 0.28f, 0.16f, 1};
constexpr Color kRoof{0.62f, 0.22f, 0.18f, 1};

GameObject& shape(platform::Engine& engine, GameObject& parent, const char* name, PrimitiveType type, Vec3 at,
                  Vec3 scale, Color color) {
    GameObject& g = engine.createObject(name, &parent);
    g.transform().setLocalPosition(at);
    g.transform().setLocalScale(scale);
    auto& r = g.addComponent<platform::MeshRenderer>();
    r.mesh = type;
    r.material.setColor(color);
    r.castShadows = false;
    return g;
}

// A tree: a trunk and a crown whose leaves take one of the leaf tints.
GameObject& tree(platform::Engine& engine, const char* name, float height, PrimitiveType crown, Vec3 crownScale) {
    GameObject& t = engine.createTemplate(name);
    shape(engine, t, "Trunk", PrimitiveType::Cylinder, {0, height / 4, 0}, {0.3f, height / 4, 0.3f}, kTrunk);
    GameObject& leaves = engine.createObject("Leaves", &t);
    leaves.transform().setLocalPosition({0, height / 2 + crownScale.y / 2, 0});
    shape(engine, leaves, "Crown", crown, {0, 0, 0}, crownScale, kLeafTints[0]);
    leaves.addComponent<scenery::changeColor>().TintColors = kLeafTints;
    return t;
}

GameObject& building(platform::Engine& engine, const char* name, Vec3 size) {
    GameObject& b = engine.createTemplate(name);
    GameObject& walls = shape(engine, b, "Walls", PrimitiveType::Cube, {0, size.y / 2, 0}, size, kWallTints[0]);
    shape(engine, b, "Roof", PrimitiveType::Cube, {0, size.y + 0.3f, 0}, {size.x + 0.4f, 0.6f, size.z + 0.4f}, kRoof);
    walls.addComponent<scenery::changeColor>().TintColors = kWallTints;  // the roof keeps its colour
    return b;
}

}  // namespace

SceneryTemplates addSceneryTemplates(platform::Engine& engine) {
    SceneryTemplates t;
    t.pine = tree(engine, "Pine", 3.0f, PrimitiveType::Cylinder, {1.4f, 1.6f, 1.4f}).ref();
    t.roundTree = tree(engine, "Round Tree", 2.4f, PrimitiveType::Sphere, {2.2f, 2.0f, 2.2f}).ref();
    t.tallTree = tree(engine, "Tall Tree", 5.0f, PrimitiveType::Sphere, {1.6f, 2.8f, 1.6f}).ref();

    GameObject& hedge = engine.createTemplate("Hedge");
    shape(engine, hedge, "Hedge", PrimitiveType::Cube, {0, 0.4f, 0}, {0.9f, 0.8f, 0.9f}, kLeafTints[3]);
    t.hedge = hedge.ref();

    t.house = building(engine, "House", {4, 3, 4}).ref();
    t.tower = building(engine, "Tower", {2.5f, 8, 2.5f}).ref();
    t.hall = building(engine, "Hall", {8, 4, 5}).ref();

    // The drop item falls and tumbles; it is left where it lands.
    GameObject& crate = engine.createTemplate("Crate");
    shape(engine, crate, "Box", PrimitiveType::Cube, {0, 0, 0}, {0.6f, 0.6f, 0.6f}, {0.76f, 0.56f, 0.30f, 1});
    crate.addComponent<platform::BoxCollider>().size = {0.6f, 0.6f, 0.6f};
    crate.addComponent<platform::Rigidbody>().mass = 0.5f;
    t.crate = crate.ref();
    return t;
}

void addLevelScenery(platform::Engine& engine, float courseLength) {
    const SceneryTemplates t = addSceneryTemplates(engine);
    GameObject& root = engine.createObject("Scenery");
    // The scatters and the building spots come round again ahead of the player, each row
    // after its own last one, so a course of any length keeps its scenery.
    auto& loop = root.addComponent<SceneryLoop>();
    auto& buildingLoop = root.addComponent<SceneryLoop>();

    for (float x = kTreeBox.x / 2; x < courseLength + kTreeEvery; x += kTreeEvery) {
        GameObject& g = engine.createObject("Trees", &root);
        g.transform().setPosition({x, kGroundY, kTreeBandZ});
        auto& trees = g.addComponent<scenery::SpawnRandom>();
        trees.TreeTemplates = {t.pine, t.roundTree, t.tallTree};
        trees.size = kTreeBox;
        trees.numberOfObjects = kTreesPerBox;
        loop.groups.emplace_back(g.ref());
    }
    loop.length = float(loop.groups.size()) * kTreeEvery;
    for (float x = 20; x < courseLength + kBuildingEvery; x += kBuildingEvery) {
        GameObject& at = engine.createObject("Building Spot", &root);
        at.transform().setPosition({x, kGroundY, kBuildingZ});
        at.transform().setEulerAngles({0, x * 7.0f, 0});  // each piece turned a little differently
        auto& b = engine.createObject("Building", &root).addComponent<scenery::SpawnRandomBuilding>();
        b.pieces = {t.house, t.tower, t.hall};
        b.spawnLocation = at.ref();
        buildingLoop.groups.emplace_back(at.ref());
    }
    buildingLoop.length = float(buildingLoop.groups.size()) * kBuildingEvery;

    // A hedge maze growing near the start, one block at a time.
    GameObject& rows = engine.createObject("Hedge Rows", &root);
    rows.transform().setPosition({-6, kGroundY, 5});
    auto& grid = rows.addComponent<scenery::spawnRows>();
    grid.block1 = t.hedge;
    grid.worldWidth = 6;
    grid.worldHeight = 3;
    grid.spawnSpeed = 0.05f;

    // A windmill whose sails turn about the axis facing the camera.
    GameObject& mill = engine.createObject("Windmill", &root);
    mill.transform().setPosition({30, kGroundY, 14});
    shape(engine, mill, "Mill Tower", PrimitiveType::Cylinder, {0, 3, 0}, {1.6f, 3, 1.6f}, kWallTints[0]);
    GameObject& sails = engine.createObject("Sails", &mill);
    sails.transform().setLocalPosition({0, 6, -1});
    shape(engine, sails, "Sail", PrimitiveType::Cube, {0, 0, 0}, {0.4f, 7, 0.1f}, {0.95f, 0.95f, 0.92f, 1});
    shape(engine, sails, "Sail", PrimitiveType::Cube, {0, 0, 0}, {7, 0.4f, 0.1f}, {0.95f, 0.95f, 0.92f, 1});
    auto& spin = sails.addComponent<scenery::Rotator>();
    spin.speedX = 0;
    spin.speedY = 0;
    spin.speedZ = 60;

    // The sun keeps level with the player, high and far behind the course.
    GameObject& sun = engine.createObject("Sun", &root);
    // A flat disc facing the camera: evenly lit, it reads as the sun, not as a ball in the sky.
    shape(engine, sun, "Disc", PrimitiveType::Cylinder, {0, 0, 0}, {18, 0.2f, 18}, {1.0f, 1.0f, 0.86f, 1})
        .transform()
        .setLocalEulerAngles({90, 0, 0});
    auto& follow = sun.addComponent<scenery::TransformController>();
    follow.x = 30;
    follow.y = 25;
    follow.z = 200;
    follow.frequency = 0.05f;

    // Four crates fall behind the course where the player passes x = 24.
    GameObject& drop = engine.createObject("Crate Drop", &root);
    drop.transform().setPosition({24, 2, 0});
    auto& trigger = drop.addComponent<platform::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {1, 8, 4};
    auto& spawner = drop.addComponent<scenery::SpawnObject>();
    spawner.SpawnItem = t.crate;
    platform::Ref<GameObject>* marks[] = {&spawner.SpawnItem2, &spawner.SpawnItem3, &spawner.SpawnItem4,
                                          &spawner.SpawnItem5};
    for (int i = 0; i < 4; ++i) {
        GameObject& m = engine.createObject("Drop Point", &drop);
        m.transform().setPosition({26.0f + 1.5f * i, 9, 3.0f + (i % 2)});
        *marks[i] = m.ref();
    }
}

void dressRunnerLevel(platform::Engine& engine, platform::Ref<platform::Component> levelSceneManager, bool levelmode) {
    // The cannons sit beside the scene's records; without records they get an object of their own.
    runner::GameManager* records = engine.findObjectOfType<runner::GameManager>();
    GameObject& holder = records ? records->gameObject() : engine.createObject("Cannons");
    addCannons(engine, holder.addComponent<store::CannonArray>());
    engine.createObject("GameplayManager").addComponent<store::GameplayManager>();

    // The meadow behind the course follows the player, so the endless course never runs out of it.
    GameObject& meadow = engine.createObject("Meadow");
    shape(engine, meadow, "Grass", PrimitiveType::Cube, {0, 0, 0}, {240, 0.5f, 40}, {0.42f, 0.66f, 0.32f, 1});
    auto& follow = meadow.addComponent<scenery::TransformController>();
    follow.x = 60;
    follow.y = kGroundY - 0.25f;
    follow.z = 23;
    follow.frequency = 0.1f;

    addLevelScenery(engine, kDressedLength);
    if (!levelmode) addSpawnSwitch(engine, levelSceneManager);
}

void addCameraRock(platform::Engine& engine) {
    auto& rock = engine.createObject("Camera Rock").addComponent<scenery::CameraMovement>();
    rock.speed = kRockDegrees;
    rock.speed2 = kRockSpeed;
}

GameObject& addSpawnSwitch(platform::Engine& engine, platform::Ref<platform::Component> spawner) {
    GameObject& g = engine.createObject("Spawn Controller");
    g.addComponent<scenery::SpawnController>().spawn = spawner;
    return g;
}

}  // namespace scenes
