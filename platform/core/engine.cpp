#include "platform/core/engine.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/storage/data_files.hpp"
#include "platform/core/input.hpp"
#include "platform/core/local_clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefetch.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/navigation/engine_navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics2d.hpp"
#include "platform/core/random.hpp"
#include "platform/rendering/render.hpp"
#include "platform/core/resources.hpp"
#include "platform/core/scenes.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/achievements_screen.hpp"
#include "platform/storage/data_folder_lock.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/tween.hpp"
#include "platform/ui/screen.hpp"

namespace platform {

namespace {
Engine* g_engine = nullptr;
detail::WaitClock g_waitClock;
}  // namespace

const detail::WaitClock& detail::waitClock() { return g_waitClock; }

void Sequence::promise_type::unhandled_exception() noexcept {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        logError(std::string("A timed sequence failed: ") + e.what());
    } catch (...) {
        logError("A timed sequence failed with an unknown error");
    }
}

struct Engine::SequenceEntry {
    uint64_t serial;
    Ref<Component> owner;
    const std::string* name;  // interned in sequenceNames_
    Sequence::Handle handle;
    bool stopped = false;
    bool running = false;
};

struct Engine::InvokeEntry {
    Ref<Component> owner;
    std::string name;
    std::function<void()> call;
    double due;
    float interval;  // <= 0: once
    bool cancelled = false;
    uint64_t addedFrame;
};

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    previous_ = g_engine;
    g_engine = this;
    Registry::setCurrent(&registry_);
    dataFolder_ = config_.dataFolder;
    random_ = std::make_unique<Random>(config_.seed);
    if (!dataFolder_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataFolder_, ec);
        // Another process owning the folder leaves this run its values to read and nothing to save.
        folderLock_ = DataFolderLock::acquire(dataFolder_);
        prefs_ = folderLock_->owned() ? SettingsStore::open(dataFolder_ / "settings.sqlite3")
                                      : SettingsStore::openWithoutSaving(dataFolder_ / "settings.sqlite3");
    } else {
        prefs_ = SettingsStore::inMemory();
    }
    if (config_.realClock)
        clock_ = std::make_unique<SystemLocalClock>();
    else
        clock_ = std::make_unique<ManualLocalClock>(civilToTicks(2026, 1, 1, 12, 0, 0), 0);
    input_ = std::make_unique<Input>();
    screen_ = std::make_unique<Screen>();
    render_ = std::make_unique<RenderSettings>();
    scenes_ = std::make_unique<SceneManager>(*this);
    resources_ = std::make_unique<Resources>(*this);
    tweens_ = std::make_unique<Tweens>(*this);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    physics2D_ = std::make_unique<Physics2D>(*this);
    navigation_ = makeEngineNavigation(*this);
    services_ = std::make_unique<Services>();
    installLocalServices(*services_, *this);
    if (auto* games = dynamic_cast<LocalGameServices*>(services_->gameServices.get()))
        games->openScreen = [this](const std::vector<AchievementProgress>& list) { openAchievementsScreen(*this, list); };
    syncWaitClock();
}

Engine::~Engine() {
    destroyAllNow();
    spares_.clear();
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    invokes_.clear();
    services_.reset();
    navigation_.reset();
    physics2D_.reset();
    physics_.reset();
    tweens_.reset();
    resources_.reset();
    scenes_.reset();
    g_engine = previous_;
    Registry::setCurrent(previous_ ? &previous_->registry_ : nullptr);
}

Engine& Engine::current() {
    assert(g_engine && "no engine is running");
    return *g_engine;
}
bool Engine::hasCurrent() { return g_engine != nullptr; }

void Engine::setNavigation(std::unique_ptr<Navigation> navigation) {
    if (navigation) navigation_ = std::move(navigation);
}

void Engine::setClock(std::unique_ptr<LocalClock> clock) {
    if (clock) clock_ = std::move(clock);
}

// ---------------------------------------------------------------- objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    const bool plainSpare = spares_.hasPlain();
    GameObject* spare = spares_.takeAny();
    if (!plainSpare) spares_.noteMadePlain();  // a new object, or another shape's spare
    if (spare) spare->reuse(name);
    GameObject& g = listObject(spare ? *spare : *new GameObject(*this, std::move(name)));
    if (parent) g.transform().setParent(parent, false);
    return g;
}

GameObject& Engine::newCopy(const GameObject& source, bool root) {
    const uint64_t shape = SparePool::shapeOf(source, root);
    GameObject* g = spares_.takeShaped(shape);
    if (g) {
        g->reuse(source.name_);
    } else {
        // Another shape's spare or a new object: its lists grow once, to the size they need.
        g = spares_.takeAny();
        if (g)
            g->reuse(source.name_);
        else
            g = new GameObject(*this, source.name_);
        sizeListsFor(*g, source, root);
    }
    g->spareShape_ = shape;
    return listObject(*g);
}

void Engine::sizeListsFor(GameObject& g, const GameObject& source, bool root) {
    g.components_.reserve(source.components_.size());
    g.transform_.children_.reserve(source.transform_.childCount());
    if (root) g.name_.reserve(source.name_.size() + kCloneSuffix.size());
}

GameObject& Engine::listObject(GameObject& g) {
    registry_.add(g);
    g.slot_ = static_cast<uint32_t>(objects_.size());
    objects_.push_back(&g);
    return g;
}

