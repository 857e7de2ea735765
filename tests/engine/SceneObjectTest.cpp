/*
 * Checks the life cycle of scene objects and their components: creation, activation, immediate and
 * deferred destruction, tree changes, scene loading and template instantiation. Recorder
 * components append their hook calls to the fixture's list, which the tests compare in exact
 * order, often clearing it first to drop the creation notes. Handles show whether an object is
 * gone, because they compare equal to null once their target is destroyed. Running a frame matters
 * here: it triggers start and update and completes deferred destruction.
 */
#include <gtest/gtest.h>

#include "platform/engine/Destroy.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Handle;
using engine::SceneObject;
using Strings = std::vector<std::string>;

class SceneObjectTest : public EngineFixture {};

TEST_F(SceneObjectTest, CreationRunsInsideAddAndStartBeforeFirstUpdate) {
    auto object = SceneObject::create("A");
    object->addComponent<Recorder>(&calls, "a");
    EXPECT_EQ(calls, Strings{"a:create"});
    frame();
    frame();
    // Start comes with the first frame, just before that frame's update, and is not repeated in
    // the second.
    EXPECT_EQ(calls, (Strings{"a:create", "a:start", "a:update", "a:update"}));
}

TEST_F(SceneObjectTest, InactiveObjectDefersCreationUntilActivated) {
    auto object = SceneObject::create("A");
    object->setActive(false);
    object->addComponent<Recorder>(&calls, "a");
    frame();
    EXPECT_TRUE(calls.empty());
    object->setActive(true);
    // The hook runs inside setActive, without waiting for a frame. Start is missing because no
    // frame has run since the activation.
    EXPECT_EQ(calls, Strings{"a:create"});
}

TEST_F(SceneObjectTest, DeferredDestructionWaitsForEndOfFrameImmediateDoesNot) {
    auto later = SceneObject::create("Later");
    auto now = SceneObject::create("Now");
    Handle<Recorder> laterComponent = &later->addComponent<Recorder>(&calls, "later");
    now->addComponent<Recorder>(&calls, "now");
    calls.clear();

    // Requested between frames, so the object still takes part in the whole next frame: its
    // component starts and updates before it is destroyed.
    engine::destroy(*later);
    EXPECT_TRUE(later); // still there until the end of the frame
    engine::destroyImmediate(*now);
    EXPECT_EQ(now, nullptr);
    EXPECT_EQ(calls, Strings{"now:destroy"});

    frame();
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(laterComponent, nullptr);
    EXPECT_EQ(calls, (Strings{"now:destroy", "later:start", "later:update", "later:destroy"}));
    // Going through a handle to a destroyed component raises an error instead of touching freed
    // memory.
    EXPECT_THROW(laterComponent->onUpdate(), engine::Error);
}

TEST_F(SceneObjectTest, MovingAnObjectDestroyedAtOnceRaisesAndLeavesTheTreeAlone) {
    auto parent = SceneObject::create("Parent");
    auto keeper = SceneObject::create("Keeper");
    // Raw pointers on purpose: a handle would read as null after the destruction, and the test has
    // to call methods on the destroyed objects. This works only before the frame at the end of the
    // test.
    SceneObject* gone = SceneObject::create("Gone").get();
    SceneObject* goneChild = SceneObject::create("GoneChild", parent.get()).get();
    engine::destroyImmediate(*gone);
    engine::destroyImmediate(*goneChild);
    // Both still sit in the scene's burial list until the end of the frame.
    EXPECT_THROW(gone->keepAcrossSceneLoads(), engine::Error);
    EXPECT_THROW(gone->setParent(parent.get()), engine::Error);
    EXPECT_THROW(goneChild->setParent(nullptr), engine::Error);
    // Zero shows two things: the destroyed child has left its parent, and the refused setParent
    // did not attach `gone` to it.
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_EQ(engine::Engine::current().scenes().activeScene().findRoot("Keeper"), keeper.get());
    frame();
}

