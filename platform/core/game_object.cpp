#include "platform/core/game_object.hpp"

#include <new>

#include "platform/core/block_pool.hpp"
#include "platform/core/engine.hpp"

namespace platform {

namespace {
// One pool for every engine's objects, made on first use and never destroyed, so that no object
// outlives it whatever the order of static destruction. A plain pointer, constant-initialised:
// reading it needs no guard, and it runs for every object made and freed.
BlockPool* g_objectPool = nullptr;
BlockPool& objectPool() {
    if (!g_objectPool) g_objectPool = new BlockPool(sizeof(GameObject));
    return *g_objectPool;
}
}  // namespace

void* GameObject::operator new(std::size_t size) {
    if (size > sizeof(GameObject)) return ::operator new(size);
    return objectPool().allocate();
}

void GameObject::operator delete(void* p, std::size_t size) noexcept {
    if (size > sizeof(GameObject))
        ::operator delete(p);
    else
        objectPool().release(p);
}

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::reuse(std::string_view name) {
    name_.assign(name);
    tag_.assign("Untagged");
    active_ = true;
    templateRoot_ = false;
    activeInHierarchy_ = true;
    persistent_ = false;
    destroyQueued_ = false;
    physicsNoted_ = false;  // a note left by the destroyed object would hide this one's changes
    physicsRecords_ = 0;
    slot_ = 0;
    spareShape_ = 0;
    transform_.reset();
}

void GameObject::refreshActiveInHierarchy() {
    const GameObject* p = transform_.parent();
    const bool now = active_ && !templateRoot_ && (!p || p->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& ch : transform_.children())
        if (GameObject* g = ch.get()) g->refreshActiveInHierarchy();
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
    refreshActiveInHierarchy();
    engine_->onActiveChanged(*this, was);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_->onComponentAdded(ref);
}

}  // namespace platform
