#pragma once
// The engine: owns the scene objects, runs the frame loop and holds the services.
// One engine is current at a time (the last one constructed); weak handles resolve
// through it. Time is passed in: step(dt) runs exactly one frame of dt seconds.
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/component_index.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/registry.hpp"
#include "platform/core/sequence.hpp"
#include "platform/core/spare_pool.hpp"
#include "platform/core/time.hpp"

namespace platform {

class PhysicsWorld;
class Navigation;
class Physics2D;
class Tweens;
class Input;
class Random;
class DataFolderLock;
class SettingsStore;
class LocalClock;
class SceneManager;
class Resources;
struct Services;
struct RenderSettings;
struct Screen;

struct EngineConfig {
    std::filesystem::path dataFolder;  // empty: no persistent folder (in-memory settings)
    uint64_t seed = 0;
    bool realClock = false;            // false: local clock is a manual clock (tests, bots)
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    // ---- objects ----
    GameObject& createObject(std::string name = "GameObject", GameObject* parent = nullptr);
    // A stored template tree: never simulated, only copied by instantiate().
    GameObject& createTemplate(std::string name);
    // A template's designer value: how many of its copies a scene load makes ready (1 unless
    // set, at most kMaxCopiesReady): unseen spares with room in the physics records, so that
    // as many copies alive at once in play allocate nothing.
    void setCopiesReady(const GameObject& templateRoot, uint32_t copies);
    static constexpr uint32_t kMaxCopiesReady = 256;
    // The same for a piece that many templates share (a coin, a ground slab): at least
    // `copies` spares of the piece's shape (its name, components and child count, as it is
    // now) are made ready at a load that holds one, however many copies each template wants.
    void setPieceCopiesReady(const GameObject& piece, uint32_t copies);
    // Deep copy of a template or live object, placed at a world position and rotation.
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // Deep copy keeping the original's local placement, optionally under a parent.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Destroys the object and its children at the end of the frame (or after a delay of
    // scaled time). Destroying twice is harmless.
    void destroy(GameObject* object, float delay = 0);
    void destroy(const Ref<GameObject>& object, float delay = 0) { destroy(object.get(), delay); }
    // Keeps a root object (and its children) alive across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    // ---- look-ups (active objects only, in creation order) ----
    // Look-ups by type visit only the components of matching types (see ComponentIndex). They
    // see every enabled component on an active, live object, including one whose creation hook
    // has not run yet: a component created in the same scene load (or instantiated earlier in
    // the frame) is found from any creation hook, whichever of the two the scene builder
    // created first. Disabled components and templates are never found.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // The same into a caller's vector (cleared first), so a per-frame caller reuses its storage.
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    GameObject* find(std::string_view name) const;
    template <class T>
    T* findObjectOfType() const {
        if constexpr (std::is_base_of_v<Component, T>) {
            return byType_.first<T>([this](const Component& c) { return findable(c); });
        } else {
            for (Component* c : components_)
                if (auto* t = dynamic_cast<T*>(c); t && findable(*c)) return t;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        findObjectsOfType(out);
        return out;
    }
    // The same into a caller's vector (cleared first), so a per-frame caller reuses its storage.
    template <class T>
    void findObjectsOfType(std::vector<T*>& out) const {
        out.clear();
        if constexpr (std::is_base_of_v<Component, T>) {
            byType_.collect<T>(out, [this](const Component& c) { return findable(c); });
        } else {
            for (Component* c : components_)
                if (auto* t = dynamic_cast<T*>(c); t && findable(*c)) out.push_back(t);
        }
    }
    size_t objectCount() const { return objects_.size() - objectHoles_; }
    // Every live object, in creation order (templates included).
    const std::vector<GameObject*>& objects() const {
        if (objectHoles_ > 0) compactObjects();
        return objects_;
    }

    // ---- frame loop ----
    // A negative or non-finite frame time is logged and run as a frame of 0 seconds.
    void step(float frameSeconds);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // 0 stops scaled time, 1 is normal. A negative or non-finite scale is logged and taken as 0.
    void setTimeScale(float s);

    // ---- sequences and repeating calls ----
    SequenceHandle startSequence(Component& owner, Sequence sequence, std::string_view name);
    void stopSequence(SequenceHandle handle);
    void stopSequences(const Component& owner, std::string_view name);
    void stopAllSequences(const Component& owner);
    bool isRunning(SequenceHandle handle) const;
    size_t runningSequenceCount() const;
    void invoke(Component& owner, std::string_view name, std::function<void()> call, float delay, float interval);
    bool isInvoking(const Component& owner, std::string_view name) const;  // empty name: any
    void cancelInvoke(const Component& owner, std::string_view name);      // empty name: all

    // ---- subsystems and services ----
    PhysicsWorld& physics() { return *physics_; }
    Physics2D& physics2D() { return *physics2D_; }
    // The path finder, stepped every frame after the timed sequences and repeating calls.
    Navigation& navigation() { return *navigation_; }
    // Replaces it (tests install the recording fake); do so before any agent exists.
    void setNavigation(std::unique_ptr<Navigation> navigation);
    Tweens& tweens() { return *tweens_; }
    Input& input() { return *input_; }
    Random& random() { return *random_; }
    SettingsStore& prefs() { return *prefs_; }
    LocalClock& clock() { return *clock_; }
    void setClock(std::unique_ptr<LocalClock> clock);
    SceneManager& scenes() { return *scenes_; }
    Resources& resources() { return *resources_; }
    Services& services() { return *services_; }
    RenderSettings& render() { return *render_; }
    Screen& screen() { return *screen_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    Registry& registry() { return registry_; }

    // Runs callbacks at the end of the frame (after destruction), e.g. scene loads.
    void atEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }
    // Destroys every object at once (shutdown, tests).
    void destroyAllNow();
    // Destroys every non-persistent object now (scene unload).
    void unloadSceneObjectsNow();
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Internal, at a scene load and when a resource is built: spare copies' storage (never
    // registered: no id, no hook, nothing a scene can see) is made until each template's
    // shapes have as many kept as its copies ready, and the physics world makes room for
    // their colliders and bodies, so that that many copies in play allocate nothing.
    void prepareSpares(const GameObject& templateRoot);
    void prepareTemplateSpares();  // every template of the scene
    // Internal: called by GameObject / Component.
    void onComponentAdded(Component& c);
    void onActiveChanged(GameObject& object, bool wasActiveInHierarchy);
    void setComponentEnabled(Component& c, bool on);
    // Awoken, enabled, active, not destroyed.
    bool usable(const Component& c) const {
        return c.awoken_ && !c.destroyed_ && c.enabled_ && !c.owner_->destroyQueued_ && c.owner_->activeInHierarchy();
    }
    bool findable(const Component& c) const;  // enabled, active, not destroyed (awoken or not)
    // Counts changes of structure: parents set, components added or destroyed. Caches of what
    // a component finds up its hierarchy (a collider's rigid body) refresh when it moves.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void onHierarchyChanged() { ++hierarchyVersion_; }
    // Tells the physics world, once until it looks, that an object it keeps colliders for
    // moved, changed activity, had a component switched or was queued for destruction.
    void notePhysicsChange(GameObject& g) {
        if (g.physicsRecords_ > 0 && !g.physicsNoted_) {
            g.physicsNoted_ = true;
            reportPhysicsChange(g);
        }
    }

private:
    struct SequenceEntry;
    struct InvokeEntry;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };

    void runAwake();
    void runStart();
    void runPhysics();
    void runSequences();
    void runInvokes();
    void flushDestroyed();
    void destroyTree(GameObject& root);
    void prefetchQueued(size_t index) const;
    void registerComponent(Component& c);
    void callDisable(Component& c);
    void callEnable(Component& c);
    GameObject& cloneTree(const GameObject& original, GameObject* parent);
    GameObject& newCopy(const GameObject& source, bool root);  // a spare one reused, or a new one
    GameObject& listObject(GameObject& object);     // gives it an id and a place in the list
    // Gives a new copy's lists and name room for what a copy of `source` holds, made once.
    static void sizeListsFor(GameObject& g, const GameObject& source, bool root);
    static constexpr std::string_view kCloneSuffix = "(Clone)";  // ends an instantiated root's name
    // A copy of the source: made of `old` (a spare copy's component in its place) when it
    // is of the source's type, else of a spare of that type, else new.
    std::unique_ptr<Component> copyComponent(const Component& source, std::unique_ptr<Component> old);
    void syncWaitClock();
    void reportPhysicsChange(GameObject& g);
    template <class F>
    void walkHook(HookList& list, F&& f);
    void joinHooks(Component& c);
    void leaveHooks(Component& c);

    Registry registry_;
    EngineConfig config_;
    std::filesystem::path dataFolder_;
    Time time_;
    double physicsAccumulator_ = 0;
    bool quitRequested_ = false;