std::unique_ptr<Component> Engine::copyComponent(const Component& source, std::unique_ptr<Component> old) {
    const uint32_t bucket = source.typeBucket_;
    if (bucket != UINT32_MAX && source.reusesStorage()) {
        if (old && old->typeBucket_ == bucket) {
            spares_.noteCopied(bucket);
            if (old->copyFrom(source)) return old;
        } else {
            if (old) spares_.keepComponent(std::move(old));
            if (std::unique_ptr<Component> copy = spares_.takeComponent(bucket); copy && copy->copyFrom(source)) return copy;
        }
    } else if (old) {
        spares_.keepComponent(std::move(old));
    }
    return source.clone();
}

// What a load's templates want kept: per shape a node to make spares from and as many as
// the template that wants most of it (templates that share a shape, such as many course
// blocks' pieces, rarely have all their copies alive at once). Templates whose count the
// scene set also keep their shapes' spares from copies of other shapes, and get room for
// the colliders and bodies of all their copies ready.
struct Engine::SpareNeeds {
    struct Shape {
        uint64_t shape;
        const GameObject* node;
        bool root;
        size_t want;
        size_t mine;            // wanted by the template that last counted it
        const GameObject* by;   // that template
        size_t reserved;        // kept for the shape's own copies: the most a set count wants
    };
    std::vector<Shape> shapes;
    std::unordered_map<uint64_t, size_t> byShape;  // place in `shapes`
    size_t colliders = 0, bodies = 0;
    // For the engine's own lists: the largest template tree, and of every template's copies
    // ready (one where no count is set) the copies, their objects and their components by
    // type bucket.
    size_t largestTree = 0, largestComponents = 0, copies = 0, objects = 0, components = 0;
    std::vector<std::pair<uint32_t, size_t>> byType;
};

void Engine::setCopiesReady(const GameObject& templateRoot, uint32_t copies) {
    copiesReady_[templateRoot.id()] = std::min(copies, kMaxCopiesReady);
}

void Engine::setPieceCopiesReady(const GameObject& piece, uint32_t copies) {
    uint32_t& ready = pieceCopiesReady_[SparePool::shapeOf(piece, piece.templateRoot_)];
    ready = std::max(ready, std::min(copies, kMaxCopiesReady));
}

void Engine::addSpareNeeds(const GameObject& templateRoot, SpareNeeds& needs) const {
    auto set = copiesReady_.find(templateRoot.id());
    const bool chosen = set != copiesReady_.end();
    const size_t copies = chosen ? set->second : 1;
    if (copies == 0) return;
    size_t nodes = 0, components = 0;
    needs.copies += copies;
    std::vector<const GameObject*> stack{&templateRoot};
    while (!stack.empty()) {
        const GameObject& node = *stack.back();
        stack.pop_back();
        ++nodes;
        components += node.components_.size();
        for (const auto& ch : node.transform_.children())
            if (const GameObject* g = ch.get(); g && !g->destroyQueued_) stack.push_back(g);
        const bool root = &node == &templateRoot;
        const uint64_t shape = SparePool::shapeOf(node, root);
        // Within this template a shape counts once per node; against others, the larger want.
        auto [at, added] = needs.byShape.try_emplace(shape, needs.shapes.size());
        if (added) {
            needs.shapes.push_back({shape, &node, root, copies, copies, &templateRoot, chosen ? copies : 0});
        } else {
            SpareNeeds::Shape& same = needs.shapes[at->second];
            same.mine = same.by == &templateRoot ? same.mine + copies : copies;
            same.by = &templateRoot;
            same.want = std::max(same.want, same.mine);
            if (chosen) same.reserved = std::max(same.reserved, same.mine);
        }
        // A shared piece's own count: the copies it wants beyond the templates' are made
        // once, with room for them in the lists and the physics records.
        size_t more = 0;
        if (auto piece = pieceCopiesReady_.find(shape); piece != pieceCopiesReady_.end()) {
            SpareNeeds::Shape& s = needs.shapes[at->second];
            if (piece->second > s.want) more = piece->second - s.want;
            s.want = std::max<size_t>(s.want, piece->second);
            s.reserved = std::max<size_t>(s.reserved, piece->second);
        }
        needs.objects += copies + more;
        for (const auto& c : node.components_) {
            if (c->destroyed_) continue;
            if (dynamic_cast<const Collider*>(c.get())) needs.colliders += (chosen ? copies : 0) + more;
            if (dynamic_cast<const Rigidbody*>(c.get())) needs.bodies += (chosen ? copies : 0) + more;
            if (c->typeBucket_ != UINT32_MAX) needs.byType.emplace_back(c->typeBucket_, copies + more);
            needs.components += copies + more;
        }
    }
    needs.largestTree = std::max(needs.largestTree, nodes);
    needs.largestComponents = std::max(needs.largestComponents, components);
}

void Engine::makeSpares(const SpareNeeds& needs) {
    makeRoomForCopies(needs);
    if (needs.colliders > 0 || needs.bodies > 0) physics_->reserve(needs.colliders, needs.bodies);
    for (const SpareNeeds::Shape& s : needs.shapes) {
        const GameObject& node = *s.node;
        if (s.reserved > 0) spares_.setReady(s.shape, s.reserved);
        for (size_t have = spares_.keptOf(s.shape); have < s.want; ++have) {
            if (spares_.objectCount() >= SparePool::kMaxObjects) return;
            auto* g = new GameObject(*this, node.name_);
            g->spareShape_ = s.shape;
            sizeListsFor(*g, node, s.root);
            for (const auto& c : node.components_) {
                if (c->destroyed_ || c->typeBucket_ == UINT32_MAX || !c->reusesStorage()) continue;
                std::unique_ptr<Component> spare = c->clone();
                spare->typeBucket_ = c->typeBucket_;
                spare->destroyed_ = true;
                g->components_.push_back(std::move(spare));
            }
            spares_.keep(g);
        }
    }
}

