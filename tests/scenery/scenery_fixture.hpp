#pragma once
// Shared bits of the scenery tests: an engine stepped in fixed frames and a marker template.
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"

namespace scenery::testing {

struct SceneryFixture {
    platform::Engine engine;

    void step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) engine.step(dt);
    }
    platform::GameObject& makeTemplate(const std::string& name) { return engine.createTemplate(name); }
    // Live copies of a template (named "<name>(Clone)").
    int copiesOf(const std::string& name) const {
        int n = 0;
        for (const platform::GameObject* g : engine.objects())
            if (!g->isTemplate() && g->name().starts_with(name)) ++n;
        return n;
    }
};

}  // namespace scenery::testing
