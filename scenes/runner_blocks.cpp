#include "scenes/runner_blocks.hpp"

#include <functional>
#include <string>

#include "hazards/checkpoints.hpp"
#include "hazards/door.hpp"
#include "hazards/key.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/resources.hpp"
#include "platform/physics/physics.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/rendering/shared_materials.hpp"
#include "runner/block_controller.hpp"
#include "runner/coin_collectable.hpp"
#include "runner/spike_controller.hpp"
#include "scenes/effects.hpp"
#include "scenes/runner_values.hpp"

namespace scenes {

using namespace platform;
namespace v = runner_values;

namespace {

// Builds the contents of one block template, in the block's local space (x from 0 to size).
class Block {
public:
    Block(GameObject& root, float size) : root_(root), engine_(root.engine()) {
        root.addComponent<runner::BlockController>().size = size;
    }

    // Ground ("Bound") from x0 to x1, its top at the course's ground level.
    // Slabs are thick so that a hard landing never passes through one in a physics step.
    void ground(float x0, float x1) { slab("Bound", x0, x1, v::kGroundTop - v::kSlab, v::kGroundTop); }
    // A ceiling ("Bound") from x0 to x1 whose underside is at y.
    void ceiling(float x0, float x1, float y) { slab("Bound", x0, x1, y, y + v::kSlab); }
    // A deadly spike standing on the ground at x.
    void spike(float x, float height = 0.8f) { deadly("Spike", x, 0.6f, v::kGroundTop, v::kGroundTop + height); }
    // A deadly wall on the ground at x, too tall for a double jump (the jet pack goes over).
    void wall(float x, float height = 6) { deadly("Wall", x, 1.0f, v::kGroundTop, v::kGroundTop + height); }
    // A coin floating at (x, y).
    void coin(float x, float y) {
        GameObject& c = engine_.createObject("Coin", &root_);
        c.transform().setLocalPosition({x, y, 0});
        c.transform().setLocalScale({0.6f, 0.15f, 0.6f});  // a disc, its face turned to the camera
        auto& r = c.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Cylinder;
        r.material.setColor(v::kCoin);
        c.transform().setLocalEulerAngles({90, 0, 0});
        auto& col = c.addComponent<BoxCollider>();
        col.isTrigger = true;
        col.size = Vec3(1.2f, 4, 1.2f);  // a generous pick-up (in the disc's own axes)
        auto& coin = c.addComponent<runner::CoinCollectable>();
        coin.dustCloud = dust();
        c.addComponent<Spin>().degreesPerSecond = 120;
        engine_.setPieceCopiesReady(c, v::kCoinsReady);
    }
    // A row of n coins from x, one unit apart, at height y.
    void coins(float x, int n, float y = 0.2f) {
        for (int i = 0; i < n; ++i) coin(x + float(i), y);
    }
    // A checkpoint: a tall trigger post at x.
    void checkpoint(float x) {
        GameObject& c = engine_.createObject("Checkpoint", &root_);
        c.transform().setLocalPosition({x, 0.5f, 0});
        auto& col = c.addComponent<BoxCollider>();
        col.isTrigger = true;
        col.size = Vec3(1, 8, v::kDepth);
        c.addComponent<hazards::Checkpoints>();
        GameObject& flag = engine_.createObject("Flag", &c);
        flag.transform().setLocalPosition({0, 1.0f, 0});
        flag.transform().setLocalScale({0.15f, 3.0f, 0.15f});
        auto& r = flag.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Cube;
        r.material.setColor(v::kCheckpoint);
    }
    // A key at x, collected by passing it at any height.
    void key(float x) {
        GameObject& k = engine_.createObject("Key", &root_);
        k.transform().setLocalPosition({x, 1.0f, 0});
        auto& col = k.addComponent<BoxCollider>();
        col.isTrigger = true;
        col.size = Vec3(1, 40, v::kDepth);  // from below the ground to the top of any flight
        k.addComponent<hazards::Key>();
        GameObject& look = engine_.createObject("KeyLook", &k);
        look.transform().setLocalScale({0.5f, 0.5f, 0.5f});
        look.transform().setLocalEulerAngles({0, 0, 45});
        auto& r = look.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Cube;
        r.material.setColor(v::kKey);
        look.addComponent<Spin>().degreesPerSecond = 90;
    }
    // A door at x: its trigger opens it with a key; 3 units on, its deadly bar shuts the way
    // for a player without one.
    void door(float x) {
        GameObject& d = engine_.createObject("Door", &root_);
        d.transform().setLocalPosition({x, 5, 0});
        auto& col = d.addComponent<BoxCollider>();
        col.isTrigger = true;
        col.size = Vec3(1, 20, v::kDepth);
        d.addComponent<hazards::Door>();
        GameObject& bar = engine_.createObject("DoorBar", &d);
        bar.transform().setLocalPosition({3, 0, 0});
        bar.transform().setLocalScale({0.8f, 20, 2});
        auto& r = bar.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Cube;
        r.material.setColor(v::kDoor);
        bar.addComponent<BoxCollider>();
        bar.addComponent<runner::SpikeController>();
    }

private:
    GameObject& dust() {
        static constexpr const char* kName = "Prefabs/Effects/DustCloud";
        return *engine_.resources().load(kName);
    }
    void slab(const char* name, float x0, float x1, float y0, float y1) {
        GameObject& g = engine_.createObject(name, &root_);
        g.setTag("Bound");
        g.transform().setLocalPosition({(x0 + x1) / 2, (y0 + y1) / 2, 0});
        g.transform().setLocalScale({x1 - x0, y1 - y0, v::kDepth});
        auto& r = g.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Cube;
        r.sharedMaterial = sharedMaterial(v::kGroundMaterial, v::kGround);
        g.addComponent<BoxCollider>();
        engine_.setPieceCopiesReady(g, v::kGroundSlabsReady);
    }
    void deadly(const char* name, float x, float width, float y0, float y1) {
        GameObject& g = engine_.createObject(name, &root_);
        g.transform().setLocalPosition({x, (y0 + y1) / 2, 0});
        g.transform().setLocalScale({width, y1 - y0, 1.5f});
        auto& r = g.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Cube;
        r.material.setColor(v::kSpike);
        g.addComponent<BoxCollider>();
        g.addComponent<runner::SpikeController>();
    }