void Engine::prepareSpares(const GameObject& templateRoot) {
    SpareNeeds needs;
    addSpareNeeds(templateRoot, needs);
    makeSpares(needs);
    // A template loaded in play: the lists walked in a frame get their room at its end.
    if (!roomAfterStart_) {
        roomAfterStart_ = std::make_unique<SpareNeeds>(std::move(needs));
        return;
    }
    SpareNeeds& due = *roomAfterStart_;
    due.largestTree = std::max(due.largestTree, needs.largestTree);
    due.largestComponents = std::max(due.largestComponents, needs.largestComponents);
    due.copies += needs.copies;
    due.objects += needs.objects;
    due.components += needs.components;
    due.colliders += needs.colliders;
    due.byType.insert(due.byType.end(), needs.byType.begin(), needs.byType.end());
}

void Engine::prepareTemplateSpares() {
    // Counts set on templates that are gone (an earlier scene's) are dropped.
    std::erase_if(copiesReady_, [&](const auto& entry) {
        auto* g = dynamic_cast<GameObject*>(registry_.resolve(entry.first));
        return !g || !g->templateRoot_ || g->destroyQueued_;
    });
    spares_.clearReady();
    SpareNeeds needs;
    for (GameObject* g : objects_)
        if (g && g->templateRoot_ && !g->destroyQueued_) addSpareNeeds(*g, needs);
    makeSpares(needs);
    roomAfterStart_ = std::make_unique<SpareNeeds>(std::move(needs));
}

// The scene's first frame may copy objects that no template's count describes (a lane of
// cubes, a pool of gems); once it is done (and at the end of a frame that loaded a template),
// the lists get room for the copies ready again, and Bullet's pair cache room for the pairs
// of every collider alive or ready.
void Engine::makeRoomAfterStart() {
    makeRoomForCopies(*roomAfterStart_);
    makeRoomInWalkedLists(roomAfterStart_->objects, roomAfterStart_->components);
    size_t colliders = roomAfterStart_->colliders;
    for (const Component* c : components_)
        if (c && dynamic_cast<const Collider*>(c)) ++colliders;
    physics_->reservePairs(colliders);
    roomAfterStart_.reset();
}

GameObject& Engine::createTemplate(std::string name) {
    GameObject& g = createObject(std::move(name));
    g.templateRoot_ = true;
    g.refreshActiveInHierarchy();
    return g;
}

void Engine::onComponentAdded(Component& c) {
    registry_.add(c);
    registerComponent(c);
    pendingAwake_.push_back(Ref<Component>(&c));
    awakeDue_ = true;
}

void Engine::registerComponent(Component& c) {
    c.serial_ = nextComponentSerial_++;
    c.slot_ = static_cast<uint32_t>(components_.size());
    components_.push_back(&c);
    byType_.add(c);
    spares_.makeRoomForType(c.typeBucket_, byType_.roomOf(c.typeBucket_));
    ++hierarchyVersion_;
}

bool Engine::findable(const Component& c) const {
    return !c.destroyed_ && c.enabled_ && !c.owner_->destroyQueued_ && c.owner_->activeInHierarchy();
}

void Engine::joinHooks(Component& c) {
    fixedUpdates_.join(c);
    updates_.join(c);
    lateUpdates_.join(c);
}

void Engine::leaveHooks(Component& c) {
    fixedUpdates_.leave(c);
    updates_.leave(c);
    lateUpdates_.leave(c);
}

void Engine::callEnable(Component& c) {
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    c.onEnable();
}

void Engine::callDisable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

void Engine::reportPhysicsChange(GameObject& g) { physics_->objectChanged(g); }

void Engine::setComponentEnabled(Component& c, bool on) {
    c.enabled_ = on;
    notePhysicsChange(*c.owner_);
    if (!c.awoken_ || c.destroyed_) return;
    if (on && c.owner_->activeInHierarchy()) {
        callEnable(c);
        if (!c.started_)
            pendingStart_.push_back(Ref<Component>(&c));
        else
            joinHooks(c);
    } else if (!on) {
        callDisable(c);
    }
}

void Engine::onActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
    bool now = object.activeInHierarchy();
    if (now == wasActiveInHierarchy) return;
    if (now) awakeDue_ = true;
    // Scratch lists per nesting level (enable hooks may activate other objects), kept
    // between calls so that switching objects on and off in play does not allocate.
    if (activeWalkScratch_.size() <= activeWalkDepth_) activeWalkScratch_.push_back(std::make_unique<ActiveWalk>());
    ActiveWalk& walk = *activeWalkScratch_[activeWalkDepth_];
    ++activeWalkDepth_;
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{activeWalkDepth_};
    std::vector<GameObject*>& stack = walk.stack;
    std::vector<Component*>& affected = walk.affected;
    stack.assign(1, &object);
    affected.clear();
    // Walk the subtree; children that are themselves inactive do not change.
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g != &object && !g->active_) continue;
        notePhysicsChange(*g);
        for (auto& c : g->components_) affected.push_back(c.get());
        for (auto& ch : g->transform().children())
            if (GameObject* cg = ch.get()) stack.push_back(cg);
    }
    for (Component* c : affected) {
        if (!c->awoken_ || c->destroyed_ || !c->enabled_) continue;
        if (now) {
            callEnable(*c);
            if (!c->started_)
                pendingStart_.push_back(Ref<Component>(c));
            else
                joinHooks(*c);
        } else {
            callDisable(*c);
        }
    }
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (GameObject* p = root->transform().parent()) root = p;
    root->persistent_ = true;
}

