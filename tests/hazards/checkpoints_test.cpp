// Checkpoints, the kept GameMaster across reloads, the player's start position, keys and
// doors, teleports.
#include "hazards/checkpoints.hpp"

#include <gtest/gtest.h>

#include "hazards/door.hpp"
#include "hazards/game_master.hpp"
#include "hazards/key.hpp"
#include "hazards/player_pos.hpp"
#include "hazards/teleport.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics2d.hpp"
#include "tests/runner/level_fixture.hpp"

using namespace platform;
using hazards::GameMaster;
using runner::GameSceneManager;
using runner::testing::kFrame;
using runner::testing::LevelWorld;

namespace {

// Most tests here load a level, add trigger objects, step once so that the components can start,
// and then call the trigger handlers directly with a chosen collider. That separates the rules
// about who may trigger what from the physics, which only the last test runs for real. Checkpoints
// write into the one GameMaster, which outlives scene loads and later decides where the player
// starts. Keys and doors share a static key count in the same way.
hazards::Checkpoints& checkpointAt(LevelWorld& w, Vec3 at) {
    GameObject& g = w.engine.createObject("Checkpoint");
    g.transform().setPosition(at);
    g.addComponent<BoxCollider>().isTrigger = true;
    return g.addComponent<hazards::Checkpoints>();
}

// The result is dereferenced unchecked, so a level with a player must be loaded first.
Collider& playerCollider(LevelWorld& w) { return *w.player().playerCollider.get(); }

// The player stands there on its first frame, held there until the tap.
void expectStartsAt(LevelWorld& w, Vec3 at) {
    w.steps(2);
    EXPECT_EQ(w.player().transform().position(), at);
}

TEST(CheckpointsTest, TheLastCheckpointTouchedIsWhereTheReloadedLevelStarts) {
    LevelWorld w;
    w.load(4);
    auto& a = checkpointAt(w, {10, 2, 0});
    auto& b = checkpointAt(w, {30, 2, 0});
    w.steps(1);
    a.onTriggerEnter(playerCollider(w));
    // Staying inside a checkpoint records it just as entering does, and the later call replaces
    // the earlier position.
    b.onTriggerStay(playerCollider(w));
    EXPECT_EQ(GameMaster::instance->lastCheckpointPos3D, Vec3(30, 2, 0));
    // Several reloads, because a second keeper left behind by each load would add up and show in
    // the count below.
    for (int i = 0; i < 3; ++i) {
        w.engine.scenes().loadNow(w.engine.scenes().activeIndex());
        w.steps(1);
    }
    EXPECT_EQ(w.engine.findObjectsOfType<GameMaster>().size(), 1u);
    EXPECT_EQ(w.engine.findWithTag("Danger")->getComponent<GameMaster>(), GameMaster::instance.get());
    expectStartsAt(w, Vec3(30, 2, 0));
}

TEST(CheckpointsTest, OnlyThePlayerMovesACheckpointAndTwoDTriggersKeepTheirOwnPosition) {
    LevelWorld w;
    w.load(4);
    auto& a = checkpointAt(w, {10, 2, 0});
    GameObject& other = w.engine.createObject("Other");
    auto& otherCol = other.addComponent<SphereCollider>();
    GameObject& flat = w.engine.createObject("Flat");
    flat.setTag("Player");
    auto& flatCol = flat.addComponent<BoxCollider2D>();
    w.steps(1);
    a.onTriggerEnter(otherCol);
    EXPECT_EQ(GameMaster::instance->lastCheckpointPos3D, Vec3(0.0f));
    // The flat object carries the player's tag, so it is accepted. The 2D handler stores x and y
    // of the checkpoint in a separate field and leaves the 3D position at zero.
    a.onTriggerEnter2D(flatCol);
    EXPECT_EQ(GameMaster::instance->lastCheckpointPos, Vec2(10, 2));
    EXPECT_EQ(GameMaster::instance->lastCheckpointPos3D, Vec3(0.0f));
}

TEST(CheckpointsTest, AnotherLevelStartsAtTheOriginAndTheSameLevelAtItsCheckpoint) {
    // A checkpoint touched in level 7, far beyond where level 8 would be won.
    LevelWorld w;
    w.load(7);
    auto& a = checkpointAt(w, {900, 0.5f, 0});
    w.steps(1);
    a.onTriggerEnter(playerCollider(w));
    // The order matters: level 8 has to ignore the stored position without erasing it, or level 7
    // could not use it afterwards.
    struct Case {
        int level;
        Vec3 start;
    } cases[] = {{8, Vec3(0.0f)}, {7, Vec3(900, 0.5f, 0)}};
    for (const Case& c : cases) {
        // The level number is read from the preferences, so it must be set before the scene is
        // loaded.
        w.engine.prefs().setInt("ItsLeveln", c.level);
        w.engine.scenes().loadNow("Level");
        w.steps(1);
        SCOPED_TRACE(c.level);
        expectStartsAt(w, c.start);
    }
    EXPECT_EQ(GameMaster::instance->lastCheckpointPos3D, Vec3(900, 0.5f, 0)) << "kept, only not used";
}

TEST(KeyAndDoorTest, KeysOpenDoorsOnlyForTheRespawnTaggedCollector) {
    LevelWorld w;
    w.load(21);
    auto make = [&](const char* name, bool door) -> GameObject& {
        GameObject& g = w.engine.createObject(name);
        g.transform().setPosition({200, 0, 0});
        g.addComponent<BoxCollider>().isTrigger = true;
        if (door)
            g.addComponent<hazards::Door>();
        else
            g.addComponent<hazards::Key>();
        return g;
    };
    GameObject& door1 = make("Door1", true);
    GameObject& key1 = make("Key1", false);
    GameObject& key2 = make("Key2", false);
    GameObject& stranger = w.engine.createObject("Stranger");
    auto& strangerCol = stranger.addComponent<SphereCollider>();
    w.steps(1);
    Collider& collector = *w.engine.find("KeyCollector")->getComponent<Collider>();

    door1.getComponent<hazards::Door>()->onTriggerEnter(collector);
    // The step gives a requested destruction time to happen; without it the object would still be
    // there even if the door had opened.
    w.steps(1);
    EXPECT_TRUE(Ref<GameObject>(door1)) << "no key: shut";
    EXPECT_EQ(GameSceneManager::keyCount, 0);

    key1.getComponent<hazards::Key>()->onTriggerEnter(strangerCol);
    w.steps(1);
    EXPECT_TRUE(Ref<GameObject>(key1)) << "only the Respawn-tagged collector takes keys";

    key1.getComponent<hazards::Key>()->onTriggerEnter(collector);
    key2.getComponent<hazards::Key>()->onTriggerEnter(collector);
    EXPECT_EQ(GameSceneManager::keyCount, 2);
    door1.getComponent<hazards::Door>()->onTriggerEnter(collector);
    // Two keys were held and one door costs one, so one is left.
    EXPECT_EQ(GameSceneManager::keyCount, 1);
    const Ref<GameObject> door1Ref(door1), key1Ref(key1);  // taken while they still stand
    w.steps(1);
    EXPECT_FALSE(door1Ref);
    EXPECT_FALSE(key1Ref);
}

TEST(TeleportTest, EveryTeleportSendsThePlayerToTheOneExit) {
    LevelWorld w;
    w.load(3);
    GameObject& exit = w.engine.createObject("Exit");
    exit.setTag("CheckP");
    exit.transform().setPosition({40, 3, 1});
    std::vector<hazards::Teleport*> teleports;
    for (float x : {10.0f, 20.0f}) {
        GameObject& t = w.engine.createObject("Teleport");
        t.transform().setPosition({x, 0, 0});
        t.addComponent<BoxCollider>().isTrigger = true;
        teleports.push_back(&t.addComponent<hazards::Teleport>());
    }
    w.steps(1);
    LogCapture log;
    for (hazards::Teleport* t : teleports) {
        // Puts the player back at the origin each time; otherwise the second teleport would pass
        // just because the first had already moved it.
        w.playerAt({0, 0, 0});
        t->onTriggerEnter(playerCollider(w));
        EXPECT_EQ(w.player().transform().position(), Vec3(40, 3, 1));
    }
    EXPECT_TRUE(log.contains(LogLevel::Info, "3D Is Working, Teleport"));
    GameObject& flat = w.engine.createObject("FlatPlayer");
    flat.setTag("Player");
    auto& flatCol = flat.addComponent<BoxCollider2D>();
    w.steps(1);
    w.playerAt({0, 0, 0});
    // The collider belongs to a different object with the player's tag. It only sets off the
    // teleport, and the level's own player is the one moved.
    teleports[0]->onTriggerEnter2D(flatCol);
    EXPECT_EQ(w.player().transform().position(), Vec3(40, 3, 1)) << "moves the player found on the first frame";
    EXPECT_TRUE(log.contains(LogLevel::Info, "2D Is Working, Teleport"));
}

TEST(CheckpointsTest, MissingKeeperOrPlayerWarnsOnceAndDoesNothing) {
    // The keeper and the key count are static and may be left over from an earlier test, so they
    // are cleared before the bare engine is built.
    runner::testing::resetClassWideState();
    Engine engine;
    LogCapture log;
    GameObject& g = engine.createObject("Pos");
    g.addComponent<hazards::PlayerPos>();
    GameObject& c = engine.createObject("Checkpoint");
    auto& cp = c.addComponent<hazards::Checkpoints>();
    engine.step(kFrame);
    // Two components each miss something on their first frame, which makes two warnings.
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
    GameObject& p = engine.createObject("Player");
    p.setTag("Player");
    cp.onTriggerEnter(p.addComponent<SphereCollider>());  // no keeper: nothing happens
    engine.step(kFrame);
}

}  // namespace

namespace {

TEST(KeyAndDoorTest, TheRunningPlayerPicksUpAKeyUnderRealPhysics) {
    LevelWorld w;
    w.load(21);
    GameObject& key = w.engine.createObject("Key");
    key.transform().setPosition({6, 1, 0});
    auto& box = key.addComponent<BoxCollider>();
    box.isTrigger = true;
    // The box spans y -19..21 and is 4 deep, so the player meets it whatever its height while
    // running. It is only 1 wide, from x 5.5 to 6.5.
    box.size = Vec3(1, 40, 4);
    key.addComponent<hazards::Key>();
    w.gsm().StartGame();
    // Stops as soon as a key is counted. If the player never reaches it, the loop gives up after
    // 60 frames and the check below fails.
    for (int i = 0; i < 60 && GameSceneManager::keyCount == 0; ++i) w.steps(1);
    EXPECT_EQ(GameSceneManager::keyCount, 1);
}

}  // namespace
