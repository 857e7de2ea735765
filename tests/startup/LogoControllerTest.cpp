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

} // namespace