// The look-ups skip the empty slots that objects destroyed earlier in the same flush leave
// behind, since destruction hooks may search the scene.
GameObject* Engine::findWithTag(std::string_view tag) const {
    for (GameObject* g : objects_)
        if (g && !g->destroyQueued_ && g->tag_ == tag && g->activeInHierarchy()) return g;
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    findAllWithTag(tag, out);
    return out;
}

void Engine::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    for (GameObject* g : objects_)
        if (g && !g->destroyQueued_ && g->tag_ == tag && g->activeInHierarchy()) out.push_back(g);
}

GameObject* Engine::find(std::string_view name) const {
    for (GameObject* g : objects_)
        if (g && !g->destroyQueued_ && g->name_ == name && g->activeInHierarchy()) return g;
    return nullptr;
}

// ---------------------------------------------------------------- instantiation

struct Engine::CloneScratch {
    std::vector<std::pair<const GameObject*, GameObject*>> pairs, stack;
    CloneMap map;
    std::vector<std::pair<const Component*, Id>> reservedComponents;
    std::vector<std::unique_ptr<Component>> oldComponents;  // a reused copy's, while it is copied again
};

// Room in the engine's lists for copying, waking, finding and destroying the copies ready, so
// that the largest tree copied or destroyed in play, and the copies themselves, grow none.
void Engine::makeRoomForCopies(const SpareNeeds& needs) {
    if (cloneScratch_.empty()) cloneScratch_.push_back(std::make_unique<CloneScratch>());
    CloneScratch& clone = *cloneScratch_.front();
    clone.pairs.reserve(needs.largestTree);
    clone.stack.reserve(needs.largestTree);
    clone.map.reserve(needs.largestTree + needs.largestComponents);
    clone.reservedComponents.reserve(needs.largestComponents);
    clone.oldComponents.reserve(needs.largestComponents);
    if (treeScratch_.empty()) treeScratch_.push_back(std::make_unique<std::vector<GameObject*>>());
    treeScratch_.front()->reserve(needs.largestTree);
    markScratch_.reserve(needs.largestTree);
    destroyQueue_.reserve(destroyQueue_.size() + needs.copies);
    // A delayed destruction stays listed until it falls due, also when its object went first.
    delayedDestroys_.reserve(2 * (delayedDestroys_.size() + needs.copies));
    makeRoomForSequences();
    // Ids for every copy ready and its components at once.
    registry_.makeRoom(needs.objects + needs.components);
    pendingAwake_.reserve(pendingAwake_.size() + needs.components);
    pendingStart_.reserve(pendingStart_.size() + needs.components);
    uint32_t buckets = 0;
    for (const auto& [bucket, count] : needs.byType) buckets = std::max(buckets, bucket + 1);
    spares_.reserveTypes(buckets);
    std::vector<size_t> copiesOfType(buckets, 0);
    for (const auto& [bucket, count] : needs.byType) copiesOfType[bucket] += count;
    for (uint32_t bucket = 0; bucket < buckets; ++bucket) {
        if (copiesOfType[bucket] == 0) continue;
        byType_.makeRoom(bucket, copiesOfType[bucket]);
        spares_.makeRoomForType(bucket, byType_.roomOf(bucket));
    }
}

// Room in the lists a frame walks or hands out (the objects, the components, the hook lists
// and their snapshot) for what is alive and `objects` and `components` more: made only
// between frames, never while one of them is walked. Every component could be listed for a
// hook at once; the object and component lists are closed up once half of them is holes, so
// they can reach twice what is alive.
void Engine::makeRoomInWalkedLists(size_t objects, size_t components) {
    objects_.reserve(2 * (objects_.size() - objectHoles_ + objects));
    components_.reserve(2 * (components_.size() - componentHoles_ + components));
    const size_t listed = components_.size() - componentHoles_ + components;
    fixedUpdates_.makeRoom(listed);
    updates_.makeRoom(listed);
    lateUpdates_.makeRoom(listed);
    snapshot_.reserve(listed);
}

