#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Main/StartUp/PatchLogic/PatchWindow.h"
#include "platform/engine/Locale.h"
#include "tests/update/UpdateFixture.h"

struct PatchWindowProbe {
    static void handle(PatchWindow& window, const engine::Message& message) {
        window.OnHandleEventMessage(message);
    }
};

namespace updatetest {
namespace {

using ::testing::ElementsAre;
using P = PatchEventDefine;
using U = UserEventDefine;

class WindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        openWindow();
        messages.listen();
    }
    PatchWindow& component() { return *window->getComponent<PatchWindow>(); }
    std::size_t windowListeners() const {
        auto& bus = engineInstance->messageBus();
        return bus.listenerCount(typeid(P::InitializeFailed)) +
               bus.listenerCount(typeid(P::PatchStatesChange)) +
               bus.listenerCount(typeid(P::FoundUpdateFiles)) +
               bus.listenerCount(typeid(P::DownloadProgressUpdate)) +
               bus.listenerCount(typeid(P::PackageVersionUpdateFailed)) +
               bus.listenerCount(typeid(P::PatchManifestUpdateFailed)) +
               bus.listenerCount(typeid(P::WebFileDownloadFailed));
    }
    static constexpr std::size_t recorderListeners = 7; // the test's own record of the same seven types
};

TEST_F(WindowTest, CreationShowsTheGreetingHidesTheTemplateBoxAndListensToTheSevenMessages) {
    EXPECT_EQ(tips(), "Initializing the game world !");
    EXPECT_FALSE(window->find(PatchWindowPaths::MessageBox)->activeSelf());
    EXPECT_TRUE(allBoxes().empty());
    EXPECT_EQ(windowListeners(), 7u + recorderListeners);
    EXPECT_FLOAT_EQ(slider(), 0.0f); // the template's value until the first progress message
}

struct SizeCase {
    std::int64_t bytes;
    const char* shown;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.bytes << " bytes"; }
};

class FoundSizeTest : public WindowTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FoundSizeTest, FoundUpdateFilesShowsTheVersionAndTheSizeInMegabytes) {
    P::FoundUpdateFiles::SendEventMessage(12, GetParam().bytes, "1.0.3");
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(boxText(shownBoxes()[0]),
              std::string("Found update patch files, Version 1.0.3, Total szie ") + GetParam().shown + "MB");
}

INSTANTIATE_TEST_SUITE_P(Sizes, FoundSizeTest,
                         ::testing::Values(SizeCase{0, "0.1"}, SizeCase{1000, "0.1"}, SizeCase{104857, "0.1"},
                                           SizeCase{209715, "0.2"}, SizeCase{1048576, "1.0"},
                                           SizeCase{5400000, "5.1"}, SizeCase{12582912, "12.0"},
                                           SizeCase{10737418240LL, "10240.0"}));

struct ProgressCase {
    std::int32_t total, current;
    std::int64_t totalBytes, currentBytes;
    const char* text;
    float slider;
    friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.text; }
};

