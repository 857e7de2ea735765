// Shared setup of the serving tests: a temporary folder (removed also when a test fails), a throw-away
// certificate for 127.0.0.1, a free loopback port, and the player's start-up run as a process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

namespace servingtest {

namespace fs = std::filesystem;
using testsupport::LoggedProcess;

inline const fs::path contentBuild = QH_CONTENT_BUILD_DIR;

// A port on 127.0.0.1 that was free a moment ago.
inline int freeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

// Whether something accepts connections on 127.0.0.1:port now.
inline bool accepting(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(s);
    return connected;
}

class ServingFixture : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Makes dir/server.crt and dir/server.key for 127.0.0.1, as scripts/demo does.
    void makeCertificate() {
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                    "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                    (dir / "server.key").string() + "' -out '" + cert().string() +
                                    "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
    }
    fs::path cert() const { return dir / "server.crt"; }
    fs::path key() const { return dir / "server.key"; }

    // Runs the player's start-up against `server`, trusting the certificate; answers its exit code
    // (none when it did not end within two minutes). Its output is in player.log.
    std::optional<int> runPlayer(const std::string& server) {
        ::setenv("QUELLHAVEN_EXTRA_CA_FILE", cert().c_str(), 1);
        LoggedProcess player({QH_PLAYER, "--content", (contentBuild / "player").string(), "--data",
                              (dir / "data").string(), "--server", server, "--auto-confirm"},
                             dir / "player.log");
        auto code = player.waitFor(std::chrono::minutes(2));
        playerOutput = player.output();
        return code;
    }

    fs::path dir = testfiles::makeTempDir("qh-serving");
    std::string playerOutput;
};

} // namespace servingtest