GameObject& Engine::cloneTree(const GameObject& original, GameObject* parent) {
    // Scratch lists per nesting level (a copied component could instantiate), kept between
    // calls so that instantiating in play allocates only the copies themselves.
    if (cloneScratch_.size() <= cloneDepth_) cloneScratch_.push_back(std::make_unique<CloneScratch>());
    CloneScratch& scratch = *cloneScratch_[cloneDepth_];
    ++cloneDepth_;
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{cloneDepth_};
    auto& pairs = scratch.pairs;
    auto& map = scratch.map;
    auto& reservedComponents = scratch.reservedComponents;
    auto& stack = scratch.stack;
    pairs.clear();
    map.clear();
    reservedComponents.clear();
    stack.clear();
    // Pass 1: every object of the tree, and ids for every component.
    auto copyObject = [&](const GameObject& src, GameObject* dstParent) -> GameObject& {
        GameObject& dst = newCopy(src, dstParent == nullptr);
        dst.tag_ = src.tag_;
        dst.active_ = src.active_;
        dst.transform_.localPosition_ = src.transform_.localPosition_;
        dst.transform_.localRotation_ = src.transform_.localRotation_;
        dst.transform_.localScale_ = src.transform_.localScale_;
        if (dstParent) {
            dst.transform_.parent_ = Ref<GameObject>(dstParent);
            dstParent->transform_.children_.push_back(Ref<GameObject>(&dst));
        }
        dst.refreshActiveInHierarchy();  // copies have no children yet
        map.emplace_back(src.id(), dst.id());
        for (auto& c : src.components_) {
            if (c->destroyed_) continue;
            Id reserved = registry_.reserve();
            map.emplace_back(c->id(), reserved);
            reservedComponents.emplace_back(c.get(), reserved);
        }
        pairs.emplace_back(&src, &dst);
        return dst;
    };
    GameObject& root = copyObject(original, nullptr);
    stack.emplace_back(&original, &root);
    while (!stack.empty()) {
        auto [src, dst] = stack.back();
        stack.pop_back();
        for (auto& ch : src->transform_.children()) {
            GameObject* sc = ch.get();
            if (!sc || sc->destroyQueued_) continue;
            GameObject& dc = copyObject(*sc, dst);
            stack.emplace_back(sc, &dc);
        }
    }
    // Pass 2: copy components while handles remap into the copy.
    std::sort(map.begin(), map.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    {
        CloneScope scope(map);
        size_t k = 0;
        auto& old = scratch.oldComponents;
        for (auto& [src, dst] : pairs) {
            // A spare kept by its shape brings the components of its last life, one per source component.
            old.clear();
            for (auto& c : dst->components_) old.push_back(std::move(c));
            dst->components_.clear();
            size_t n = 0;
            for (auto& c : src->components_) {
                if (c->destroyed_) continue;
                Id reserved = reservedComponents[k++].second;
                // The old component in this place, or else the first old one of the same type.
                size_t from = n++;
                if (from >= old.size() || !old[from] || old[from]->typeBucket_ != c->typeBucket_)
                    for (size_t i = 0; i < old.size(); ++i)
                        if (old[i] && old[i]->typeBucket_ == c->typeBucket_) {
                            from = i;
                            break;
                        }
                std::unique_ptr<Component> copy = copyComponent(*c, from < old.size() ? std::move(old[from]) : nullptr);
                copy->owner_ = dst;
                registry_.bind(reserved, *copy);
                registerComponent(*copy);
                pendingAwake_.push_back(Ref<Component>(copy.get()));
                awakeDue_ = true;
                dst->components_.push_back(std::move(copy));
            }
            for (auto& left : old)
                if (left) spares_.keepComponent(std::move(left));
        }
        old.clear();
    }
    if (parent) root.transform().setParent(parent, false);
    return root;
}

GameObject& Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    GameObject& root = cloneTree(original, nullptr);
    root.name_.append(kCloneSuffix);
    if (parent) root.transform().setParent(parent, false);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    return root;
}

GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
    GameObject& root = cloneTree(original, nullptr);
    root.name_.append(kCloneSuffix);
    if (parent) root.transform().setParent(parent, false);
    return root;
}

// ---------------------------------------------------------------- destruction

void Engine::destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<GameObject>(object), time_.time + delay});
        return;
    }
    if (object->destroyQueued_) return;
    // Mark the whole tree now so it gets no more hooks this frame; it goes at the end of the frame.
    std::vector<GameObject*>& tree = markScratch_;
    tree.assign(1, object);
    for (size_t i = 0; i < tree.size(); ++i) {
        tree[i]->destroyQueued_ = true;
        notePhysicsChange(*tree[i]);
        for (auto& ch : tree[i]->transform().children())
            if (GameObject* g = ch.get()) tree.push_back(g);
    }
    destroyQueue_.push_back(Ref<GameObject>(object));
}

void Engine::destroyTree(GameObject& root) {
    // Destruction hooks may unload a scene, which destroys trees inside this one: one scratch
    // list per nesting level, kept so that destroying in play does not allocate.
    if (treeScratch_.size() <= treeDepth_) treeScratch_.push_back(std::make_unique<std::vector<GameObject*>>());
    std::vector<GameObject*>& tree = *treeScratch_[treeDepth_];
    ++treeDepth_;
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{treeDepth_};
    tree.assign(1, &root);
    for (size_t i = 0; i < tree.size(); ++i)
        for (auto& ch : tree[i]->transform().children())
            if (GameObject* g = ch.get()) tree.push_back(g);
    for (GameObject* g : tree) {
        g->destroyQueued_ = true;
        bool active = g->activeInHierarchy();
        for (auto& c : g->components_) {
            if (c->destroyed_) continue;
            if (c->awoken_) {
                if (active && c->enabled_) callDisable(*c);
                c->onDestroy();
            }
            c->destroyed_ = true;
        }
    }
    // Stop everything the tree's components own.
    for (GameObject* g : tree)
        for (auto& c : g->components_) {
            if (c->hadSequence_) stopAllSequences(*c);
            if (c->hadInvoke_) cancelInvoke(*c, {});
        }
    if (GameObject* p = root.transform().parent()) {
        auto& ch = p->transform().children_;
        ch.erase(std::remove(ch.begin(), ch.end(), Ref<GameObject>(&root)), ch.end());
    }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) registry_.remove(c->id());
        registry_.remove(g->id());
    }
    ++hierarchyVersion_;
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        for (auto& c : g->components_) {
            if (c->slot_ < components_.size() && components_[c->slot_] == c.get()) {
                components_[c->slot_] = nullptr;
                ++componentHoles_;
            }
            byType_.remove(*c);
            leaveHooks(*c);
        }
        if (g->slot_ < objects_.size() && objects_[g->slot_] == g) {
            objects_[g->slot_] = nullptr;
            ++objectHoles_;
        }
        spares_.keep(g);  // it and its components are past every hook and list
    }
}

