#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <httplib.h>

#include "tests/serving/ServingFixture.h"

namespace {

using namespace servingtest;
using testing::HasSubstr;

// tools/resource_server as a process serving the content builder's output on a free port.
class ResourceServer : public ServingFixture {
protected:
    void TearDown() override {
        server.reset();
        ServingFixture::TearDown();
    }
    void start(bool tls) {
        std::vector<std::string> args = {QH_RESOURCE_SERVER, "--root", (contentBuild / "server").string(),
                                         "--port", "0"};
        if (tls) args.insert(args.end(), {"--cert", cert().string(), "--key", key().string()});
        server = std::make_unique<LoggedProcess>(args, dir / "server.log");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const std::string mark = "listening on ";
        while (address.empty() && !server->exitCode() && std::chrono::steady_clock::now() < deadline) {
            const std::string log = server->output();
            if (auto at = log.find(mark); at != std::string::npos && log.find('\n', at) != std::string::npos)
                address = log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(address.empty()) << "resource_server did not start:\n" << server->output();
    }

    std::unique_ptr<LoggedProcess> server;
    std::string address;
};

TEST_F(ResourceServer, ThePlayerUpdatesFromItOverHttpsAndRunsTheDownloadedGameCode) {
    ASSERT_NO_FATAL_FAILURE(makeCertificate());
    ASSERT_NO_FATAL_FAILURE(start(true));
    const auto code = runPlayer(address);
    ASSERT_TRUE(code) << "the player did not end\n" << playerOutput;
    EXPECT_EQ(*code, 0) << playerOutput;
    EXPECT_THAT(playerOutput, HasSubstr("HotUpdateMain: game code running"));
    EXPECT_THAT(server->output(), HasSubstr("200 /CDN/Quellhaven/Android/1.0/DefaultPackage_1.0.1.json"));
}

// Without TCP_NODELAY every small reply waits for the client's delayed acknowledgement of its headers
// (tens of milliseconds each); with it, fifty replies on one connection take a few milliseconds.
TEST_F(ResourceServer, SmallRepliesGoOutWithoutDelay) {
    ASSERT_NO_FATAL_FAILURE(start(false));
    httplib::Client client(address);
    client.set_keep_alive(true);
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
        auto reply = client.Get("/CDN/Quellhaven/Android/1.0/DefaultPackage.version");
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(700));
}

} // namespace