    GameObject& root_;
    Engine& engine_;
};

using Design = std::function<void(Block&)>;

void add(Engine& engine, const std::string& folder, const std::string& name, float size, Design design) {
    engine.resources().add(folder + "/" + name, [size, design](GameObject& root) {
        Block b(root, size);
        design(b);
        root.engine().setCopiesReady(root, v::kBlockCopiesReady);
    });
}

}  // namespace

void registerRunnerBlocks(Engine& engine) {
    engine.resources().add("Prefabs/Effects/DustCloud", [](GameObject& root) {
        root.transform().setLocalScale(Vec3(0.4f));
        auto& r = root.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Sphere;
        r.material.setColor(Color{1, 0.95f, 0.7f, 0.8f});
        root.addComponent<Burst>().growTo = 3;
        root.addComponent<Lifetime>().seconds = 0.4f;
        root.engine().setCopiesReady(root, v::kDustCloudsReady);
    });

    // Very easy: seen at the start of every level. Flat, at most one small obstacle in the
    // middle of 32 units (20 units of ground around it even at 25 units/s).
    const std::string ve = "Prefabs/Blocks/Scenario/VeryEasy";
    add(engine, ve, "Flat", 32, [](Block& b) { b.ground(0, 32); });
    add(engine, ve, "FlatCoins", 32, [](Block& b) {
        b.ground(0, 32);
        b.coins(12, 5);
    });
    add(engine, ve, "StepGap", 32, [](Block& b) {
        b.ground(0, 15);
        b.ground(17, 32);
    });
    add(engine, ve, "LowSpike", 32, [](Block& b) {
        b.ground(0, 32);
        b.spike(16, 0.5f);
    });

    // Easy: one obstacle per 32 units, cleared by one jump at any speed.
    const std::string e = "Prefabs/Blocks/Scenario/Easy";
    add(engine, e, "Gap", 32, [](Block& b) {
        b.ground(0, 14);
        b.ground(17, 32);
    });
    add(engine, e, "Spike", 32, [](Block& b) {
        b.ground(0, 32);
        b.spike(16);
    });
    add(engine, e, "SpikePair", 32, [](Block& b) {
        b.ground(0, 32);
        b.spike(15.5f);
        b.spike(16.3f);
    });
    add(engine, e, "GapCoins", 32, [](Block& b) {
        b.ground(0, 14);
        b.ground(18, 32);
        b.coin(15, 2.2f);
        b.coin(16, 2.6f);
        b.coin(17, 2.2f);
    });

    // Normal (levels 6 and up, 12 units/s): wider gaps, spike rows, two obstacles per block.
    const std::string n = "Prefabs/Blocks/Scenario/Normal";
    add(engine, n, "WideGap", 32, [](Block& b) {
        b.ground(0, 12);
        b.ground(18, 32);
        b.coins(20, 4);
    });
    add(engine, n, "SpikeRow", 32, [](Block& b) {
        b.ground(0, 32);
        for (int i = 0; i < 2; ++i) b.spike(12 + 0.9f * float(i));
        b.spike(26);
    });
    add(engine, n, "GapThenSpike", 32, [](Block& b) {
        b.ground(0, 8);
        b.ground(12, 32);
        b.spike(24);
    });
    add(engine, n, "CheckpointGaps", 32, [](Block& b) {
        b.checkpoint(3);
        b.ground(0, 10);
        b.ground(13, 22);
        b.ground(26, 32);
    });

    // Hard (levels 21 and up): walls that only the jet pack clears, long gaps for a double
    // jump, keys and doors. Each block starts with a checkpoint.
    const std::string h = "Prefabs/Blocks/Scenario/Hard";
    add(engine, h, "Wall", 32, [](Block& b) {
        b.checkpoint(2);
        b.ground(0, 32);
        b.wall(14);
        b.coins(13, 3, 7.5f);
    });
    add(engine, h, "LongGap", 32, [](Block& b) {
        b.checkpoint(2);
        b.ground(0, 8);
        b.ground(19, 32);
    });
    add(engine, h, "KeyAndDoor", 32, [](Block& b) {
        b.checkpoint(2);
        b.ground(0, 32);
        b.key(6);
        b.door(16);
    });
    // The wall stands far enough after the spike to take off for it from the ground.
    add(engine, h, "SpikesAndWall", 48, [](Block& b) {
        b.checkpoint(2);
        b.ground(0, 48);
        b.spike(8);
        b.wall(34);
    });

    // Very hard (levels 50 and up): pits under a ceiling (a gravity flip, or the jet pack,
    // which refuels on the ceiling), walls in pairs.
    const std::string vh = "Prefabs/Blocks/Scenario/VeryHard";
    add(engine, vh, "CeilingPit", 48, [](Block& b) {
        b.checkpoint(2);
        b.ground(0, 10);
        b.ceiling(4, 42, 5.5f);
        b.ground(34, 48);
        b.coins(14, 12, 4.6f);
    });
    add(engine, vh, "WallPair", 48, [](Block& b) {
        b.checkpoint(2);
        b.ground(0, 48);
        b.wall(14);
        b.wall(24);
    });
    add(engine, vh, "PitAndWall", 48, [](Block& b) {
        b.checkpoint(2);
        b.ground(0, 10);
        b.ground(20, 48);
        b.wall(34);
    });
    add(engine, vh, "LongCeiling", 64, [](Block& b) {
        b.checkpoint(2);
        b.ground(0, 10);
        b.ceiling(4, 58, 5.5f);
        b.ground(14, 20);
        b.ground(50, 64);
    });

    // The hazard stream runs beside the course: coins in rows and arcs (nothing deadly, so
    // it never closes a way the scenario block left open).
    const std::string hz = "Prefabs/Blocks/Hazards";
    add(engine, hz, "CoinRow", 24, [](Block& b) { b.coins(8, 4, 0.2f); });
    add(engine, hz, "CoinArc", 24, [](Block& b) {
        for (int i = 0; i < 5; ++i) b.coin(8 + float(i), 1.2f + (i == 2 ? 1.2f : (i % 4 == 0 ? 0.0f : 0.8f)));
    });
    add(engine, hz, "HighCoins", 24, [](Block& b) { b.coins(10, 3, 3.0f); });
}

std::vector<Ref<GameObject>> runnerWinPieces(Engine& engine) {
    std::vector<Ref<GameObject>> out;
    for (const char* name : {"WinPiece", "WinPieceCoins"}) {
        GameObject* existing = nullptr;
        for (GameObject* g : engine.objects())
            if (g->isTemplate() && g->name() == name && !g->transform().parent()) existing = g;
        if (existing) {
            out.emplace_back(existing);
            continue;
        }
        GameObject& root = engine.createTemplate(name);
        engine.dontDestroyOnLoad(root);
        Block b(root, v::kWinPieceSize);
        b.ground(0, v::kWinPieceSize);
        if (std::string(name) == "WinPieceCoins") b.coins(6, 4);
        // The win area: a trigger named "Bound" over the whole piece.
        GameObject& area = engine.createObject("Bound", &root);
        area.transform().setLocalPosition({v::kWinPieceSize / 2, 4, 0});
        auto& col = area.addComponent<BoxCollider>();
        col.isTrigger = true;
        col.size = Vec3(v::kWinPieceSize, 10, v::kDepth);
        GameObject& arch = engine.createObject("Arch", &root);
        arch.transform().setLocalPosition({1, 3, 1.5f});
        arch.transform().setLocalScale({0.4f, 7, 0.4f});
        auto& r = arch.addComponent<MeshRenderer>();
        r.mesh = PrimitiveType::Cube;
        r.material.setColor(v::kWin);
        out.emplace_back(root);
    }
    return out;
}

}  // namespace scenes
