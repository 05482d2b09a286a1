#include "platform/core/game_object.hpp"

#include "platform/core/engine.hpp"

namespace platform {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->transform_.parent()) {
        if (!g->active_ || g->templateRoot_) return false;
    }
    return true;
}

bool GameObject::isTemplate() const {
    for (const GameObject* g = this; g; g = g->transform_.parent())
        if (g->templateRoot_) return true;
    return false;
}

void GameObject::setActive(bool on) {
    if (active_ == on) return;
    bool was = activeInHierarchy();
    active_ = on;
    engine_->onActiveChanged(*this, was);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_->onComponentAdded(ref);
}

}  // namespace platform