// Brings in the memory of the trees queued a few places ahead, in stages that each read what an
// earlier stage asked for: an object, then its lists, then its components and children, then
// theirs. Only a hint: the trees' shape may still change before they are reached.
void Engine::prefetchQueued(size_t index) const {
    constexpr size_t kObject = 16, kLists = 10, kMembers = 6, kChildLists = 3, kChildMembers = 1;
    auto queued = [&](size_t ahead) -> GameObject* {
        return index + ahead < destroyQueue_.size() ? destroyQueue_[index + ahead].get() : nullptr;
    };
    auto lists = [](const GameObject& g) {
        prefetchForRead(g.components_.data());
        prefetchForRead(g.transform_.children_.data());
    };
    auto members = [](const GameObject& g, bool children) {
        for (const auto& c : g.components_) prefetchSpan(c.get(), sizeof(Component));
        if (children)
            for (const auto& ch : g.transform_.children_)
                if (const GameObject* cg = ch.get()) prefetchSpan(cg, sizeof(GameObject));
    };
    if (const GameObject* g = queued(kObject)) prefetchSpan(g, sizeof(GameObject));
    if (const GameObject* g = queued(kLists)) lists(*g);
    if (const GameObject* g = queued(kMembers)) members(*g, true);
    if (const GameObject* g = queued(kChildLists))
        for (const auto& ch : g->transform_.children_)
            if (const GameObject* cg = ch.get()) lists(*cg);
    if (const GameObject* g = queued(kChildMembers))
        for (const auto& ch : g->transform_.children_)
            if (const GameObject* cg = ch.get()) members(*cg, false);
}

void Engine::flushDestroyed() {
    // Objects destroyed by destruction hooks are handled in the same flush.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        prefetchQueued(i);
        GameObject* g = destroyQueue_[i].get();
        if (!g) continue;
        destroyTree(*g);
    }
    destroyQueue_.clear();
    // Holes are closed once they are half of a list: each pass writes its new place into every
    // entry after the first hole, memory that a large scene has out of the cache, so waiting for
    // as many holes as live entries keeps that to about one write per destroyed object.
    if (objectHoles_ > 0 && objectHoles_ * 2 >= objects_.size()) compactObjects();
    if (componentHoles_ > 0 && componentHoles_ * 2 >= components_.size()) compactComponents();
    byType_.compact();
}

void Engine::compactObjects() const {
    // Every object after the first hole gets its new place written: ask for the objects ahead.
    constexpr size_t kAhead = 16;
    uint32_t kept = 0;
    for (size_t i = 0; i < objects_.size(); ++i)
        if (GameObject* g = objects_[i]) {
            if (i + kAhead < objects_.size() && objects_[i + kAhead]) prefetchForWrite(&objects_[i + kAhead]->slot_);
            g->slot_ = kept;
            objects_[kept++] = g;
        }
    objects_.resize(kept);
    objectHoles_ = 0;
}

void Engine::compactComponents() {
    constexpr size_t kAhead = 16;
    uint32_t kept = 0;
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]) {
            if (i + kAhead < components_.size() && components_[i + kAhead]) prefetchForWrite(&components_[i + kAhead]->slot_);
            c->slot_ = kept;
            components_[kept++] = c;
        }
    components_.resize(kept);
    componentHoles_ = 0;
}

void Engine::unloadSceneObjectsNow() {
    // Each object is read for its parent, and a root's tree is marked: ask ahead for both.
    constexpr size_t kObject = 16, kChildren = 8;
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (i + kObject < objects_.size() && objects_[i + kObject]) prefetchSpan(objects_[i + kObject], sizeof(GameObject));
        if (i + kChildren < objects_.size() && objects_[i + kChildren])
            prefetchForRead(objects_[i + kChildren]->transform_.children_.data());
        GameObject* g = objects_[i];
        if (g && !g->transform().parent() && !g->persistent_) destroy(g);
    }
    flushDestroyed();
    spares_.trim();
}

void Engine::destroyAllNow() {
    for (int pass = 0; pass < 4 && objectCount() > 0; ++pass) {
        for (GameObject* g : objects_)
            if (g && !g->transform().parent()) destroy(g);
        flushDestroyed();
    }
}

// ---------------------------------------------------------------- sequences

void Engine::syncWaitClock() {
    g_waitClock.scaledTime = time_.time;
    g_waitClock.realTime = time_.realtimeSinceStartup;
    g_waitClock.frame = time_.frameCount;
}

