// Look-ups by type through the engine's index: base types across several filed types, creation
// order, and the index kept right across destruction, instantiation and scene unload.
#include "platform/core/component_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"

using namespace platform;

namespace {

// Shared base the tests query by. The tests attach only RedMarker and BlueMarker, so a look-up for
// Marker has to gather from several concrete types.
struct Marker : Component {
    std::string label;
};
struct RedMarker : Marker {
    // Copy-constructs the concrete type, so the label travels with the copy; that is how the
    // instantiated template is recognised below as "copy".
    std::unique_ptr<Component> clone() const override { return std::make_unique<RedMarker>(*this); }
};
struct BlueMarker : Marker {
    std::unique_ptr<Component> clone() const override { return std::make_unique<BlueMarker>(*this); }
};
struct Other : Behaviour<Other> {};

struct ComponentIndexTest : ::testing::Test {
    Engine engine;

    // T must derive from Marker, since the label is set here. The game object gets the same text
    // as its name.
    template <class T>
    T& make(const std::string& label, GameObject* parent = nullptr) {
        T& m = engine.createObject(label, parent).addComponent<T>();
        m.label = label;
        return m;
    }
    // Keeps the order the engine returned and does not sort, so each comparison with a list checks
    // creation order as well as membership.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (Marker* m : engine.findObjectsOfType<Marker>()) out.push_back(m->label);
        return out;
    }
    // Turns a null result into "none", so no marker may carry that label.
    std::string first() {
        Marker* m = engine.findObjectOfType<Marker>();
        return m ? m->label : "none";
    }
};

TEST_F(ComponentIndexTest, BaseTypeLookUpsMergeFiledTypesInCreationOrder) {
    // This query for Marker runs before a RedMarker or BlueMarker has been added, so the later
    // answers must take in types that first appear after the question was asked.
    EXPECT_EQ(first(), "none") << "asked before any marker exists";
    make<BlueMarker>("b1");
    engine.createObject("x").addComponent<Other>();
    make<RedMarker>("r1");
    make<BlueMarker>("b2");
    engine.step(0.01f);
    EXPECT_EQ(labels(), (std::vector<std::string>{"b1", "r1", "b2"}));
    EXPECT_EQ(first(), "b1");
    EXPECT_EQ(engine.findObjectsOfType<RedMarker>().size(), 1u);
    // Three markers and the one Other make four: a query for the root type crosses unrelated
    // branches.
    EXPECT_EQ(engine.findObjectsOfType<Component>().size(), 4u);
}

TEST_F(ComponentIndexTest, StaysRightAcrossDestroyInstantiateAndUnload) {
    BlueMarker& b1 = make<BlueMarker>("b1");
    make<RedMarker>("r1");
    GameObject& keep = engine.createObject("kept");
    keep.addComponent<RedMarker>().label = "kept";
    engine.dontDestroyOnLoad(keep);
    GameObject& tmpl = engine.createTemplate("tmpl");
    tmpl.addComponent<BlueMarker>().label = "copy";
    engine.step(0.01f);
    EXPECT_EQ(labels(), (std::vector<std::string>{"b1", "r1", "kept"})) << "templates are not found";

    // b1 is the only BlueMarker outside the template, so this empties that type in the scene until
    // the copy and b3 arrive.
    engine.destroy(&b1.gameObject());
    EXPECT_EQ(labels(), (std::vector<std::string>{"r1", "kept"})) << "queued for destruction: gone at once";
    engine.step(0.01f);
    EXPECT_EQ(first(), "r1");

    // A type whose every member was destroyed learns matches again from its next member.
    engine.instantiate(tmpl);
    make<BlueMarker>("b3");
    engine.step(0.01f);
    EXPECT_EQ(labels(), (std::vector<std::string>{"r1", "kept", "copy", "b3"}));

    engine.unloadSceneObjectsNow();
    // Only the object marked with dontDestroyOnLoad survives; r1, the copy and b3 go with the
    // scene.
    EXPECT_EQ(labels(), (std::vector<std::string>{"kept"}));
    make<BlueMarker>("b4");
    engine.step(0.01f);
    EXPECT_EQ(labels(), (std::vector<std::string>{"kept", "b4"}));
    EXPECT_EQ(first(), "kept");
}

TEST_F(ComponentIndexTest, DestructionHooksSeeTheSceneWithoutTheDestroyed) {
    // Destroying many objects in one frame, with a hook that searches the scene meanwhile.
    std::vector<GameObject*> roots;
    for (int i = 0; i < 50; ++i) roots.push_back(&make<RedMarker>("r" + std::to_string(i)).gameObject());
    struct Searcher : Behaviour<Searcher> {
        size_t* seen = nullptr;
        // Counts markers while the destruction of the frame is under way; the test sets the
        // pointer before the first step.
        void onDestroy() override { *seen = engine().findObjectsOfType<Marker>().size(); }
    };
    size_t seen = 0;
    roots[25]->addComponent<Searcher>().seen = &seen;
    engine.step(0.01f);
    // Queues the even indices, 25 objects. Root 25 is odd and is queued separately after them, so
    // 26 go and 24 of the 50 stay.
    for (size_t i = 0; i < roots.size(); i += 2) engine.destroy(roots[i]);
    engine.destroy(roots[25]);
    std::vector<std::string> want;
    for (int i = 1; i < 50; i += 2)
        if (i != 25) want.push_back("r" + std::to_string(i));
    engine.step(0.01f);
    EXPECT_EQ(seen, want.size()) << "every object queued this frame reads as gone, the others are found";
    EXPECT_EQ(labels(), want);
    EXPECT_EQ(engine.objectCount(), want.size());
}

}  // namespace

// Look-ups made from the lists kept ready answer as fresh ones do, for more types than were
// made ready and for types filed after the look-up.
TEST(ComponentIndexReady, LookUpsFromReadyListsAnswerLikeFreshOnes) {
    struct Dog : Component {};
    struct Cat : Component {};
    struct Puppy : Dog {
        std::unique_ptr<Component> clone() const override { return std::make_unique<Puppy>(*this); }
    };
    // These live on the stack without an engine. They are declared before the index, so they
    // outlive the references handed to it.
    RedMarker red;
    BlueMarker blue;
    Puppy puppy;
    ComponentIndex index;
    index.keepQueriesReady(2);
    index.add(red);
    index.add(puppy);
    // The pointer argument only lets the compiler deduce T and is never dereferenced. The
    // predicate accepts everything, so the count is what the index itself holds for T.
    auto all = [&]<class T>(T*) {
        std::vector<T*> out;
        index.collect(out, [](const Component&) { return true; });
        return out.size();
    };
    EXPECT_EQ(all((Marker*)nullptr), 1u);
    EXPECT_EQ(all((Dog*)nullptr), 1u);
    EXPECT_EQ(all((Cat*)nullptr), 0u);  // past the two made ready
    index.add(blue);
    // Marker was already asked for when only red was filed; the answer must grow from 1 to 2 once
    // blue is added.
    EXPECT_EQ(all((Marker*)nullptr), 2u);
    EXPECT_EQ(all((Component*)nullptr), 3u);
    EXPECT_EQ(index.first<Dog>([](const Component&) { return true; }), &puppy);
}
