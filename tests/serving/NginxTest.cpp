/*
 * Serves built content from a real nginx over HTTPS and lets the player update from it. Set-up
 * writes a configuration, starts the server and waits until its port accepts connections; the test
 * then runs the player against that address. The verdict comes from the player's exit code and
 * output and from the server's access log.
 */
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/serving/ServingFixture.h"

namespace {

using namespace servingtest;
using testing::HasSubstr;

// nginx in the foreground as one process, every path it writes inside the test folder, serving the
// content builder's output over HTTPS on a free loopback port. Runs as root and as any other user.
class Nginx : public ServingFixture {
protected:
    // The certificate and the log folder must exist before the start, since the configuration and
    // the output file refer to them.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(makeCertificate());
        fs::create_directories(dir / "nginx/logs");
        // A port that was free when picked may be taken before nginx binds it, so up to three
        // ports are tried; `server` stays null until one works.
        for (int attempt = 0; attempt < 3 && !server; ++attempt)
            start(freeLoopbackPort());
        ASSERT_TRUE(server) << "nginx did not start:\n" << nginxLog();
    }
    void TearDown() override {
        // The server goes before the base teardown because its files lie under the inherited
        // `dir`.
        server.reset();
        ServingFixture::TearDown();
    }

    void start(int port) {
        const fs::path n = dir / "nginx";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before nginx reads it.
        std::ofstream(n / "nginx.conf") << "daemon off;\n"
                                           "master_process off;\n"
                                           "pid "
                                        << (n / "nginx.pid").string() << ";\n"
                                        << "error_log " << (n / "logs/error.log").string()
                                        << " info;\n"
                                           "events { worker_connections 256; }\n"
                                           "http {\n"
                                           "  default_type application/octet-stream;\n"
                                           "  access_log "
                                        << (n / "logs/access.log").string() << ";\n"
                                        << "  client_body_temp_path " << (n / "body").string() << ";\n"
                                        << "  proxy_temp_path " << (n / "proxy").string() << ";\n"
                                        << "  fastcgi_temp_path " << (n / "fastcgi").string() << ";\n"
                                        << "  uwsgi_temp_path " << (n / "uwsgi").string() << ";\n"
                                        << "  scgi_temp_path " << (n / "scgi").string() << ";\n"
                                        << "  server {\n"
                                           "    listen 127.0.0.1:"
                                        << port << " ssl;\n"
                                        << "    ssl_certificate " << cert().string() << ";\n"
                                        << "    ssl_certificate_key " << key().string() << ";\n"
                                        << "    root " << (contentBuild / "server").string() << ";\n"
                                        << "  }\n"
                                           "}\n";
        // The error log is also given by -e, because nginx opens one before it has read the
        // configuration.
        auto process = std::make_unique<LoggedProcess>(
            std::vector<std::string>{QH_NGINX, "-p", n.string(), "-c", (n / "nginx.conf").string(), "-e",
                                     (n / "logs/error.log").string()},
            n / "logs/output.log");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Ends early when the process dies or the port answers, and after ten seconds at the
        // latest.
        while (!process->exitCode() && !accepting(port) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // An accepting port alone is not enough: if nginx lost the port to another process, that
        // process would accept. Returning here leaves `server` null for the next attempt.
        if (process->exitCode() || !accepting(port)) return;
        server = std::move(process);
        address = "https://127.0.0.1:" + std::to_string(port);
    }
    std::string nginxLog() const {
        return testfiles::readText(dir / "nginx/logs/output.log") +
               testfiles::readText(dir / "nginx/logs/error.log");
    }

    std::unique_ptr<LoggedProcess> server;
    std::string address;
};

TEST_F(Nginx, ThePlayerUpdatesFromAStaticWebServerAndRunsTheDownloadedGameCode) {
    const auto code = runPlayer(address);
    // Stops here without an exit code, as the next line dereferences it.
    ASSERT_TRUE(code) << "the player did not end\n" << playerOutput;
    EXPECT_EQ(*code, 0) << playerOutput << "\nnginx:\n" << nginxLog();
    EXPECT_THAT(playerOutput, HasSubstr("HotUpdateMain: game code running"));
    const std::string access = testfiles::readText(dir / "nginx/logs/access.log");
    // The requests follow the update: the version file, with a query string, then the manifest
    // named after version 1.0.1, then a bundle.
    EXPECT_THAT(access, HasSubstr("GET /CDN/Quellhaven/Android/1.0/DefaultPackage.version?"));
    EXPECT_THAT(access, HasSubstr("GET /CDN/Quellhaven/Android/1.0/DefaultPackage_1.0.1.json"));
    // Only this pattern includes the status, so a bundle request answered with 404 would not
    // match.
    EXPECT_THAT(access, testing::ContainsRegex("GET /CDN/Quellhaven/Android/1.0/[a-z_]+_[0-9a-f]+\\.bundle "
                                               "HTTP/1.1\" 200"));
}

} // namespace
