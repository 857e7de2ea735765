#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <httplib.h>

#include "platform/engine/Error.h"
#include "platform/respkg/HttpClient.h"
#include "tests/respkg/TestServer.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// A loopback HTTPS server with a self-signed certificate made for this test, named `name` in `dir`.
// /file answers "secret"; /to-file redirects to it; /loop redirects to itself; /away redirects to `away`.
class TlsServer {
public:
    TlsServer(const fs::path& dir, const std::string& name, std::string away = {}) : away_(std::move(away)) {
        cert_ = dir / (name + ".crt");
        const fs::path key = dir / (name + ".key");
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                    "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                    key.string() + "' -out '" + cert_.string() + "' >/dev/null 2>&1";
        made_ = std::system(command.c_str()) == 0;
        if (!made_) return;
        server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key.c_str());
        server_->Get("/file", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("secret", "text/plain");
        });
        server_->Get("/to-file",
                     [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/file"); });
        server_->Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
        server_->Get("/away",
                     [this](const httplib::Request&, httplib::Response& r) { r.set_redirect(away_); });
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
    std::string url(const std::string& path = "/file") const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    const fs::path& cert() const { return cert_; }

private:
    std::string away_;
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

class Https : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir = testfiles::makeTempDir("qh-https");
};

TEST_F(Https, PeerIsVerifiedAndTheExtraCaFileMakesASelfSignedServerTrusted) {
    TlsServer server(dir, "server");
    ASSERT_TRUE(server.ready()) << "openssl could not make a test certificate";

    respkg::HttpClient untrusting;
    respkg::HttpResult refused = fetch(untrusting, server.url());
    ASSERT_TRUE(refused.error);
    EXPECT_TRUE(refused.body.empty());
    EXPECT_FALSE(refused.error->empty());

    respkg::HttpSettings settings;
    settings.extraCaFile = server.cert().string();
    respkg::HttpClient trusting(settings);
    respkg::HttpResult answered = fetch(trusting, server.url());
    EXPECT_FALSE(answered.error) << answered.error.value_or("");
    EXPECT_EQ(answered.body, "secret");
}

TEST_F(Https, TheExtraCaFileAddsToTheSystemsRootsAndReplacesNone) {
    TlsServer systemTrusted(dir, "system");
    TlsServer extraTrusted(dir, "extra");
    ASSERT_TRUE(systemTrusted.ready() && extraTrusted.ready());
    respkg::HttpSettings settings;
    settings.systemCaFile = systemTrusted.cert().string();
    settings.extraCaFile = extraTrusted.cert().string();
    respkg::HttpClient http(settings);
    for (const TlsServer* server : {&systemTrusted, &extraTrusted}) {
        respkg::HttpResult result = fetch(http, server->url());
        EXPECT_FALSE(result.error) << server->url() << ": " << result.error.value_or("");
    }
}

TEST_F(Https, RedirectsStayOnHttpsAndAreCapped) {
    testing_support::TestServer plain;
    plain.setFile("/file", "unprotected");
    TlsServer server(dir, "server", plain.baseUrl() + "/file");
    ASSERT_TRUE(server.ready());
    respkg::HttpSettings settings;
    settings.extraCaFile = server.cert().string();
    respkg::HttpClient http(settings);

    respkg::HttpResult followed = fetch(http, server.url("/to-file"));
    EXPECT_FALSE(followed.error) << followed.error.value_or("");
    EXPECT_EQ(followed.body, "secret");

    respkg::HttpResult downgraded = fetch(http, server.url("/away"));
    EXPECT_EQ(downgraded.error, "refused a redirect to plain HTTP: " + plain.baseUrl() + "/file");
    EXPECT_TRUE(downgraded.body.empty());
    EXPECT_EQ(plain.requestsFor("/file"), 0);

    respkg::HttpResult looping = fetch(http, server.url("/loop"));
    EXPECT_TRUE(looping.error);
    EXPECT_THAT(looping.error.value_or(""), testing::HasSubstr("redirects"));
}

TEST_F(Https, AnExtraCaFileThatIsNotPemIsRefusedWhenTheClientIsMadeWithItsName) {
    TlsServer server(dir, "server");
    ASSERT_TRUE(server.ready());
    const std::string pem = testfiles::readText(server.cert());
    const std::string body = pem.substr(pem.find('\n') + 1, 64);
    struct Case {
        std::string name;
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"der.crt", "\x30\x82\x03\x0b binary", "is not a PEM file of certificates"},
        {"empty.crt", "", "is not a PEM file of certificates"},
        {"key-only.pem", "-----BEGIN PRIVATE KEY-----\n" + body + "\n-----END PRIVATE KEY-----\n",
         "is not a PEM file of certificates"},
        {"cut.crt", pem.substr(0, pem.size() / 2), "is not a PEM file of certificates"},
        {"garbled.crt", "-----BEGIN CERTIFICATE-----\nnot base64!\n-----END CERTIFICATE-----\n",
         "is not a PEM file of certificates"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / c.name;
        testfiles::writeText(file, c.text);
        respkg::HttpSettings settings;
        settings.extraCaFile = file.string();
        try {
            respkg::HttpClient refused(settings);
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const engine::Error& error) {
            EXPECT_THAT(error.what(),
                        testing::HasSubstr("the extra CA file " + file.string() + " " + c.expected));
        }
    }
    respkg::HttpSettings missing;
    missing.extraCaFile = (dir / "missing.crt").string();
    EXPECT_THROW(
        {
            try {
                respkg::HttpClient refused(missing);
            } catch (const engine::Error& error) {
                EXPECT_EQ(std::string(error.what()), "the extra CA file " + missing.extraCaFile +
                                                         " cannot be read: No such file or directory");
                throw;
            }
        },
        engine::Error);
    // A comment before the certificate, as CA bundles carry, is fine.
    respkg::HttpSettings commented;
    testfiles::writeText(dir / "commented.crt", "# test root\n" + pem);
    commented.extraCaFile = (dir / "commented.crt").string();
    respkg::HttpClient trusting(commented);
    EXPECT_EQ(fetch(trusting, server.url()).body, "secret");
}

} // namespace