TEST_F(SceneObjectTest, DestroyingParentDestroysChildrenAndTheirHandles) {
    auto parent = SceneObject::create("Parent");
    auto child = SceneObject::create("Child", parent.get());
    auto grandChild = SceneObject::create("Leaf", child.get());
    EXPECT_EQ(parent->find("Child/Leaf"), grandChild.get());
    engine::destroyImmediate(*parent);
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(grandChild, nullptr);
}

TEST_F(SceneObjectTest, SiblingOrderAndPathLookup) {
    auto root = SceneObject::create("Root");
    auto a = SceneObject::create("A", root.get());
    auto b = SceneObject::create("B", root.get());
    a->setAsLastSibling();
    // The children were A, B; moving A to the end gives B, A, so B is at index 0 and A at index 1.
    EXPECT_EQ(&root->child(0), b.get());
    EXPECT_EQ(a->siblingIndex(), 1u);
    EXPECT_EQ(root->find("A"), a.get());
    EXPECT_EQ(root->find("A/Missing"), nullptr);
    EXPECT_EQ(root->find(""), root.get());
}

TEST_F(SceneObjectTest, SingleModeLoadReplacesSceneObjectsButKeepsKeptOnes) {
    auto kept = SceneObject::create("Kept");
    kept->addComponent<Recorder>(&calls, "kept");
    kept->keepAcrossSceneLoads();
    auto plain = SceneObject::create("Plain");
    plain->addComponent<Recorder>(&calls, "plain");
    calls.clear();

    // The scene text names its component type as a string, so the type has to be registered before
    // the load.
    engine.components().add<Recorder>("Recorder");
    engine.scenes().loadSingle(
        "Next", engine::Json::parse(R"([{"name": "Fresh", "components": [{"type": "Recorder"}]}])"));

    EXPECT_TRUE(kept);
    EXPECT_EQ(plain, nullptr);
    // Only the replaced object reports destruction. The kept one is neither destroyed nor created
    // again.
    EXPECT_EQ(calls, Strings{"plain:destroy"});
    EXPECT_NE(engine.scenes().findObject("Fresh"), nullptr);
    EXPECT_EQ(engine.scenes().loaded().front()->name(), "Next");
    EXPECT_NE(engine.scenes().findComponent<Recorder>(), nullptr);
}

TEST_F(SceneObjectTest, MalformedSceneLeavesLoadedSceneUntouched) {
    auto plain = SceneObject::create("Plain");
    // "Nope" is not a registered component type. The error has to come before the old scene is
    // unloaded, or `plain` would be gone although no new scene took its place.
    EXPECT_THROW(
        engine.scenes().loadSingle("Bad", engine::Json::parse(R"([{"components": [{"type": "Nope"}]}])")),
        engine::Error);
    EXPECT_TRUE(plain);
}

TEST_F(SceneObjectTest, FindComponentSkipsInactiveObjects) {
    auto hidden = SceneObject::create("Hidden");
    hidden->addComponent<engine::TextLabel>();
    hidden->setActive(false);
    EXPECT_EQ(engine.scenes().findComponent<engine::TextLabel>(), nullptr);
    auto shown = SceneObject::create("Shown");
    auto& label = shown->addComponent<engine::TextLabel>();
    EXPECT_EQ(engine.scenes().findComponent<engine::TextLabel>(), &label);
}

