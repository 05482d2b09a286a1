/*
 * Compares a rotator with chosen angles and speeds to one left at its defaults, first at their
 * starting pose and then after each of five physics steps.
 */
#include "scenery/rotator.hpp"

#include <gtest/gtest.h>

#include "scenery_fixture.hpp"

namespace scenery {
namespace {

TEST(RotatorTest, StartsAtTheGivenYawAndTurnsEveryLocalAxisEachPhysicsStep) {
    testing::SceneryFixture f;
    auto& spinner = f.engine.createObject("Spinner").addComponent<Rotator>();
    spinner.rotX = 10;
    // Equal bounds leave a single possible starting yaw, which makes the result predictable.
    spinner.minRotY = spinner.maxRotY = 90;
    spinner.rotZ = 0;
    spinner.speedX = 0;
    spinner.speedZ = 0;
    auto& plain = f.engine.createObject("Plain").addComponent<Rotator>();  // defaults
    // A frame of zero length starts the components without turning them, so the starting angles
    // can be read alone.
    f.engine.step(0);  // first frame, no physics step yet
    EXPECT_NEAR(spinner.transform().eulerAngles().x, 10, 1e-3f);
    EXPECT_NEAR(spinner.transform().eulerAngles().y, 90, 1e-3f);

    // Frames as long as the physics step give one turn per frame, so after n frames the turn is
    // 200 * step * n degrees.
    const float step = f.engine.time().fixedDeltaTime;
    for (int n = 1; n <= 5; ++n) {
        f.engine.step(step);
        EXPECT_NEAR(spinner.transform().localEulerAngles().y, 90 + 200 * step * n, 1e-2f) << n;
        EXPECT_NEAR(spinner.transform().localEulerAngles().x, 10, 1e-2f);
        // All three angles grow by the same sum, so they are added axis by axis; composing small
        // rotations would mix them.
        const platform::Vec3 a = plain.transform().localEulerAngles();
        EXPECT_NEAR(a.x, 200 * step * n, 1e-2f);
        EXPECT_NEAR(a.y, 200 * step * n, 1e-2f);
        EXPECT_NEAR(a.z, 200 * step * n, 1e-2f);
    }
}

}  // namespace
}  // namespace scenery
