// The package cache under SIGKILL: the player updates from a slow local server (every file is sent in small
// pieces, every answer waits first) to a package of several downloaded files, and is killed at random
// moments and exactly at the renames that store the manifest, ActiveVersion and bundles. After every kill
// the cache must hold no used file that differs from its manifest, and a last run must end in a verified
// start-up of the new game code.
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/respkg/Crc32.h"
#include "platform/respkg/PackageManifest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path serverRoot = QH_SERVER_ROOT;
const fs::path remoteFolder = serverRoot / "CDN/Quellhaven/Android/1.0";

// Serves the content build's server folder slowly: each answer waits, then sends its body in small pieces.
class SlowServer {
public:
    SlowServer() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(8); };
        server_.Get(".*", [](const httplib::Request& request, httplib::Response& response) {
            const fs::path file = serverRoot / fs::path(request.path).relative_path();
            std::error_code error;
            if (request.path.find("..") != std::string::npos || !fs::is_regular_file(file, error)) {
                response.status = 404;
                return;
            }
            std::this_thread::sleep_for(60ms);
            auto body = std::make_shared<std::string>(testfiles::readText(file));
            response.set_content_provider(
                body->size(), "application/octet-stream",
                [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(4ms);
                    sink.write(body->data() + offset, std::min<std::size_t>(length, 512));
                    return true;
                });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(1ms);
    }
    ~SlowServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

struct Exit {
    bool killed = false; // ended by SIGKILL
    int code = -1;       // the exit code otherwise
};

// A copy of the player's content that marks no bundle as built in, so that every bundle is downloaded, and
// one data root, in a temporary folder of their own.
class CrashSafety : public ::testing::Test {
protected:
    CrashSafety() {
        fs::copy(QH_PLAYER_CONTENT, content, fs::copy_options::recursive);
        testfiles::writeText(content / "builtin/BuildinFileManifest.record.json",
                             R"({"type": "BuildinFileManifest", "fields": {"BuildinFiles": []}})");
        for (const auto& entry : fs::directory_iterator(remoteFolder)) {
            if (entry.path().extension() != ".json") continue;
            const auto manifest = respkg::PackageManifest::parse(testfiles::readText(entry.path()));
            for (const auto& bundle : manifest.bundles)
                served[bundle.fileName] = bundle;
            manifests[entry.path().filename().string()] = testfiles::readText(entry.path());
        }
        latest = testfiles::readText(remoteFolder / "DefaultPackage.version");
    }

    // Starts the player; with `killAt`, the preload library kills it at that rename.
    std::unique_ptr<testsupport::Process> start(const std::string& killAt = "",
                                                const std::string& when = "before") {
        std::vector<std::string> env = testsupport::environmentWithout("QH_KILL_");
        if (!killAt.empty()) {
            env.push_back("LD_PRELOAD=" QH_KILL_SHIM);
            env.push_back("QH_KILL_AT_RENAME=" + killAt);
            env.push_back("QH_KILL_WHEN=" + when);
        }
        return std::make_unique<testsupport::Process>(
            std::vector<std::string>{QH_PLAYER, "--content", content.string(), "--data", data.string(),
                                     "--server", server.url(), "--frames", "1800", "--auto-confirm"},
            testsupport::Redirections().fromNull(0).toFile(1, log).copy(1, 2), env);
    }
    static Exit wait(testsupport::Process& player) {
        const int status = player.wait();
        if (WIFSIGNALED(status)) return {WTERMSIG(status) == SIGKILL, -1};
        return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

    // What a killed run may leave: stored manifests equal to the server's, an ActiveVersion that names a
    // stored manifest, and bundles in the cache folder that match their manifest entry byte for byte.
    void expectCacheHoldsOnlyVerifiedFiles(const std::string& when) {
        SCOPED_TRACE(when);
        const fs::path package = data / "DefaultPackage";
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(package / "Manifests", error)) {
            const std::string name = entry.path().filename().string();
            if (!manifests.contains(name)) continue; // not a manifest name: never read as one
            EXPECT_EQ(testfiles::readText(entry.path()), manifests[name]) << "stored manifest " << name;
        }
        if (fs::exists(package / "ActiveVersion")) {
            const std::string active = testfiles::readText(package / "ActiveVersion");
            EXPECT_TRUE(fs::exists(package / "Manifests" / ("DefaultPackage_" + active + ".json")))
                << "ActiveVersion " << active << " names no stored manifest";
        }
        for (const auto& entry : fs::recursive_directory_iterator(package / "Files", error)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = fs::relative(entry.path(), package / "Files").generic_string();
            auto it = served.find(name);
            if (it == served.end()) continue; // a name no manifest lists is never loaded
            EXPECT_EQ(fs::file_size(entry.path()), it->second.fileSize) << "cached " << name;
            EXPECT_EQ(respkg::crc32OfFile(entry.path()), it->second.fileCrc) << "cached " << name;
        }
    }

    // A run without kills: the new game code starts and every bundle of the latest version is cached.
    void expectVerifiedStartUp() {
        const Exit exit = wait(*start());
        const std::string output = testfiles::readText(log);
        EXPECT_FALSE(exit.killed);
        EXPECT_EQ(exit.code, 0) << output;
        EXPECT_THAT(output, testing::HasSubstr("热更代码加载完成"));
        EXPECT_THAT(output,
                    testing::HasSubstr("game code running: Welcome to Quellhaven (package " + latest + ")"));
        expectCacheHoldsOnlyVerifiedFiles("after the verified start-up");
        const auto manifest = respkg::PackageManifest::parse(
            manifests[respkg::PackageManifest::manifestFileName("DefaultPackage", latest)]);
        EXPECT_GE(manifest.bundles.size(), 3u) << "the update downloads several files";
        for (const auto& bundle : manifest.bundles)
            EXPECT_TRUE(fs::exists(data / "DefaultPackage/Files" / bundle.fileName)) << bundle.fileName;
    }

    const testfiles::TempDir root{"qh-crash-test"};
    const fs::path content = root.path() / "content";
    const fs::path data = root.path() / "data";
    const fs::path log = root.path() / "player.log";
    SlowServer server;
    std::map<std::string, respkg::BundleInfo> served;
    std::map<std::string, std::string> manifests;
    std::string latest;
};

TEST_F(CrashSafety, RandomKillsDuringTheUpdateNeverLeaveAnUnverifiedFileInUse) {
    std::mt19937 random(20261230); // fixed: the same kill moments in every run
    std::uniform_int_distribution<int> delayMs(80, 2500);
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    int kills = 0;
    for (int run = 0; run < 40 && kills < 12 && std::chrono::steady_clock::now() < deadline; ++run) {
        const auto player = start();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        player->signal(SIGKILL);
        if (wait(*player).killed) ++kills;
        expectCacheHoldsOnlyVerifiedFiles("after run " + std::to_string(run));
    }
    EXPECT_GE(kills, 10);
    expectVerifiedStartUp();
}

struct ExactKill {
    const char* renameTarget;
    const char* when;
};
void PrintTo(const ExactKill& kill, std::ostream* out) {
    *out << kill.when << " the rename onto " << kill.renameTarget;
}

class ExactKills : public CrashSafety, public ::testing::WithParamInterface<ExactKill> {};

TEST_P(ExactKills, AKillAtTheRenameLeavesACacheTheNextRunCompletes) {
    const Exit exit = wait(*start(GetParam().renameTarget, GetParam().when));
    EXPECT_TRUE(exit.killed) << "the player never renamed onto " << GetParam().renameTarget << "\n"
                             << testfiles::readText(log);
    expectCacheHoldsOnlyVerifiedFiles("after the kill");
    expectVerifiedStartUp();
}

INSTANTIATE_TEST_SUITE_P(Renames, ExactKills,
                         ::testing::Values(ExactKill{"Manifests/DefaultPackage_", "before"},
                                           ExactKill{"Manifests/DefaultPackage_", "after"},
                                           ExactKill{"ActiveVersion", "before"},
                                           ExactKill{"ActiveVersion", "after"}, ExactKill{"Files/", "before"},
                                           ExactKill{"Files/", "after"}),
                         [](const auto& info) {
                             std::string name = info.param.renameTarget;
                             std::erase_if(
                                 name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name + "_" + info.param.when;
                         });

// The data folder as a power cut can leave it: each kind of file emptied, cut short, zero-filled at its
// full size or removed, then the player started. A file whose size is wrong is downloaded by the update
// flow (with its box and retries); one damaged at its full size fails its check when it is used, is removed,
// and the next start downloads it. Every case ends in a verified start-up within two starts.
struct DamagedFile {
    const char* kind;
    std::function<fs::path(const fs::path& package)> file; // the file of that kind in <data>/DefaultPackage
    bool downloadedWhenSizeIsWrong = false;                // the flow counts it as a file to download
};
void PrintTo(const DamagedFile& damaged, std::ostream* out) {
    *out << damaged.kind;
}

// Finds the cached bundle whose file name starts with `prefix` (its name ends with its content's hash).
std::function<fs::path(const fs::path&)> bundleStartingWith(std::string prefix) {
    return [prefix = std::move(prefix)](const fs::path& package) {
        for (const auto& entry : fs::directory_iterator(package / "Files"))
            if (entry.path().filename().string().starts_with(prefix)) return entry.path();
        return fs::path();
    };
}

class DamagedDataFolder : public CrashSafety, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedDataFolder, EachWayAPowerCutLeavesAFileEndsInAVerifiedStartUp) {
    expectVerifiedStartUp();
    const fs::path snapshot = root.path() / "snapshot";
    fs::copy(data, snapshot, fs::copy_options::recursive);
    struct Way {
        const char* what;
        bool sizeWrong;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Way> ways = {
        {"emptied", true, [](const fs::path& file) { testfiles::writeText(file, ""); }},
        {"cut short", true,
         [](const fs::path& file) {
             fs::resize_file(file, std::max<std::uintmax_t>(fs::file_size(file) / 2, 1));
         }},
        {"zero-filled at full size", false,
         [](const fs::path& file) { testfiles::writeText(file, std::string(fs::file_size(file), '\0')); }},
        {"removed", true, [](const fs::path& file) { fs::remove(file); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(std::string(GetParam().kind) + " " + way.what);
        fs::remove_all(data);
        fs::copy(snapshot, data, fs::copy_options::recursive);
        const fs::path file = GetParam().file(data / "DefaultPackage");
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        way.damage(file);
        Exit exit = wait(*start());
        std::string output = testfiles::readText(log);
        if (GetParam().downloadedWhenSizeIsWrong && way.sizeWrong) {
            EXPECT_THAT(output, testing::HasSubstr("download files !1")) << output;
            EXPECT_THAT(output, testing::Not(testing::HasSubstr("was damaged"))) << output;
        }
        if (exit.code != 0) {
            // Found damaged where it was used: the start stops with the reason, the next start recovers.
            EXPECT_FALSE(way.sizeWrong) << output;
            EXPECT_THAT(output, testing::HasSubstr("CheckUpdate stopped")) << output;
            exit = wait(*start());
            output = testfiles::readText(log);
            if (GetParam().downloadedWhenSizeIsWrong) {
                EXPECT_THAT(output, testing::HasSubstr("download files !1")) << output;
            }
        }
        EXPECT_EQ(exit.code, 0) << output;
        EXPECT_THAT(output,
                    testing::HasSubstr("game code running: Welcome to Quellhaven (package " + latest + ")"));
        expectCacheHoldsOnlyVerifiedFiles("after the start");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDataFolder,
    ::testing::Values(DamagedFile{"game code bundle", bundleStartingWith("assets_assetbundle_codes_"), true},
                      DamagedFile{"scene bundle", bundleStartingWith("assets_scenes_updatescene_"), true},
                      DamagedFile{"stored manifest",
                                  [](const fs::path& package) {
                                      const std::string active =
                                          testfiles::readText(package / "ActiveVersion");
                                      return package / "Manifests" / ("DefaultPackage_" + active + ".json");
                                  }},
                      DamagedFile{"ActiveVersion",
                                  [](const fs::path& package) { return package / "ActiveVersion"; }},
                      DamagedFile{"Lock", [](const fs::path& package) { return package / "Lock"; }}),
    [](const auto& info) {
        std::string name = info.param.kind;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

} // namespace
