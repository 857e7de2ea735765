#include <gtest/gtest.h>

#include "Main/StartUp/LogoController.h"
#include "tests/startup/StartUpFixture.h"

namespace {

using namespace startuptest;

struct Resolution {
    int width, height;
    int expectedWidth, expectedHeight;
};

TEST(LogoControllerWidth, CapsTheHeightInSinglePrecision) {
    const std::vector<Resolution> table = {
        {1080, 2400, 576, 1280},  {1080, 2340, 590, 1280}, {1080, 1920, 720, 1280},
        {2400, 1080, 2400, 1080}, {720, 1280, 720, 1280},  {1440, 3200, 576, 1280},
    };
    for (const auto& r : table) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        EXPECT_EQ(LogoController::CappedWidth(r.width, r.height), r.expectedWidth);
    }
}

class LogoOnCreate : public StartUpFixture {};

TEST_F(LogoOnCreate, SetsTheResolutionFullScreenAndHidesTheLogo) {
    const std::vector<Resolution> table = {
        {1080, 2400, 576, 1280},  {1080, 2340, 590, 1280}, {1080, 1920, 720, 1280},
        {2400, 1080, 2400, 1080}, {720, 1280, 720, 1280},
    };
    for (const auto& r : table) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        startEngine(playerBuiltin, playerStreaming, {r.width, r.height, false});
        loadScene("FirstScene", firstScene(0, false));
        const auto& application = engineInstance->application();
        EXPECT_EQ(application.screenWidth(), r.expectedWidth);
        EXPECT_EQ(application.screenHeight(), r.expectedHeight);
        EXPECT_EQ(application.fullScreen(), r.height > 1280) << "full screen only when the cap applied";
        auto* logo = engineInstance->scenes().findObject("Logo");
        ASSERT_NE(logo, nullptr);
        EXPECT_FALSE(logo->activeSelf());
        engineInstance->shutdown();
        engineInstance.reset();
    }
}

TEST_F(LogoOnCreate, WithoutALogoObjectTheCapStillApplies) {
    startEngine(playerBuiltin, playerStreaming, {1080, 2400, false});
    loadScene("FirstScene", nlohmann::ordered_json::parse(
                                R"([{"name": "Logo", "components": [{"type": "LogoController"}]}])"));
    EXPECT_EQ(engineInstance->application().screenWidth(), 576);
    EXPECT_EQ(engineInstance->application().screenHeight(), 1280);
    EXPECT_TRUE(engineInstance->scenes().findObject("Logo")->activeSelf());
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
}

// The hooks the content may call by name: LogoAnimator shows the logo and ends after 3 s of scaled time.
TEST_F(LogoOnCreate, TheLogoAnimatorShowsTheLogoAndWaitsThreeSeconds) {
    startEngine(playerBuiltin, playerStreaming, {720, 1280, false});
    loadScene("FirstScene", firstScene(0, false));
    auto* controller = engineInstance->scenes().findObject("LogoController")->getComponent<LogoController>();
    ASSERT_NE(controller, nullptr);
    auto* logo = engineInstance->scenes().findObject("Logo");
    ASSERT_FALSE(logo->activeSelf());

    const double started = engineInstance->frameLoop().time();
    auto animator = controller->startRoutine("LogoAnimator");
    EXPECT_TRUE(logo->activeSelf()); // shown inside the start call
    while (!animator.isDone() && engineInstance->frameLoop().time() - started < 4) {
        clock->advance(0.25);
        engineInstance->frameLoop().step();
    }
    EXPECT_TRUE(animator.isDone());
    EXPECT_GE(engineInstance->frameLoop().time() - started, 3.0);
    EXPECT_LT(engineInstance->frameLoop().time() - started, 3.5);

    EXPECT_TRUE(controller->callOperation("FadeToBlack", std::nullopt));
    EXPECT_TRUE(controller->callOperation("LogoInitDone", std::nullopt));
    EXPECT_FALSE(controller->callOperation("NoSuchHook", std::nullopt));
}

TEST_F(LogoOnCreate, KeepAcrossScenesKeepsItsObjectThroughASingleSceneLoad) {
    startEngine(playerBuiltin, playerStreaming, {720, 1280, false});
    loadScene("First",
              nlohmann::ordered_json::parse(
                  R"([{"name": "Kept", "components": [{"type": "KeepAcrossScenes"}]}, {"name": "Plain"}])"));
    loadScene("Second", nlohmann::ordered_json::parse(R"([{"name": "Other"}])"));
    auto& scenes = engineInstance->scenes();
    ASSERT_NE(scenes.findObject("Kept"), nullptr);
    EXPECT_TRUE(scenes.findObject("Kept")->scene().isKeptScene());
    EXPECT_EQ(scenes.findObject("Plain"), nullptr);
    EXPECT_NE(scenes.findObject("Other"), nullptr);
}

} // namespace