    // Creation order. Destruction leaves holes (null), closed once they make up a good part of
    // the list, so that destroying costs the same whatever the size of the scene.
    mutable std::vector<GameObject*> objects_;  // owned
    std::vector<Component*> components_;
    mutable size_t objectHoles_ = 0;
    size_t componentHoles_ = 0;
    void compactObjects() const;
    void compactComponents();
    mutable ComponentIndex byType_;           // the same components by type (look-ups learn types)
    uint64_t nextComponentSerial_ = 1;
    uint64_t hierarchyVersion_ = 0;
    std::vector<std::unique_ptr<std::vector<GameObject*>>> treeScratch_;  // one per nested destruction
    size_t treeDepth_ = 0;
    std::vector<GameObject*> markScratch_;
    struct CloneScratch;
    std::vector<std::unique_ptr<CloneScratch>> cloneScratch_;  // one per nested instantiation
    size_t cloneDepth_ = 0;
    std::vector<Component*> snapshot_;        // reused per phase
    // Destroyed objects and components, reused by the next ones made (see SparePool), so that
    // instantiating a template in play allocates nothing once an earlier copy was destroyed.
    SparePool spares_;
    std::unordered_map<Id, uint32_t> copiesReady_;  // by template root, where set
    std::unordered_map<uint64_t, uint32_t> pieceCopiesReady_;  // by the piece's spare shape
    struct SpareNeeds;
    void addSpareNeeds(const GameObject& templateRoot, SpareNeeds& needs) const;
    void makeSpares(const SpareNeeds& needs);
    void makeRoomForCopies(const SpareNeeds& needs);
    void makeRoomForSequences();
    void makeRoomInWalkedLists(size_t objects, size_t components);
    void makeRoomAfterStart();
    std::unique_ptr<SpareNeeds> roomAfterStart_;  // the last load's, until the frame ends
    HookList fixedUpdates_{Hook::FixedUpdate}, updates_{Hook::Update}, lateUpdates_{Hook::LateUpdate};
    // Something may have woken since the creation hooks last ran: a component was added or an
    // object activated. Waiting components on inactive objects are not looked at until then.
    bool awakeDue_ = false;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<Component>> pendingStart_;
    struct ActiveWalk {
        std::vector<GameObject*> stack;
        std::vector<Component*> affected;
    };
    std::vector<std::unique_ptr<ActiveWalk>> activeWalkScratch_;  // one per nesting level
    size_t activeWalkDepth_ = 0;
    std::vector<Ref<Component>> pendingScratch_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<SequenceEntry> sequences_;
    // Names sequences were started under, kept once each (starting one allocates no name).
    std::set<std::string, std::less<>> sequenceNames_;
    // Nodes with room for a name, made ahead so that naming a new sequence in play allocates nothing.
    std::vector<std::set<std::string, std::less<>>::node_type> sequenceNameNodes_;
    const std::string& internSequenceName(std::string_view name);
    std::vector<InvokeEntry> invokes_;
    std::vector<std::function<void()>> endOfFrame_;
    uint64_t nextSequenceSerial_ = 1;

    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Physics2D> physics2D_;
    std::unique_ptr<Navigation> navigation_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Random> random_;
    std::shared_ptr<DataFolderLock> folderLock_;  // outlives the store, which saves its last changes on closing
    std::unique_ptr<SettingsStore> prefs_;
    int durableSceneLoads_ = 0;  // the scene loads up to the last durable settings commit
    std::unique_ptr<LocalClock> clock_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<RenderSettings> render_;
    std::unique_ptr<Screen> screen_;
    Engine* previous_ = nullptr;
};

// The current engine (shorthand for Engine::current()).
inline Engine& engine() { return Engine::current(); }

}  // namespace platform
