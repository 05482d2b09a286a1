#pragma once
// Destroyed objects and components kept for reuse, and which one a new object or copy takes,
// so that making objects in play allocates nothing once earlier ones were destroyed.
//
// A copy (of a template or of a live object) is kept by the shape of the object it was copied
// from: its name, whether it was the copy's root, its components' types and its child count.
// The next copy of an object of that shape takes it back with its components on it and its
// name, component and child lists as long as they were, so nothing of it grows. An object kept
// with no shape (made by createObject) gives its components to lists by type, from which
// copies of other shapes are made by assignment; an object with no spare of its shape takes any
// spare. A scene unload keeps of each shape and type as many as the scene copied (at least a
// few), what the next load of that scene is likely to need; the pool outlives scene loads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class Component;
class GameObject;

class SparePool {
public:
    static constexpr size_t kMaxObjects = 16384;   // all spare objects
    static constexpr size_t kMaxPerType = 16384;   // spare components of one type
    static constexpr size_t kMinPerType = 64;      // kept of a type at an unload
    static constexpr size_t kMinPerShape = 16;     // kept of a shape at an unload

    SparePool() = default;
    SparePool(const SparePool&) = delete;
    SparePool& operator=(const SparePool&) = delete;
    ~SparePool() { clear(); }

    // The shape a copy of `source` is kept by (never 0).
    static uint64_t shapeOf(const GameObject& source, bool root);
    // A spare copied from an object of this shape, with its old components still on it
    // (destroyed, out of every list); nullptr when none is kept. The shape is noted as one
    // that copies are made of, so that keeping its first copy later allocates nothing.
    GameObject* takeShaped(uint64_t shape);
    // Any spare, with no components; nullptr when none is kept.
    GameObject* takeAny();
    // Whether an object kept with no shape is there for takeAny to give first.
    bool hasPlain() const { return !plain_.empty(); }
    // Notes one more object with no shape (made by createObject, or another shape's spare
    // taken for it): the list such objects are kept in gets room for every one now, so that
    // destroying them later allocates nothing. One kept past that room is deleted.
    void noteMadePlain();
    // A spare component of the type bucket to assign a copy to, counted as one copied.
    std::unique_ptr<Component> takeComponent(uint32_t bucket);
    void noteCopied(uint32_t bucket);
    // Keeps a destroyed component (past every hook and list); deletes it when it cannot be reused.
    void keepComponent(std::unique_ptr<Component> c);
    // Keeps a destroyed object (past every hook and list): with its components when it was
    // copied from a shape, else they go to the lists by type. Deleted when the pool is full.
    void keep(GameObject* object);
    // At a scene unload: what the unloaded scene did not copy goes, down to the minimums.
    void trim();
    void clear();

    size_t objectCount() const { return objects_; }
    // Whether copies of the shape were ever made or kept.
    bool knows(uint64_t shape) const { return shaped_.count(shape) != 0; }
    // Spares of the shape kept now.
    size_t keptOf(uint64_t shape) const {
        auto it = shaped_.find(shape);
        return it == shaped_.end() ? 0 : it->second.kept.size();
    }
    // Spares of the shape made ready for a scene's copies: takeAny leaves that many to the
    // shape's own copies. clearReady() forgets every shape's (at a scene load).
    void setReady(uint64_t shape, size_t count);
    void clearReady();
    // Lists for components of this many type buckets, made ahead of their first copies.
    void reserveTypes(size_t buckets) {
        if (typed_.size() < buckets) typed_.resize(buckets);
    }
    // Room for `room` spare components of a type: as many as the engine's list of that type
    // has room for, so that every one alive can be kept. A component is kept only while its
    // type's list has room, so keeping one never allocates; one past it is deleted, and a
    // later copy of its type is made new.
    void makeRoomForType(uint32_t bucket, size_t room) {
        if (bucket >= typed_.size() || typed_[bucket].kept.capacity() < room) growRoomForType(bucket, room);
    }

private:
    struct Shaped {
        std::vector<GameObject*> kept;
        size_t copied = 0;  // copies of the shape made since the last unload
        size_t objects = 0;  // objects of the shape, kept or alive: the room `kept` is given
        size_t ready = 0;    // kept for the shape's own copies only (setReady)
    };
    struct Typed {
        std::vector<std::unique_ptr<Component>> kept;
        size_t copied = 0;  // copies of the type made since the last unload
    };
    Typed& typed(uint32_t bucket);
    void growRoomForType(uint32_t bucket, size_t room);
    void stripComponents(GameObject& object);

    std::unordered_map<uint64_t, Shaped> shaped_;
    size_t shapedCount_ = 0;  // objects kept by shape
    std::vector<GameObject*> plain_;
    size_t plainMade_ = 0;  // objects made with no shape: the room `plain_` is given
    std::vector<Typed> typed_;  // by type bucket of the engine's component index
    size_t objects_ = 0;
};

}  // namespace platform
