#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <httplib.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// Answering threads log at the same time: each request still gets a line of its own, "STATUS PATH".
TEST_F(ResourceServer, EachRequestIsLoggedOnALineOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(start(false));
    const std::string path = "/CDN/Quellhaven/Android/1.0/DefaultPackage_1.0.1.json";
    std::vector<std::thread> clients;
    for (int c = 0; c < 10; ++c)
        clients.emplace_back([&] {
            httplib::Client client(address);
            for (int i = 0; i < 30; ++i) {
                auto reply = client.Get(path);
                EXPECT_TRUE(reply && reply->status == 200);
            }
        });
    for (auto& client : clients)
        client.join();
    server->stop(); // its output is complete
    const std::string log = server->output();
    std::size_t lines = 0;
    for (std::size_t at = log.find("\n200 " + path + "\n"); at != std::string::npos;
         at = log.find("\n200 " + path + "\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 300U) << log;
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args; // "ROOT" stands for the sample content's server folder
    int status;
    const char* said;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.name;
}

class ResourceServerCommandLine : public ServingFixture,
                                  public testing::WithParamInterface<CommandLineCase> {};

TEST_P(ResourceServerCommandLine, AnswersWithUsageOrNamesTheBadFlag) {
    const CommandLineCase& c = GetParam();
    std::vector<std::string> args = {QH_RESOURCE_SERVER};
    for (const std::string& arg : c.args)
        args.push_back(arg == "ROOT" ? (contentBuild / "server").string() : arg);
    LoggedProcess process(args, dir / "server.log");
    EXPECT_EQ(process.waitFor(std::chrono::seconds(10)), c.status) << process.output();
    EXPECT_THAT(process.output(), HasSubstr(c.said));
    EXPECT_THAT(process.output(), HasSubstr("usage: resource_server --root DIR [--port N] [--host ADDRESS] "
                                            "[--cert FILE --key FILE] [--help]\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ResourceServerCommandLine,
    testing::Values(
        CommandLineCase{"Help", {"--help"}, 0, "  --root  the folder to serve (required)\n"},
        CommandLineCase{"HelpBeforeOtherFlags", {"--help", "--port", "x"}, 2, "--port needs a port number"},
        CommandLineCase{"UnknownFlag",
                        {"--root", "ROOT", "--prot", "8080"},
                        2,
                        "resource_server: unknown option '--prot'\nusage: "},
        CommandLineCase{"MissingValue", {"--root"}, 2, "resource_server: --root needs a value\n"},
        CommandLineCase{"FlagInPlaceOfAValue",
                        {"--root", "ROOT", "--port", "--cert", "c"},
                        2,
                        "resource_server: --port needs a value\n"},
        CommandLineCase{"PortOutOfRange",
                        {"--root", "ROOT", "--port", "65536"},
                        2,
                        "resource_server: --port needs a port number 0..65535, not '65536'\n"},
        CommandLineCase{"NoRoot", {"--port", "0"}, 2, "resource_server: --root DIR is required\n"},
        CommandLineCase{
            "RootNotAFolder", {"--root", "/no/such/folder"}, 2, "--root /no/such/folder is not a folder"},
        CommandLineCase{"CertWithoutKey",
                        {"--root", "ROOT", "--cert", "c.pem"},
                        2,
                        "resource_server: --cert and --key go together"}),
    [](const auto& info) { return std::string(info.param.name); });

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool sanitized = false;
#endif

// The resident memory of process `pid` in kB, from /proc.
long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Each client run, as the player's start-up does, opens fresh TLS connections, a few at once, asks for a
// few files and goes. What the server keeps for them (an answering thread's stack, allocator arena and TLS
// state) is bounded by the connections open at once: after the first run, many more leave its memory where
// it was (it used to grow by about 90 kB for each of its 64 threads until every one had answered once).
TEST_F(ResourceServer, MemoryStaysBoundedOverManyClientRuns) {
    if (sanitized)
        GTEST_SKIP() << "a sanitizer holds freed memory back (its quarantine); measured in Release";
    ASSERT_NO_FATAL_FAILURE(makeCertificate());
    ASSERT_NO_FATAL_FAILURE(start(true));
    const auto clientRuns = [&](int count) {
        for (int run = 0; run < count; ++run) {
            std::vector<std::thread> connections;
            for (int c = 0; c < 3; ++c)
                connections.emplace_back([&] {
                    httplib::Client client(address);
                    client.enable_server_certificate_verification(false);
                    for (const char* file : {"DefaultPackage.version", "DefaultPackage_1.0.1.json"}) {
                        auto reply = client.Get(std::string("/CDN/Quellhaven/Android/1.0/") + file);
                        EXPECT_TRUE(reply && reply->status == 200);
                    }
                });
            for (auto& connection : connections)
                connection.join();
        }
    };
    clientRuns(1);
    const long settled = residentKb(server->pid());
    clientRuns(150);
    const long after = residentKb(server->pid());
    ASSERT_GT(settled, 0);
    EXPECT_LT(after - settled, 1536) << "resident " << settled << " kB after the first client run, " << after
                                     << " kB after 150 more";
}

} // namespace
