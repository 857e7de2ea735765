// The status area's facts read from a real update window and dialog, and the console's answers to them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/MainComponents.h"
#include "Main/Support/MessageBox.h"
#include "Main/Support/TemplatePaths.h"
#include "StatusView.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"

namespace playertest {
namespace {

using P = PatchEventDefine;
// The path constants build on one another and are initialised from top to bottom, so their order
// matters.
const std::string boxPath =
    "Canvas/" + std::string(PatchWindowPaths::Template) + "/" + std::string(PatchWindowPaths::MessageBox);
const std::string okPath = boxPath + "/" + std::string(PatchWindowPaths::BoxOk);
// A second object of the same name under one parent is addressed with "#2"; the first keeps the
// bare name.
const std::string secondOkPath = boxPath + "#2/" + std::string(PatchWindowPaths::BoxOk);

// Sets up a real engine with the update window under a canvas. Tests change the screen by sending
// patch events or opening dialogs, read it with view, and answer it with type as the console
// would.
class StatusViewTest : public ::testing::Test {
protected:
    StatusViewTest() : engine(settings()) {
        // The components are registered before the window's template is instantiated, as the
        // template names components by their registered types.
        registerMainComponents(engine.components());
        engine.messageBus().initialize();
        canvas = engine::SceneObject::create("Canvas");
        window = engine::instantiate(
            *engine.builtins().load<engine::ObjectTemplate>(std::string(PatchWindowPaths::Template)),
            canvas.get());
    }
    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.builtinRoot = std::string(QH_CONTENT_BUILD_DIR) + "/player/builtin";
        // A manual clock keeps real time out of the engine.
        s.clock = std::make_shared<engine::ManualClock>();
        return s;
    }
    StatusView view() { return readStatusView(engine); }
    void type(const std::string& line) { ConsoleInput::execute(engine, line); }

    // Members are built downwards and destroyed upwards: the sink is in place before the engine
    // exists and outlives it, and the object handles are released before the engine goes.
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture{log};
    engine::Engine engine;
    engine::Handle<engine::SceneObject> canvas, window;
};

TEST_F(StatusViewTest, ShowsTheWindowsLabelSliderAndEachShownBoxWithItsOwnPath) {
    StatusView before = view();
    EXPECT_TRUE(before.windowShown);
    EXPECT_EQ(before.status, "Initializing the game world !");
    EXPECT_TRUE(before.boxes.empty()) << "the hidden template box is not on screen";

    // 5400000 bytes divided by 1048576 is 5.149, shown as 5.1MB.
    P::FoundUpdateFiles::SendEventMessage(1, 5400000, "2.0.0");
    // 3 of 10 files gives the slider 0.3; 1572864 and 12582912 bytes are 1.5 and 12.0 MB.
    P::DownloadProgressUpdate::SendEventMessage(10, 3, 12582912, 1572864);
    P::PackageVersionUpdateFailed::SendEventMessage();
    const StatusView shown = view();
    EXPECT_EQ(shown.status, "3/10 1.5MB/12.0MB");
    EXPECT_FLOAT_EQ(shown.progress, 0.3f);
    // Boxes come oldest first, and each carries the path that presses its own button.
    EXPECT_EQ(shown.boxes, (std::vector<BoxView>{
                               {"Found update patch files, Version 2.0.0, Total szie 5.1MB", "OK", okPath},
                               {"Failed to update static version, please check the network status.", "OK",
                                secondOkPath}}));

    type(""); // Enter: the front box, the newest
    ASSERT_EQ(view().boxes.size(), 1u);
    EXPECT_EQ(view().boxes[0].text, "Found update patch files, Version 2.0.0, Total szie 5.1MB");
    // The older box kept the plain path after the newer one closed.
    type("press " + okPath);
    EXPECT_TRUE(view().boxes.empty());
    // With no box left, Enter and the path each log a warning instead of failing; the two texts
    // are checked in this order.
    type("");
    type("press " + okPath);
    EXPECT_THAT(log.texts(engine::LogLevel::Warning),
                testing::ElementsAre("nothing on screen to answer", "no active button at " + okPath));
}

TEST_F(StatusViewTest, ShowsDialogsAndAnswersTheFrontOneWithItsKeys) {
    // The callbacks hold this list by reference, so it is declared before the dialogs that fill
    // it.
    std::vector<MessageBox::EventId> answers;
    auto first = MessageBox::Show("Quit", "Leave the game?");
    first->onComplete = [&](MessageBox::EventId id) { answers.push_back(id); };
    auto second = MessageBox::Show("Save", "Save first?", "Yes", "No");
    second->onComplete = [&](MessageBox::EventId id) { answers.push_back(id); };
    ASSERT_EQ(view().dialogs.size(), 2u);
    // Show was given no button texts here, so the default labels appear; the paths start with the
    // dialog's title.
    EXPECT_EQ(view().dialogs[0], (DialogView{"Quit", "Leave the game?", "确定", "取消",
                                             "Quit/" + std::string(MessageBoxPaths::Ok),
                                             "Quit/" + std::string(MessageBoxPaths::No)}));
    EXPECT_EQ(view().dialogs[1].title, "Save");

    // The newest dialog is in front, so n answers Save and leaves Quit open.
    type("n");
    EXPECT_THAT(answers, testing::ElementsAre(MessageBox::EventId::No));
    EXPECT_FALSE(second->isOk());
    type(""); // no box on screen: Enter answers the dialog with OK
    EXPECT_THAT(answers, testing::ElementsAre(MessageBox::EventId::No, MessageBox::EventId::Ok));
    EXPECT_TRUE(view().dialogs.empty());
    // The y key has a warning of its own, worded differently from the one for Enter on an empty
    // screen.
    type("y");
    EXPECT_THAT(log.texts(engine::LogLevel::Warning), testing::ElementsAre("no dialog on screen to answer"));
}

} // namespace
} // namespace playertest
