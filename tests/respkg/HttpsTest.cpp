#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <httplib.h>

#include "platform/respkg/HttpClient.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// A loopback HTTPS server with a self-signed certificate made for this test.
class TlsServer {
public:
    explicit TlsServer(const fs::path& dir) {
        cert_ = dir / "server.crt";
        const fs::path key = dir / "server.key";
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                    "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                    key.string() + "' -out '" + cert_.string() + "' >/dev/null 2>&1";
        made_ = std::system(command.c_str()) == 0;
        if (!made_) return;
        server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key.c_str());
        server_->Get("/file", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("secret", "text/plain");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TlsServer() {
        if (!server_) return;
        server_->stop();
        thread_.join();
    }
    bool ready() const { return made_ && server_ && server_->is_valid(); }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/file"; }
    const fs::path& cert() const { return cert_; }

private:
    fs::path cert_;
    bool made_ = false;
    int port_ = 0;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
};

respkg::HttpResult fetch(respkg::HttpClient& http, const std::string& url) {
    respkg::HttpResult result;
    bool done = false;
    respkg::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = 10;
    http.start(request, [&](respkg::HttpResult&& r) {
        result = std::move(r);
        done = true;
    });
    for (int i = 0; i < 2000 && !done; ++i) {
        http.pump();
        http.wait(5);
    }
    return result;
}

TEST(HttpsTest, PeerIsVerifiedAndTheExtraCaFileMakesASelfSignedServerTrusted) {
    const testfiles::TempDir dir("qh-https");
    {
        TlsServer server(dir);
        ASSERT_TRUE(server.ready()) << "openssl could not make a test certificate";

        respkg::HttpClient untrusting;
        respkg::HttpResult refused = fetch(untrusting, server.url());
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.body.empty());
        EXPECT_FALSE(refused.error.empty());

        respkg::HttpClient trusting(respkg::HttpSettings{server.cert().string()});
        respkg::HttpResult answered = fetch(trusting, server.url());
        EXPECT_TRUE(answered.ok) << answered.error;
        EXPECT_EQ(answered.body, "secret");
    }
}

} // namespace
