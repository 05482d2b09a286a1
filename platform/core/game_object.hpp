#pragma once
// A scene object: name, tag, active flag, transform, components.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/slab_allocator.hpp"
#include "platform/core/transform.hpp"

namespace platform {

class GameObject final : public Object {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return active_; }
    // Active itself and every parent active; never true for objects inside a template.
    // Kept up to date as objects are switched and moved, so reading it walks nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Enable and disable hooks run at once; a component that never started starts next frame.
    void setActive(bool on);

    bool isTemplate() const;  // part of a stored template tree (never simulated)
    bool persistent() const { return persistent_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }
    Ref<GameObject> ref() { return Ref<GameObject>(this); }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy() && !isTemplate()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : transform_.children())
            if (GameObject* g = ch.get())
                if (auto* t = g->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same into a caller's vector (cleared first), so a caller reuses its storage.
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        collectInChildren<T>(out, includeInactive);
    }
    // This object first, then each parent.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* g = this; g; g = g->transform_.parent())
            if (auto* t = g->getComponent<T>()) return t;
        return nullptr;
    }
    const SlabVector<std::unique_ptr<Component>>& components() const { return components_; }

    // Internal, for the physics world: how many of its collider records stand for this
    // object. While there are any, the engine reports the object's moves, activity changes,
    // switched components and queued destruction (Engine::notePhysicsChange).
    void addPhysicsRecord() { ++physicsRecords_; }
    void removePhysicsRecord() {
        if (physicsRecords_ > 0) --physicsRecords_;
    }
    // Clears the reported mark once the physics world has looked at the object.
    void clearPhysicsNote() { physicsNoted_ = false; }

    // Scene objects are kept in slabs (see BlockPool): freeing many, as an unload beyond the
    // engine's spares does, returns whole slabs, and objects made in a row lie in a row.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

private:
    friend class Engine;
    friend class Transform;
    friend class SparePool;
    GameObject(Engine& engine, std::string name);
    // Puts a destroyed object (out of every list) back as a fresh one would be made, keeping
    // its strings' and lists' storage. Components left on it (a spare kept by its shape keeps
    // its old ones) are the caller's to take off.
    void reuse(std::string_view name);
    void attach(std::unique_ptr<Component> c);
    // Works activeInHierarchy out again for this object and, where it changed, its children.
    void refreshActiveInHierarchy();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy() && !isTemplate()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (auto& ch : transform_.children())
            if (GameObject* g = ch.get()) g->collectInChildren<T>(out, includeInactive);
    }

    // reuse() sets each field below back to its start value: a new one goes there too.
    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool templateRoot_ = false;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyQueued_ = false;
    bool physicsNoted_ = false;  // reported to the physics world since it last looked
    uint32_t slot_ = 0;  // place in the engine's list of objects
    uint32_t physicsRecords_ = 0;
    uint64_t spareShape_ = 0;  // shape of what it was copied from (SparePool), 0 if made
    Transform transform_;
    SlabVector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
