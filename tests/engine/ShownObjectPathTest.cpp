/*
 * Exercises the mapping between scene objects and slash-separated name paths in both directions:
 * findShownObject turns a path into an object, and shownPathOf turns an object back into its path.
 * The tests start from a canvas, a window and one inactive box with a button, add more roots or
 * boxes, then hide or destroy some of them to see how the numbering shifts. An object that is
 * inactive, or lies below an inactive one, has no path and takes up no number.
 */
#include <gtest/gtest.h>

#include "platform/engine/Destroy.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ShownObjectPath.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Handle;
using engine::SceneObject;

// A window with a hidden template box and clones of it that keep its name, as the update window makes them.
class ShownObjectPathTest : public EngineFixture {
protected:
    // box() parents to window, so the window has to exist before the template is made. As the
    // window's first child, the template would take number 1 if inactive objects counted.
    ShownObjectPathTest() {
        canvas = SceneObject::create("Canvas");
        window = SceneObject::create("UIWindow", canvas.get());
        templateBox = box(false);
    }
    Handle<SceneObject> box(bool active) {
        auto made = SceneObject::create("MessgeBox", window.get());
        SceneObject::create("btn_ok", made.get());
        made->setActive(active);
        return made;
    }
    SceneObject* find(std::string_view path) { return engine::findShownObject(engine.scenes(), path); }
    std::string pathOf(const Handle<SceneObject>& object, std::string_view child = "btn_ok") {
        return engine::shownPathOf(engine.scenes(), *object->find(child));
    }

    Handle<SceneObject> canvas, window, templateBox;
};

TEST_F(ShownObjectPathTest, HiddenTemplateNeverShadowsTheShownClone) {
    EXPECT_EQ(find("Canvas/UIWindow/MessgeBox/btn_ok"), nullptr);
    auto shown = box(true);
    EXPECT_EQ(find("Canvas/UIWindow/MessgeBox/btn_ok"), shown->find("btn_ok"));
    EXPECT_EQ(pathOf(shown), "Canvas/UIWindow/MessgeBox/btn_ok");
    // btn_ok itself was never deactivated: one inactive ancestor is enough to give the empty path.
    EXPECT_EQ(engine::shownPathOf(engine.scenes(), *templateBox->find("btn_ok")), "");
}

TEST_F(ShownObjectPathTest, TwoShownBoxesAreEachAddressableAndPathsRoundTrip) {
    auto first = box(false);
    auto second = box(true);
    auto third = box(true); // the hidden one between them counts for nothing
    EXPECT_EQ(pathOf(second), "Canvas/UIWindow/MessgeBox/btn_ok");
    // The number counts active siblings of one name from 1, and a 1 is left out. The window holds
    // templateBox, first, second and third, so third is the fourth box but the second active one.
    EXPECT_EQ(pathOf(third), "Canvas/UIWindow/MessgeBox#2/btn_ok");
    for (auto* object : {second.get(), third.get()})
        EXPECT_EQ(find(engine::shownPathOf(engine.scenes(), *object->find("btn_ok"))),
                  object->find("btn_ok"));
    // An explicit #1 is accepted on lookup, though the path made for the same object leaves it
    // out.
    EXPECT_EQ(find("Canvas/UIWindow/MessgeBox#1/btn_ok"), second->find("btn_ok"));
    // Paths hold only for the current state: once second is hidden, third moves up to the plain
    // name and #2 matches nothing.
    second->setActive(false);
    EXPECT_EQ(pathOf(third), "Canvas/UIWindow/MessgeBox/btn_ok");
    EXPECT_EQ(find("Canvas/UIWindow/MessgeBox#2/btn_ok"), nullptr);
}

TEST_F(ShownObjectPathTest, MalformedOrMissingSegmentsFindNothing) {
    box(true);
    // With one active box, #2 is past the end and #0 lies below the first number. UIWindow alone
    // fails because the first segment has to name a root.
    for (const char* path : {"", "Canvas/", "Canvas/UIWindow/MessgeBox#", "Canvas/UIWindow/MessgeBox#0",
                             "Canvas/UIWindow/MessgeBox#x", "Canvas/UIWindow/MessgeBox#2", "UIWindow",
                             "Canvas/UIWindow/MessgeBox/btn_ok/more", "Canvas//UIWindow"})
        EXPECT_EQ(find(path), nullptr) << path;
    EXPECT_EQ(find("Canvas"), canvas.get());
}

TEST_F(ShownObjectPathTest, ExactNamesWinOverIndexesAndDestroyedObjectsAreGone) {
    auto literal = SceneObject::create("MessgeBox#2", window.get());
    auto shown = box(true);
    // Only one active object is named plain MessgeBox, so reading #2 as an index would find
    // nothing; the hit comes from the whole name.
    EXPECT_EQ(find("Canvas/UIWindow/MessgeBox#2"), literal.get());
    engine::destroyImmediate(*shown);
    EXPECT_EQ(find("Canvas/UIWindow/MessgeBox"), nullptr);
    canvas->setActive(false);
    EXPECT_EQ(find("Canvas"), nullptr);
    EXPECT_EQ(engine::shownPathOf(engine.scenes(), *literal), "");
}

TEST_F(ShownObjectPathTest, KeptObjectsAreFoundAfterTheLoadedScenes) {
    auto loaded = SceneObject::create("Boot");
    auto kept = SceneObject::create("Boot");
    kept->keepAcrossSceneLoads();
    EXPECT_EQ(find("Boot"), loaded.get());
    // Numbering runs on from the loaded scenes' roots into the kept ones: loaded is 1, kept is 2.
    EXPECT_EQ(engine::shownPathOf(engine.scenes(), *kept), "Boot#2");
    EXPECT_EQ(find("Boot#2"), kept.get());
}

} // namespace
} // namespace enginetest