SequenceHandle Engine::startSequence(Component& owner, Sequence sequence, std::string_view name) {
    Sequence::Handle h = sequence.release();
    if (!h) return {};
    if (owner.destroyed_) {
        h.destroy();
        return {};
    }
    uint64_t serial = nextSequenceSerial_++;
    owner.hadSequence_ = true;
    syncWaitClock();
    h.resume();  // the first step runs at once
    if (h.done()) {
        h.destroy();
        return SequenceHandle{serial};
    }
    sequences_.push_back(SequenceEntry{serial, Ref<Component>(&owner), &internSequenceName(name), h});
    return SequenceHandle{serial};
}

const std::string& Engine::internSequenceName(std::string_view name) {
    auto it = sequenceNames_.find(name);
    if (it != sequenceNames_.end()) return *it;
    if (sequenceNameNodes_.empty()) return *sequenceNames_.emplace(name).first;
    auto node = std::move(sequenceNameNodes_.back());
    sequenceNameNodes_.pop_back();
    node.value().assign(name);
    return *sequenceNames_.insert(std::move(node)).position;
}

// Room for what a frame of play starts: sequences, names not seen yet, look-ups of types not
// asked for yet.
void Engine::makeRoomForSequences() {
    constexpr size_t kSequencesAhead = 32, kNamesReady = 8, kNameRoom = 32, kQueriesReady = 8;
    if (sequences_.capacity() < sequences_.size() + kSequencesAhead)
        sequences_.reserve(std::max(2 * sequences_.size(), sequences_.size() + kSequencesAhead));
    sequenceNameNodes_.reserve(kNamesReady);
    while (sequenceNameNodes_.size() < kNamesReady) {
        // A node is made by the set itself (a unique placeholder name), then taken out empty.
        std::string placeholder(kNameRoom, '\0');
        placeholder[0] = char(sequenceNameNodes_.size() + 1);
        auto [at, added] = sequenceNames_.emplace(std::move(placeholder));
        if (!added) break;
        auto node = sequenceNames_.extract(at);
        node.value().clear();
        sequenceNameNodes_.push_back(std::move(node));
    }
    byType_.keepQueriesReady(kQueriesReady);
}

void Engine::stopSequence(SequenceHandle handle) {
    for (auto& s : sequences_)
        if (s.serial == handle.serial) s.stopped = true;
}

void Engine::stopSequences(const Component& owner, std::string_view name) {
    for (auto& s : sequences_)
        if (s.owner.id() == owner.id() && *s.name == name) s.stopped = true;
}

void Engine::stopAllSequences(const Component& owner) {
    for (auto& s : sequences_)
        if (s.owner.id() == owner.id()) s.stopped = true;
}

bool Engine::isRunning(SequenceHandle handle) const {
    for (auto& s : sequences_)
        if (s.serial == handle.serial) return !s.stopped;
    return false;
}

size_t Engine::runningSequenceCount() const {
    size_t n = 0;
    for (auto& s : sequences_)
        if (!s.stopped) ++n;
    return n;
}

void Engine::runSequences() {
    syncWaitClock();
    size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        if (sequences_[i].stopped) continue;
        if (!sequences_[i].owner) {  // owner gone
            sequences_[i].stopped = true;
            continue;
        }
        auto& p = sequences_[i].handle.promise();
        bool due = false;
        switch (p.wait) {
            case WaitKind::ScaledSeconds: due = time_.frameCount > p.frameSet && time_.time >= p.wakeAt; break;
            case WaitKind::RealSeconds: due = time_.frameCount > p.frameSet && time_.realtimeSinceStartup >= p.wakeAt; break;
            case WaitKind::NextFrame: due = time_.frameCount > p.frameSet; break;
            case WaitKind::None: due = true; break;
        }
        if (!due) continue;
        Sequence::Handle h = sequences_[i].handle;
        sequences_[i].running = true;
        h.resume();
        sequences_[i].running = false;  // the vector may have grown; index is still valid
        if (h.done()) sequences_[i].stopped = true;
    }
    // Destroy the frames of ended and stopped sequences.
    auto it = std::remove_if(sequences_.begin(), sequences_.end(), [](SequenceEntry& s) {
        if (!s.stopped) return false;
        if (s.handle) s.handle.destroy();
        s.handle = {};
        return true;
    });
    sequences_.erase(it, sequences_.end());
}

// ---------------------------------------------------------------- repeating calls

void Engine::invoke(Component& owner, std::string_view name, std::function<void()> call, float delay, float interval) {
    if (owner.destroyed_ || !call) return;
    owner.hadInvoke_ = true;
    invokes_.push_back(InvokeEntry{Ref<Component>(&owner), std::string(name), std::move(call),
                                   time_.time + std::max(0.0f, delay), interval, false, time_.frameCount});
}

bool Engine::isInvoking(const Component& owner, std::string_view name) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.owner.id() == owner.id() && (name.empty() || e.name == name)) return true;
    return false;
}

void Engine::cancelInvoke(const Component& owner, std::string_view name) {
    for (auto& e : invokes_)
        if (e.owner.id() == owner.id() && (name.empty() || e.name == name)) e.cancelled = true;
}

void Engine::runInvokes() {
    size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes_[i].cancelled) continue;
        Component* owner = invokes_[i].owner.get();
        if (!owner || owner->destroyed_) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (time_.time < invokes_[i].due) continue;
        if (invokes_[i].interval > 0) {
            invokes_[i].due += invokes_[i].interval;
            if (invokes_[i].due < time_.time) invokes_[i].due = time_.time + invokes_[i].interval;
        } else {
            invokes_[i].cancelled = true;
        }
        if (!owner->owner_->activeInHierarchy()) continue;
        auto call = invokes_[i].call;  // the call may add entries and move the vector
        call();
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                   invokes_.end());
}

