/*
 * Runs an endless lane from a fixed set of cubes and gems. Startup clones a rising row of cubes
 * and fills the gem pool; after that the trigger drives everything: a cube entering it is queued,
 * and spawnCubes at once places one at the far end. A placed cube gets its own slidingDownTheCubes
 * sequence, which may hand over to moveCube. The parts share actualZPosition, the two queues and
 * the cube's z, whose change tells a waiting sequence that its cube has been recycled.
 */
#include "hop/cube_controller.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/physics/physics.hpp"
#include "platform/core/random.hpp"

namespace hop {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

namespace {

constexpr int kGemPoolSize = 10;
constexpr float kPlacementHeight = 5.0f;  // placed cubes drop in from this height
constexpr float kGemHeightOnDrop = 5.6f;  // a gem rides 0.6 above its dropping cube
constexpr float kGemHeight = 0.6f;        // and 0.6 above its settled cube
constexpr float kRestThreshold = 0.1f;    // below this height a dropping cube snaps to 0

// The cube's colour lives on the first renderer on it or its children (inactive ones too).
platform::MeshRenderer* cubeRenderer(GameObject& cube) {
    return cube.getComponentInChildren<platform::MeshRenderer>(true);
}

void setY(GameObject& object, float y) {
    Vec3 p = object.transform().position();
    p.y = y;
    object.transform().setPosition(p);
}

}  // namespace

void CubeController::awake() {
    queueOfCubes = {};
    queueOfGems = {};
    counterForSpawnCubes = 1;
}

void CubeController::start() {
    GameObject* ball = player.get();
    offset = ball ? transform().position().z - ball->transform().position().z : 0.0f;

    colorsList = {};
    colorsList.reserve(colorsOfTheCube.size());
    if (numberOfInstantiatedCubes < 0)
        platform::logWarning("CubeController: numberOfInstantiatedCubes is " +
                             std::to_string(numberOfInstantiatedCubes) + ", the lane is only the starting cube");
    // Clamped before the cast, because a negative int would become a huge size_t. A count of 3
    // gives 4 slots, a count of -2 gives 1.
    const size_t clones = static_cast<size_t>(std::max(0, numberOfInstantiatedCubes));
    instantiatedCubes.assign(clones + 1, Ref<GameObject>());
    instantiatedCubes[0] = cube;
    // At most the whole lane waits for placement, and the whole gem pool is free.
    queueOfCubes.reserve(clones + 1);
    queueOfGems.reserve(kGemPoolSize);

    if (colorsOfTheCube.size() < 3)
        platform::logWarning("CubeController: the palette needs 3 colours, it has " +
                             std::to_string(colorsOfTheCube.size()));
    if (xPositions.empty()) platform::logWarning("CubeController: no lane columns, placing cubes at x = 0");
    FillColors();

    if (cube)
        startSequence(OnStart(), "OnStart");
    else
        platform::logError("CubeController: no starting cube, the lane is not built");

    if (GameObject* templ = gems.get()) {
        for (int i = 0; i < kGemPoolSize; ++i) {
            GameObject& gem = engine().instantiate(*templ, templ->transform().position(), templ->transform().rotation());
            // Pooled gems stay inactive until spawnCubes binds one to a cube. The template itself
            // is not put in the pool.
            gem.setActive(false);
            gem.setName("Gem");
            queueOfGems.push(Ref<GameObject>(gem));
        }
    } else {
        platform::logWarning("CubeController: no gem template, the lane has no gems");
    }
}

float CubeController::drawPlacementX() {
    platform::Random& random = engine().random();
    // Two separate statements: the column is drawn before the jitter.
    const int column = random.range(0, static_cast<int>(xPositions.size()));
    const float jitter = random.range(-margin, margin);
    // The column index is used only when there are columns. With columns -2, 0, 2, a column draw
    // of 2 and a jitter of 0.3 give x = 2.3.
    const float base = xPositions.empty() ? 0.0f : static_cast<float>(xPositions[static_cast<size_t>(column)]);
    return base + jitter;
}

platform::Sequence CubeController::OnStart() {
    const int clones = static_cast<int>(instantiatedCubes.size()) - 1;
    for (int i = 0; i < clones; ++i) {
        GameObject* original = cube.get();
        if (!original) co_return;
        const float x = drawPlacementX();
        // The clones form a staircase: starting from z = 0 with a length of 2, they go to y 1, z
        // 2, then y 2, z 4, and so on. The higher ones take longer to drop, so the row settles
        // from near to far.
        GameObject& clone = engine().instantiate(
            *original, Vec3(x, static_cast<float>(i + 1), actualZPosition + static_cast<float>(lengthOfTheCubes)),
            platform::kIdentityRotation);
        clone.setName("Cube");
        if (platform::MeshRenderer* r = cubeRenderer(clone)) r->material.setColor(currentColor);
        instantiatedCubes[static_cast<size_t>(i) + 1] = Ref<GameObject>(clone);
        // Kept at the z of the last cube placed, because spawnCubes continues the lane from this
        // value.
        actualZPosition += static_cast<float>(lengthOfTheCubes);
    }
    co_await platform::WaitRealSeconds{0.1f};
    // The starting cube (index 0) is already in place; the clones drop.
    for (size_t i = 1; i < instantiatedCubes.size(); ++i)
        startSequence(slidingDownTheCubes(instantiatedCubes[i], Ref<GameObject>()), "slidingDownTheCubes");
}

void CubeController::lateUpdate() {
    GameObject* ball = player.get();
    if (!ball) return;
    Vec3 p = transform().position();
    p.z = ball->transform().position().z + offset;
    transform().setPosition(p);
}

void CubeController::onTriggerEnter(platform::Collider& other) {
    GameObject& recycled = other.gameObject();
    if (!recycled.compareTag("cube")) return;
    recycled.transform().setPosition(Vec3(0, 0, 0));
    // The push is followed directly by spawnCubes, which takes from the front, so with an empty
    // queue beforehand the same cube is placed again within this call.
    queueOfCubes.push(Ref<GameObject>(recycled));
    if (GameObject* mark = recycled.transform().child(0)) mark->setActive(false);
    recycled.setActive(false);
    spawnCubes();
}

void CubeController::spawnCubes() {
    ++counterForSpawnCubes;
    // The counter starts at 1 and is raised first, so it reaches 10 on the ninth call; after the
    // reset to 0 it takes ten. The change comes before the placement below so that the placed cube
    // already gets the new colour.
    if (counterForSpawnCubes == 10) {
        changeColor();
        counterForSpawnCubes = 0;
    }
    actualZPosition += static_cast<float>(lengthOfTheCubes);
    const float x = drawPlacementX();
    const Vec3 placement(x, kPlacementHeight, actualZPosition);

    // Skip handles whose cube no longer exists (only possible if the scene destroyed one).
    while (!queueOfCubes.empty() && !queueOfCubes.front()) queueOfCubes.pop();
    if (queueOfCubes.empty()) {
        platform::logWarning("CubeController: no recycled cube to place");
        return;
    }
    GameObject& placed = *queueOfCubes.front().get();
    queueOfCubes.pop();
    placed.transform().setPosition(placement);
    if (platform::MeshRenderer* r = cubeRenderer(placed)) r->material.setColor(currentColor);
    // Activated only after the move and the colouring, so the cube does not show up at the origin
    // or in its old colour.
    placed.setActive(true);

    // One chance in 11 of a gem. With every free gem already bound to a cube the cube simply
    // goes without one.
    Ref<GameObject> gem;
    if (engine().random().range(0, 11) == 10) {
        while (!queueOfGems.empty() && !queueOfGems.front()) queueOfGems.pop();
        if (!queueOfGems.empty()) {
            gem = queueOfGems.front();
            queueOfGems.pop();
            // Starts 0.6 above the cube's 5.0 with the same x and z; the drop then moves both by
            // equal steps, which keeps the gap.
            gem->transform().setPosition(Vec3(x, kGemHeightOnDrop, actualZPosition));
            gem->setActive(true);
        }
    }
    startSequence(slidingDownTheCubes(Ref<GameObject>(placed), gem), "slidingDownTheCubes");
}

void CubeController::changeColor() {
    auto used = std::find(colorsList.begin(), colorsList.end(), currentColor);
    if (used != colorsList.end()) colorsList.erase(used);
    // With palette A, B, C and A in use, B and C remain. After B and then C have been used the
    // list is empty and is refilled with all three, including the C still on the lane, which is
    // why the draw below has to reject the current colour.
    if (colorsList.empty()) FillColors();

    // Never keep the colour the lane already has; a palette without another colour cannot change.
    const bool anotherColour = std::any_of(colorsList.begin(), colorsList.end(),
                                           [&](const platform::Color& c) { return !(c == currentColor); });
    // Without this exit the draw loop below would never end when every entry equals the current
    // colour.
    if (!anotherColour) {
        platform::logWarning("CubeController: the palette has no other colour, the lane keeps its colour");
        return;
    }
    platform::Random& random = engine().random();
    platform::Color pick;
    do {
        pick = colorsList[static_cast<size_t>(random.range(0, static_cast<int>(colorsList.size())))];
    } while (pick == currentColor);
    currentColor = pick;

    // Also reaches cubes that are inactive at the moment, since cubeRenderer searches inactive
    // objects too. Empty slots and destroyed cubes are skipped.
    for (const Ref<GameObject>& c : instantiatedCubes)
        if (GameObject* g = c.get())
            if (platform::MeshRenderer* r = cubeRenderer(*g)) r->material.setColor("_BaseColor", currentColor);
}

void CubeController::FillColors() {
    if (!colorsList.empty()) colorsList.clear();
    for (size_t i = 0; i < 3 && i < colorsOfTheCube.size(); ++i) colorsList.push_back(colorsOfTheCube[i]);
}

// Accepts null, so callers need not check whether the cube had a gem or whether it still exists.
// Call it once per binding: a second push would put the gem in the pool twice, and two cubes could
// then share it.
void CubeController::releaseGem(GameObject* gem) {
    if (!gem) return;
    gem->transform().setPosition(Vec3(0, 0, 0));
    gem->setActive(false);
    queueOfGems.push(Ref<GameObject>(gem));
}

// This sequence owns the gem while it runs. It either returns the gem to the pool or passes it to
// moveCube and ends without releasing it.
platform::Sequence CubeController::slidingDownTheCubes(Ref<GameObject> instantiatedCube, Ref<GameObject> gem) {
    // Fast while high (speed proportional to height), then a constant 1 x slidingSpeed below 0.5.
    while (true) {
        GameObject* c = instantiatedCube.get();
        if (!c) {
            releaseGem(gem.get());
            co_return;
        }
        const float y = c->transform().position().y;
        // Written as a negation so that a NaN height also ends the loop.
        if (!(y >= kRestThreshold)) break;
        const float s = y <= 0.5f ? 0.5f : y;
        // With slidingSpeed 1, a cube at y = 5 falls at 10 units per second and one at y = 0.3 at
        // 1. Without the floor of 0.5 on s the fall would keep slowing down as the cube nears the
        // ground.
        const float down = 2 * s * slidingSpeed * engine().time().deltaTime;
        c->transform().translate(Vec3(0, -down, 0), platform::Space::World);
        if (GameObject* g = gem.get()) g->transform().translate(Vec3(0, -down, 0), platform::Space::World);
        co_await platform::NextFrame{};
    }

    // The handle was checked in the loop pass that just broke off, with no wait since, so it still
    // points to a cube.
    GameObject& settled = *instantiatedCube.get();
    // Removes what is left of the fall or an overshoot: a cube at 0.12 that moves down 0.2 ends at
    // -0.08 and is put at 0.
    setY(settled, 0);
    const Vec3 at = settled.transform().position();
    if (GameObject* g = gem.get()) g->transform().setPosition(Vec3(at.x, kGemHeight, at.z));

    // The upper bound is exclusive, so the draw is 0 to 8 and one cube in nine swings on average.
    randomForMovingTheCubeInXaxis = engine().random().range(0, 9);
    if (randomForMovingTheCubeInXaxis == 8) {
        startSequence(moveCube(instantiatedCube, gem, at.x), "moveCube");
        co_return;
    }
    if (!gem) co_return;

    // The gem stays with its cube until the lane recycles the cube (its z changes).
    const float z0 = at.z;
    while (GameObject* c = instantiatedCube.get()) {
        // Exact comparison works because the sequences here move a cube only in x and y; a new
        // placement gives it a different z as long as lengthOfTheCubes is not 0.
        if (c->transform().position().z != z0) break;
        co_await platform::NextFrame{};
    }
    releaseGem(gem.get());
}

platform::Sequence CubeController::moveCube(Ref<GameObject> cubeWillMove, Ref<GameObject> gemWillMove,
                                            float displacementInXAxis) {
    GameObject* start = cubeWillMove.get();
    if (!start) {
        releaseGem(gemWillMove.get());
        co_return;
    }
    const float z0 = start->transform().position().z;
    // Still on the lane at the same place: alive and not recycled.
    auto inPlace = [&]() {
        GameObject* c = cubeWillMove.get();
        return c && c->transform().position().z == z0;
    };
    auto step = [&](float direction) {
        // Not checked here: call step only straight after inPlace() has returned true, with no
        // wait in between.
        GameObject& c = *cubeWillMove.get();
        c.transform().translate(Vec3(direction * horizontalSpeed * engine().time().deltaTime, 0, 0),
                                platform::Space::World);
        if (GameObject* g = gemWillMove.get()) {
            const Vec3 gp = g->transform().position();
            // Copies the cube's x instead of adding the same step, so the gem cannot drift away
            // from its cube.
            g->transform().setPosition(Vec3(c.transform().position().x, kGemHeight, gp.z));
        }
    };
    while (inPlace()) {
        bool stepped = false;
        // With a centre of 2 and a margin of 0.5 the cube moves right until it is past 2.5, then
        // left until it is at 1.5 or below. Each turn may overshoot by up to one frame's step.
        while (inPlace() && cubeWillMove->transform().position().x <= displacementInXAxis + margin) {
            step(+1);
            stepped = true;
            co_await platform::NextFrame{};
        }
        while (inPlace() && cubeWillMove->transform().position().x > displacementInXAxis - margin) {
            step(-1);
            stepped = true;
            co_await platform::NextFrame{};
        }
        // A negative margin would leave both legs empty; never spin without yielding.
        if (!stepped) co_await platform::NextFrame{};
    }
    // Reached once the cube is destroyed or has a new z, so the gem is free for another placement.
    releaseGem(gemWillMove.get());
}

}  // namespace hop