TEST_F(SceneObjectTest, TemplateInstantiationSetsFieldsAndResolvesReferences) {
    struct Holder : engine::Component {
        Handle<engine::TextLabel> label;
        Handle<SceneObject> target;
        std::string seenAtCreate;
        // Records what the label reference gives at the moment of creation, so the test can tell
        // whether references were resolved before the hook or only later.
        void onCreate() override { seenAtCreate = label ? label->text : "none"; }
    };
    // The registered names must match the keys under "fields" in the template below.
    engine.components().add<Holder>("Holder").field("label", &Holder::label).field("target", &Holder::target);
    engine::ObjectTemplate t;
    // The path "Title/Text" starts at the object that owns the Holder and leads to a child listed
    // after it, so references can be resolved only once the whole tree has been built.
    t.tree = engine::Json::parse(R"({
        "name": "Window", "active": true,
        "components": [{"type": "Holder", "fields": {"label": {"ref": "Title/Text"}, "target": {"ref": ""}}}],
        "children": [{"name": "Title", "children": [{"name": "Text",
            "components": [{"type": "TextLabel", "fields": {"text": "hello"}}]}]}]
    })");
    auto parent = SceneObject::create("Root");
    auto window = engine::instantiate(t, parent.get());
    auto* holder = window->getComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->seenAtCreate, "hello"); // fields are set before creation hooks run
    EXPECT_EQ(holder->target, window);
    EXPECT_EQ(window->parent(), parent.get());

    auto clone = engine::instantiate(*window);
    auto* cloned = clone->getComponent<Holder>();
    // References within the cloned tree must point to the clone's own parts. Copying the handle as
    // it stands would leave this one on the label of the first window.
    EXPECT_EQ(cloned->label.get(), clone->getComponentInChild<engine::TextLabel>("Title/Text"));
    EXPECT_EQ(cloned->target, clone);
}

TEST_F(SceneObjectTest, CloneKeepsInactiveStateAndBadTemplateAddsNothing) {
    engine::ObjectTemplate inactive;
    inactive.tree = engine::Json::parse(R"({"name": "Box", "active": false})");
    auto box = engine::instantiate(inactive);
    EXPECT_FALSE(box->activeSelf());

    engine::ObjectTemplate bad;
    bad.tree = engine::Json::parse(R"({"name": "Bad", "components": [{"type": "Missing"}]})");
    EXPECT_THROW(engine::instantiate(bad), engine::Error);
    // A template that fails halfway must not leave a partly built object in the scene.
    EXPECT_EQ(engine.scenes().findObject("Bad"), nullptr);
}

TEST_F(SceneObjectTest, PauseAndQuitReachCreatedComponents) {
    SceneObject::create("A")->addComponent<Recorder>(&calls, "a");
    calls.clear();
    engine.setPaused(true);
    engine.setPaused(false);
    engine.shutdown();
    // Shutdown sends quit before it destroys the components. Start and update are missing because
    // no frame ran.
    EXPECT_EQ(calls, (Strings{"a:pause", "a:resume", "a:quit", "a:destroy"}));
}

} // namespace
} // namespace enginetest

namespace enginetest {
namespace {

// Destroys another component, a child or itself at once from its destruction hook.
class Wrecker : public engine::Component {
public:
    engine::Handle<engine::Component> sibling;
    engine::Handle<SceneObject> child;
    bool self = false;
    void onDestroy() override {
        // The handles are tested first because a target may already be gone, in which case they
        // read as null.
        if (sibling) engine::destroyImmediate(*sibling);
        if (child) engine::destroyImmediate(*child);
        // `self` stays set, so a second run of this hook would ask again; a component already
        // being destroyed must not have its hook called anew.
        if (self) engine::destroyImmediate(*this);
    }
};

TEST_F(SceneObjectTest, DestructionHooksThatDestroyOtherPartsOfTheTreeAtOnce) {
    auto object = SceneObject::create("Object");
    auto& first = object->addComponent<Wrecker>();
    auto& second = object->addComponent<Recorder>(&calls, "second");
    auto& third = object->addComponent<Recorder>(&calls, "third");
    // The child is created after the components, and the first component's hook destroys it before
    // the engine reaches `third`.
    auto child = SceneObject::create("Child", object.get());
    child->addComponent<Recorder>(&calls, "child");
    first.sibling = &second;
    first.child = child;
    first.self = true;
    calls.clear();
    Handle<Wrecker> wrecker = &first;
    Handle<Recorder> thirdHandle = &third;

    engine::destroyImmediate(*object);

    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(wrecker, nullptr);
    EXPECT_EQ(thirdHandle, nullptr);
    // The first component's hook destroys `second` and then the child, so both report before
    // `third`. Each name appears once, even though destroying the object also covers the parts the
    // hook has already removed.
    EXPECT_EQ(calls, (Strings{"second:destroy", "child:destroy", "third:destroy"}));
    frame(); // buried memory is freed at the end of the frame
}

} // namespace
} // namespace enginetest