// ---------------------------------------------------------------- frame

void Engine::runAwake() {
    // Components left waiting on inactive objects stay as they are until one is activated.
    if (pendingAwake_.empty() || !awakeDue_) return;
    awakeDue_ = false;
    pendingScratch_.swap(pendingAwake_);
    pendingAwake_.clear();
    for (auto& ref : pendingScratch_) {
        Component* c = ref.get();
        if (!c || c->destroyed_ || c->awoken_) continue;
        GameObject& g = *c->owner_;
        if (g.destroyQueued_) continue;
        if (g.isTemplate()) continue;  // templates are never simulated; copies get their own entry
        if (!g.activeInHierarchy()) {
            pendingAwake_.push_back(ref);  // wakes when its object is activated
            continue;
        }
        c->awoken_ = true;
        c->awake();
        if (c->enabled_ && !c->destroyed_ && g.activeInHierarchy()) {
            callEnable(*c);
            pendingStart_.push_back(ref);
        }
    }
    pendingScratch_.clear();
}

void Engine::runStart() {
    if (pendingStart_.empty()) return;
    pendingScratch_.swap(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pendingScratch_) {
        Component* c = ref.get();
        if (!c || c->started_) continue;
        if (!usable(*c)) continue;  // re-queued when enabled or activated
        c->started_ = true;
        c->start();
        joinHooks(*c);
    }
    pendingScratch_.clear();
}

// Walks a snapshot of the hook's list: what joins during the walk waits for the next one. A
// component found unusable leaves the list (enabling or activating it joins it again), and so
// does one whose hook was the empty default.
template <class F>
void Engine::walkHook(HookList& list, F&& f) {
    const std::vector<Component*>& entries = list.prepare();
    snapshot_.assign(entries.begin(), entries.end());
    for (Component* c : snapshot_) {
        if (!c->started_ || !usable(*c)) {
            list.leave(*c);
            continue;
        }
        f(*c);
        if (c->lacksHook(list.hook())) list.leave(*c);
    }
}

void Engine::runPhysics() {
    physicsAccumulator_ += time_.deltaTime;
    int steps = 0;
    float frameDelta = time_.deltaTime;
    while (time_.fixedDeltaTime > 0 && physicsAccumulator_ >= time_.fixedDeltaTime - 1e-7) {
        if (steps >= time_.maxPhysicsStepsPerFrame) {
            physicsAccumulator_ = 0;  // drop what cannot be caught up
            break;
        }
        physicsAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.deltaTime = time_.fixedDeltaTime;
        walkHook(fixedUpdates_, [](Component& c) { c.fixedUpdate(); });
        physics_->simulate(time_.fixedDeltaTime);
        physics2D_->step();
    }
    time_.deltaTime = frameDelta;
}

void Engine::setTimeScale(float s) {
    if (!std::isfinite(s) || s < 0) {
        logWarning("Time scale " + std::to_string(s) + " is not usable; using 0");
        s = 0;
    }
    time_.timeScale = s;
}

void Engine::step(float frameSeconds) {
    if (!std::isfinite(frameSeconds) || frameSeconds < 0) {
        logWarning("Frame time " + std::to_string(frameSeconds) + " is not usable; running a frame of 0 seconds");
        frameSeconds = 0;
    }
    Registry::setCurrent(&registry_);
    g_engine = this;
    time_.unscaledDeltaTime = frameSeconds;
    time_.deltaTime = frameSeconds * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += frameSeconds;
    ++time_.frameCount;
    syncWaitClock();
    input_->beginFrame(frameSeconds);

    // 1. creation hooks, 2. first-frame hooks
    runAwake();
    runStart();
    // 3. physics steps
    runPhysics();
    // network transfers move on without waiting; finished ones complete here, on the main thread
    if (services_->http) services_->http->pump();
    // 4. per-frame hooks
    walkHook(updates_, [](Component& c) { c.update(); });
    // 5. timed sequences, 6. repeating calls
    runSequences();
    runInvokes();
    // navigation agents walk their paths
    navigation_->update(time_.deltaTime);
    // 7. late hooks
    walkHook(lateUpdates_, [](Component& c) { c.lateUpdate(); });
    // 8. tweens
    tweens_->update();
    // 9. end-of-frame destruction (delayed ones that fell due first)
    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_)
            if (time_.time >= d.at) {
                destroy(d.object.get());
                d.object.reset();
            }
        delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                              [](const DelayedDestroy& d) { return d.object.id().isNull(); }),
                               delayedDestroys_.end());
    }
    flushDestroyed();
    if (roomAfterStart_) makeRoomAfterStart();
    // 10. end-of-frame work (scene loads), then input bookkeeping
    if (!endOfFrame_.empty()) {
        auto work = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& fn : work) fn();
        flushDestroyed();
    }
    input_->endFrame();
    // The frame's settings changes reach the database in one transaction (kept ones too, once another program
    // lets go of it); a frame that changed the scene also makes them durable on the disk.
    if (scenes_->loadCount() != durableSceneLoads_) {
        durableSceneLoads_ = scenes_->loadCount();
        prefs_->commitDurably();
    } else if (prefs_->hasPendingWrites()) {
        prefs_->commit();
    }
}

}  // namespace platform