class ProgressTest : public WindowTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, ProgressShowsFilesAndMegabytesAndMovesTheSliderByFiles) {
    const ProgressCase& c = GetParam();
    P::DownloadProgressUpdate::SendEventMessage(c.total, c.current, c.totalBytes, c.currentBytes);
    EXPECT_EQ(tips(), c.text);
    EXPECT_FLOAT_EQ(slider(), c.slider);
    EXPECT_TRUE(shownBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Progress, ProgressTest,
    ::testing::Values(ProgressCase{10, 3, 12582912, 1572864, "3/10 1.5MB/12.0MB", 0.3f},
                      ProgressCase{5, 0, 1000, 0, "0/5 0.0MB/0.0MB", 0.0f},           // no 0.1 floor here
                      ProgressCase{4, 1, 4000000, 3900000, "1/4 3.7MB/3.8MB", 0.25f}, // files, not bytes
                      ProgressCase{7, 7, 5400000, 5400000, "7/7 5.1MB/5.1MB", 1.0f},
                      ProgressCase{0, 0, 0, 0, "0/0 0.0MB/0.0MB", 0.0f}));

TEST_F(WindowTest, MegabytesUseTheCurrentDecimalSeparator) {
    engine::Locale::setNumberFormat({",", "."});
    P::FoundUpdateFiles::SendEventMessage(1, 5400000, "2.0.0");
    P::DownloadProgressUpdate::SendEventMessage(10, 3, 12582912, 1572864);
    EXPECT_EQ(boxText(shownBoxes()[0]), "Found update patch files, Version 2.0.0, Total szie 5,1MB");
    EXPECT_EQ(tips(), "3/10 1,5MB/12,0MB");
    engine::Locale::setNumberFormat({".", ","});
}

TEST_F(WindowTest, StatusAndProgressReplaceEachOtherAndTheSliderKeepsItsLastValue) {
    P::PatchStatesChange::SendEventMessage("Start Downloading Patch Files！");
    EXPECT_EQ(tips(), "Start Downloading Patch Files！");
    P::DownloadProgressUpdate::SendEventMessage(4, 2, 400, 200);
    EXPECT_EQ(tips(), "2/4 0.0MB/0.0MB");
    P::PatchStatesChange::SendEventMessage("Clear Unused Cache Files！");
    EXPECT_EQ(tips(), "Clear Unused Cache Files！");
    EXPECT_FLOAT_EQ(slider(), 0.5f);
    P::DownloadProgressUpdate::SendEventMessage(4, 3, 400, 300);
    EXPECT_EQ(tips(), "3/4 0.0MB/0.0MB");
}

// One failure kind: the message, the box text and the answer its OK posts.
struct BoxCase {
    const char* name;
    std::function<void()> send;
    const char* text;
    const char* answer;
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class BoxKindTest : public WindowTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxKindTest, OkPostsTheAnswerOnceAndThenHidesTheBox) {
    const BoxCase& c = GetParam();
    c.send();
    ASSERT_EQ(shownBoxes().size(), 1u);
    engine::SceneObject* box = shownBoxes()[0];
    EXPECT_EQ(boxText(box), c.text);

    // The answer runs before the box hides: whoever handles it still sees the box on screen.
    std::vector<bool> shownWhenAnswered;
    engine::ListenerGroup answerWatch;
    const auto watch = [&](const engine::Message&) { shownWhenAnswered.push_back(box->activeSelf()); };
    answerWatch.addListener<U::UserTryInitialize>(watch);
    answerWatch.addListener<U::UserBeginDownloadWebFiles>(watch);
    answerWatch.addListener<U::UserTryUpdatePackageVersion>(watch);
    answerWatch.addListener<U::UserTryUpdatePatchManifest>(watch);
    answerWatch.addListener<U::UserTryDownloadWebFiles>(watch);

    messages.entries.clear();
    ASSERT_TRUE(pressOk(box));
    EXPECT_THAT(messages.entries, ElementsAre(c.answer));
    EXPECT_THAT(shownWhenAnswered, ElementsAre(true));
    EXPECT_FALSE(box->activeSelf());
    EXPECT_EQ(boxText(box), "");
    EXPECT_FALSE(pressOk(box)); // a hidden box takes no click
    EXPECT_THAT(messages.entries, ElementsAre(c.answer));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BoxKindTest,
    ::testing::Values(
        BoxCase{"InitializeFailed", [] { P::InitializeFailed::SendEventMessage(); },
                "Failed to initialize package !", "UserTryInitialize"},
        BoxCase{"FoundUpdateFiles", [] { P::FoundUpdateFiles::SendEventMessage(3, 5400000, "1.0.3"); },
                "Found update patch files, Version 1.0.3, Total szie 5.1MB", "UserBeginDownloadWebFiles"},
        BoxCase{"PackageVersionUpdateFailed", [] { P::PackageVersionUpdateFailed::SendEventMessage(); },
                "Failed to update static version, please check the network status.",
                "UserTryUpdatePackageVersion"},
        BoxCase{"PatchManifestUpdateFailed", [] { P::PatchManifestUpdateFailed::SendEventMessage(); },
                "Failed to update patch manifest, please check the network status.",
                "UserTryUpdatePatchManifest"},
        BoxCase{"WebFileDownloadFailed",
                [] { P::WebFileDownloadFailed::SendEventMessage("assets_f1_0badf00d.bundle", "HTTP 404"); },
                "Failed to download file : assets_f1_0badf00d.bundle", "UserTryDownloadWebFiles"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, BoxesAreMadeOnlyWhenNoneIsHiddenAndTheFirstHiddenOneIsReused) {
    P::InitializeFailed::SendEventMessage();
    P::PackageVersionUpdateFailed::SendEventMessage();
    P::PatchManifestUpdateFailed::SendEventMessage();
    const auto boxes = allBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(shownBoxes().back(), boxes.back()); // the newest in front
    EXPECT_EQ(boxText(boxes[2]), "Failed to update patch manifest, please check the network status.");

    messages.entries.clear();
    ASSERT_TRUE(pressOk(boxes[2])); // the front one
    EXPECT_THAT(messages.entries, ElementsAre("UserTryUpdatePatchManifest"));
    EXPECT_EQ(shownBoxes().size(), 2u);
    ASSERT_TRUE(pressOk(boxes[0]));
    EXPECT_THAT(messages.entries, ElementsAre("UserTryUpdatePatchManifest", "UserTryInitialize"));
    EXPECT_EQ(shownBoxes(), std::vector<engine::SceneObject*>{boxes[1]});

    // The first hidden box in the order of making is the one that was made first.
    P::WebFileDownloadFailed::SendEventMessage("a.bundle", "timeout");
    EXPECT_EQ(allBoxes().size(), 3u);
    EXPECT_TRUE(boxes[0]->activeSelf());
    EXPECT_EQ(boxText(boxes[0]), "Failed to download file : a.bundle");
    EXPECT_EQ(allBoxes().back(), boxes[0]); // brought to the front
    EXPECT_FALSE(boxes[2]->activeSelf());

    // Each box answers with its own message.
    messages.entries.clear();
    ASSERT_TRUE(pressOk(boxes[0]));
    ASSERT_TRUE(pressOk(boxes[1]));
    EXPECT_THAT(messages.entries, ElementsAre("UserTryDownloadWebFiles", "UserTryUpdatePackageVersion"));
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(WindowTest, DestroyingTheWindowRemovesItsListeners) {
    P::InitializeFailed::SendEventMessage();
    P::PackageVersionUpdateFailed::SendEventMessage();
    engine::destroy(*window);
    engineInstance->frameLoop().step();
    EXPECT_FALSE(window);
    EXPECT_EQ(windowListeners(), recorderListeners);
    messages.entries.clear();
    P::PatchStatesChange::SendEventMessage("Update Package Manifest！");
    P::WebFileDownloadFailed::SendEventMessage("b.bundle", "gone");
    EXPECT_THAT(messages.entries,
                ElementsAre("PatchStatesChange:Update Package Manifest！", "WebFileDownloadFailed:b.bundle"));
    EXPECT_TRUE(log.texts(engine::LogLevel::Exception).empty());
}

TEST_F(WindowTest, AMessageTypeTheWindowDoesNotHandleIsNotImplemented) {
    try {
        PatchWindowProbe::handle(component(), U::UserTryInitialize());
        FAIL() << "no error";
    } catch (const engine::NotImplemented& error) {
        EXPECT_STREQ(error.what(), "UserEventDefine+UserTryInitialize");
    }
}

TEST_F(WindowTest, ATemplateWithoutTheBoxLogsTheMissingChildAndListensToNothing) {
    auto root = engine::SceneObject::create("BrokenWindow");
    auto slider =
        engine::SceneObject::create("Slider", engine::SceneObject::create("UIWindow", root.get()).get());
    slider->addComponent<engine::Slider>();
    engine::SceneObject::create("txt_tips", slider.get())->addComponent<engine::TextLabel>();
    log.clear();
    root->addComponent<PatchWindow>();
    EXPECT_THAT(log.texts(engine::LogLevel::Exception),
                ElementsAre("PatchWindow: the child 'UIWindow/MessgeBox' is missing"));
    EXPECT_EQ(windowListeners(), 7u + recorderListeners); // only the real window's
}

} // namespace
} // namespace updatetest
