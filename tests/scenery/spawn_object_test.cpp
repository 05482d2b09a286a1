/*
 * Calls the trigger handler directly with a collider that lacks the player's tag and then with the
 * player's, and counts the copies that appear. The drop's references are one template and four
 * markers.
 */
#include "scenery/spawn_object.hpp"

#include <gtest/gtest.h>

#include "platform/physics/physics_collider.hpp"
#include "scenery_fixture.hpp"

namespace scenery {
namespace {

TEST(SpawnObjectTest, EachPlayerEntryDropsFourItemsAtTheMarkers) {
    testing::SceneryFixture f;
    auto& drop = f.engine.createObject("Drop").addComponent<SpawnObject>();
    // SpawnItem is what gets copied; SpawnItem2 to SpawnItem5 only say where the copies go.
    drop.SpawnItem = f.makeTemplate("Crate").ref();
    platform::Ref<platform::GameObject>* markers[] = {&drop.SpawnItem2, &drop.SpawnItem3, &drop.SpawnItem4,
                                                      &drop.SpawnItem5};
    for (int i = 0; i < 4; ++i) {
        platform::GameObject& m = f.engine.createObject("Marker");
        // Each marker has its own x, from 0 to 3, so a copy's position tells which marker it came
        // from.
        m.transform().setPosition({float(i), 5, 0});
        *markers[i] = m.ref();
    }
    platform::GameObject& player = f.engine.createObject("Player");
    player.setTag("Player");
    auto& playerCollider = player.addComponent<platform::BoxCollider>();
    auto& otherCollider = f.engine.createObject("Rock").addComponent<platform::BoxCollider>();
    f.step();

    drop.onTriggerEnter(otherCollider);
    EXPECT_EQ(f.copiesOf("Crate"), 0);
    drop.onTriggerEnter(playerCollider);
    ASSERT_EQ(f.copiesOf("Crate"), 4);
    int i = 0;
    for (const platform::GameObject* g : f.engine.objects()) {
        // The template's own name also starts with "Crate", so it has to be left out.
        if (g->isTemplate() || !g->name().starts_with("Crate")) continue;
        // The index advances only on copies, so this also needs the engine to list them in marker
        // order.
        EXPECT_EQ(g->transform().position(), platform::Vec3(float(i++), 5, 0));
        // Compared as an angle between rotations, because at a pitch of -90 degrees the same
        // rotation has many Euler forms.
        EXPECT_NEAR(platform::angleBetween(g->transform().rotation(), platform::quatFromEulerDegrees({-90, 0, 0})), 0,
                    1e-3f);
    }
    // A second entry drops four more, 4 + 4 = 8: the drop isn't used up by the first.
    drop.onTriggerEnter(playerCollider);
    EXPECT_EQ(f.copiesOf("Crate"), 8);
}

}  // namespace
}  // namespace scenery
