// The manifest's compact text form: round trip, the older indented form, member order, and faults; the
// simulated build's kinds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/respkg/PackageManifest.h"
#include "platform/respkg/SimulatedBuild.h"

namespace {

using respkg::PackageManifest;
using testing::HasSubstr;

PackageManifest sample() {
    PackageManifest manifest;
    manifest.packageName = "DefaultPackage";
    manifest.version = "1.0.0";
    manifest.bundles.push_back({"assets_ui", "assets_ui_0badf00d.bundle", 1234, 0xFFFFFFFFu, 7, false});
    manifest.bundles.push_back({"codes \"q\" \\ \x01 \xC3\xA9", "sub/dir/codes_1.bundle",
                                0x7FFFFFFFFFFFFFFFull - 1234, 0, 0x12345678u,
                                true}); // all sizes: the maximum
    manifest.addAsset({"Assets/UI/Icons", engine::AssetKind::SpriteSheet, "assets_ui"});
    manifest.addAsset({"Assets/UI/\xE6\x96\x87\xE5\xAD\x97", engine::AssetKind::Text, "assets_ui"});
    manifest.addAsset(
        {"Assets/Codes/Main.dll.bytes", engine::AssetKind::Text, "codes \"q\" \\ \x01 \xC3\xA9"});
    manifest.index();
    return manifest;
}

void expectSame(const PackageManifest& a, const PackageManifest& b) {
    EXPECT_EQ(a.packageName, b.packageName);
    EXPECT_EQ(a.version, b.version);
    ASSERT_EQ(a.bundles.size(), b.bundles.size());
    for (std::size_t i = 0; i < a.bundles.size(); ++i) {
        EXPECT_EQ(a.bundles[i].name, b.bundles[i].name);
        EXPECT_EQ(a.bundles[i].fileName, b.bundles[i].fileName);
        EXPECT_EQ(a.bundles[i].fileSize, b.bundles[i].fileSize);
        EXPECT_EQ(a.bundles[i].fileCrc, b.bundles[i].fileCrc);
        EXPECT_EQ(a.bundles[i].contentCrc, b.bundles[i].contentCrc);
        EXPECT_EQ(a.bundles[i].encrypted, b.bundles[i].encrypted);
    }
    ASSERT_EQ(a.assetCount(), b.assetCount());
    for (std::size_t i = 0; i < a.assetCount(); ++i) {
        EXPECT_EQ(a.asset(i).location, b.asset(i).location);
        EXPECT_EQ(a.asset(i).kind, b.asset(i).kind);
        EXPECT_EQ(a.asset(i).bundle, b.asset(i).bundle);
    }
}

TEST(ManifestText, WritesCompactJsonThatParsesBackToTheSameRecords) {
    const PackageManifest manifest = sample();
    const std::string text = manifest.write();
    // Compact: no white space outside the texts, and any JSON reader agrees with it.
    const auto json = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(json.dump(), text);
    EXPECT_EQ(json["bundles"][1]["size"].get<std::uint64_t>(), 0x7FFFFFFFFFFFFFFFull - 1234);
    EXPECT_EQ(json["assets"][1]["location"], "Assets/UI/\xE6\x96\x87\xE5\xAD\x97");

    const PackageManifest again = PackageManifest::parse(text);
    expectSame(manifest, again);
    EXPECT_EQ(again.write(), text);
    EXPECT_EQ(again.findAsset("Assets/Codes/Main.dll.bytes")->bundle, manifest.bundles[1].name);
    EXPECT_EQ(again.bundleOf(*again.findAsset("Assets/UI/Icons"))->fileName, "assets_ui_0badf00d.bundle");
    EXPECT_EQ(again.findFile("sub/dir/codes_1.bundle")->name, manifest.bundles[1].name);
    EXPECT_FALSE(again.findAsset("Assets/UI/icons"));
    EXPECT_EQ(again.findFile("sub/dir"), nullptr);
}

TEST(ManifestText, ReadsTheIndentedFormAnyMemberOrderEscapesAndUnknownMembers) {
    const PackageManifest manifest = sample();
    auto json = nlohmann::ordered_json::parse(manifest.write());
    // The older indented form.
    expectSame(manifest, PackageManifest::parse(json.dump(1)));
    // Lists before the header, members reversed, unknown members of every JSON type skipped.
    nlohmann::ordered_json shuffled;
    shuffled["assets"] = nlohmann::ordered_json::array();
    for (auto asset : json["assets"]) {
        nlohmann::ordered_json reversed = {{"extra", {{"a", {1, 2.5e3, nullptr, true, "x"}}}}};
        for (auto it = asset.rbegin(); it != asset.rend(); ++it)
            reversed[it.key()] = it.value();
        shuffled["assets"].push_back(reversed);
    }
    shuffled["comment"] = "built by hand";
    shuffled["bundles"] = json["bundles"];
    shuffled["version"] = json["version"];
    shuffled["package"] = json["package"];
    shuffled["format"] = 1;
    expectSame(manifest, PackageManifest::parse(shuffled.dump(2)));
    // \u escapes, a surrogate pair among them, and "\/" read as the characters they stand for.
    const std::string escaped =
        R"({"format":1,"package":"P","version":"1","bundles":[{"name":"b\u00e9\ud83d\ude00","file":"a\/b.bundle",)"
        R"("size":1,"crc":2,"contentCrc":3,"encrypted":false}],"assets":[]})";
    const auto parsed = PackageManifest::parse(escaped);
    EXPECT_EQ(parsed.bundles.at(0).name, "b\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(parsed.bundles.at(0).fileName, "a/b.bundle");
}

TEST(ManifestText, FaultsAreNamedAndNeverCrash) {
    const std::string head = R"({"format":1,"package":"P","version":"1",)";
    const auto withBundle = [&](const std::string& fields) {
        return head + R"("bundles":[{"name":"b","file":"f.bundle",)" + fields + R"(}],"assets":[]})";
    };
    const std::string goodFields = R"("size":1,"crc":2,"contentCrc":3,"encrypted":false)";
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", "not valid JSON"},
        {"{", "not valid JSON"},
        {"[]", "not a JSON object"},
        {withBundle(goodFields) + " x", "not valid JSON: text after the value"},
        {withBundle(goodFields).substr(0, 60), "not valid JSON"},
        {head + R"("bundles":[],"assets":[],"x":"\q"})", "bad escape"},
        {head + R"("bundles":[],"assets":[],"x":"\ud800"})", "lone high surrogate"},
        {head + R"("bundles":[],"assets":[],"x":"\udc00"})", "lone low surrogate"},
        {head + "\"bundles\":[],\"assets\":[],\"x\":\"\xC3\"}", "invalid UTF-8"},
        {head + "\"bundles\":[],\"assets\":[],\"x\":\"\xED\xA0\x80\"}", "invalid UTF-8"},
        {head + "\"bundles\":[],\"assets\":[],\"x\":\"a\nb\"}", "control character"},
        {head + R"("bundles":[],"assets":[],"x":01})", "leading zero"},
        {head + R"("bundles":[],"assets":[],"x":)" + std::string(300, '[') + std::string(300, ']') + "}",
         "nested too deep"},
        {R"({"format":2,"package":"P","version":"1","bundles":[],"assets":[]})",
         "unsupported manifest format"},
        {R"({"format":1,"version":"1","bundles":[],"assets":[]})", "manifest has no \"package\""},
        {head + R"("bundles":[],"bundles":[],"assets":[]})", "manifest has \"bundles\" twice"},
        {head + R"("bundles":{},"assets":[]})", "manifest \"bundles\" is not a list"},
        {head + R"("bundles":[7],"assets":[]})", "manifest bundle 0 is not an object"},
        {withBundle(R"("crc":2,"contentCrc":3,"encrypted":false)"), "manifest bundle 0 has no \"size\""},
        {withBundle(goodFields + R"(,"crc":2)"), "manifest bundle 0 has \"crc\" twice"},
        {withBundle(R"("size":-1,"crc":2,"contentCrc":3,"encrypted":false)"),
         "\"size\" is not a non-negative integer"},
        {withBundle(R"("size":1.0,"crc":2,"contentCrc":3,"encrypted":false)"),
         "\"size\" is not a non-negative integer"},
        {withBundle(R"("size":1e3,"crc":2,"contentCrc":3,"encrypted":false)"),
         "\"size\" is not a non-negative integer"},
        {withBundle(R"("size":01,"crc":2,"contentCrc":3,"encrypted":false)"), "leading zero"},
        {withBundle(R"("size":1,"crc":2,"contentCrc":3,"encrypted":falsex)"), "expected '}'"},
        {withBundle(R"("size":"1","crc":2,"contentCrc":3,"encrypted":false)"),
         "\"size\" is not a non-negative integer"},
        {withBundle(R"("size":9223372036854775808,"crc":2,"contentCrc":3,"encrypted":false)"),
         "\"size\" is out of range"},
        {withBundle(R"("size":1,"crc":99999999999999999999,"contentCrc":3,"encrypted":false)"),
         "\"crc\" is out of range"},
        {withBundle(R"("size":1,"crc":4294967296,"contentCrc":3,"encrypted":false)"),
         "\"crc\" is out of range"},
        {withBundle(R"("size":1,"crc":2,"contentCrc":3,"encrypted":0)"), "\"encrypted\" is not a boolean"},
        {head +
             R"("bundles":[{"name":7,"file":"f","size":1,"crc":2,"contentCrc":3,"encrypted":false}],"assets":[]})",
         "manifest bundle 0 \"name\" is not a text"},
        {head + R"("bundles":[],"assets":[{"location":"x","kind":"text","bundle":"nope"}]})",
         "manifest asset x names an unknown bundle nope"},
        {head + R"("bundles":[],"assets":[{"location":"x","kind":"text"}]})",
         "manifest asset 0 has no \"bundle\""},
        {head + R"("bundles":[],"assets":[{"location":"x","kind":"sound","bundle":"b"}]})",
         "manifest asset 0 \"kind\" is not an asset kind: \"sound\""},
        {head + R"("bundles":[],"assets":[{"location":"x","kind":7,"bundle":"b"}]})",
         "manifest asset 0 \"kind\" is not a text"},
    };
    for (const auto& c : cases) {
        std::string whole;
        try {
            PackageManifest::parse(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const respkg::ManifestError& error) {
            whole = error.what();
            EXPECT_THAT(whole, HasSubstr(c.expected)) << c.text;
        }
        // Read from a stream a few bytes at a time, the same fault at the same byte.
        for (std::size_t chunk : {1, 2, 5}) {
            std::istringstream in(c.text);
            try {
                PackageManifest::parse(in, chunk);
                ADD_FAILURE() << "accepted from a stream " << c.text;
            } catch (const respkg::ManifestError& error) {
                EXPECT_EQ(error.what(), whole) << c.text << " in pieces of " << chunk;
            }
        }
    }
}

// A stream that gives its first bytes and then fails.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string head) : head_(std::move(head)) {
        setg(head_.data(), head_.data(), head_.data() + head_.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("device error"); }

private:
    std::string head_;
};

TEST(ManifestText, AStreamReadInPiecesGivesTheSameManifestAndAReadErrorIsAFault) {
    const PackageManifest manifest = sample();
    const std::string compact = manifest.write();
    const std::string indented = nlohmann::ordered_json::parse(compact).dump(2);
    for (const std::string& text : {compact, indented})
        for (std::size_t chunk : {1, 3, 7, 1 << 18}) {
            std::istringstream in(text);
            expectSame(manifest, PackageManifest::parse(in, chunk));
        }
    FailingBuffer failing(compact.substr(0, 40));
    std::istream in(&failing);
    try {
        PackageManifest::parse(in, 16);
        ADD_FAILURE() << "a failing stream was accepted";
    } catch (const respkg::ManifestError& error) {
        EXPECT_THAT(error.what(), HasSubstr("cannot read the manifest at byte "));
    }
}

TEST(ManifestText, DuplicateNamesAreRefusedAndTextsThatAreNotUtf8AreNotWritten) {
    for (const auto& [first, second, expected] :
         std::vector<std::tuple<respkg::BundleInfo, respkg::BundleInfo, std::string>>{
             {{"a", "a.bundle"}, {"a", "b.bundle"}, "lists the bundle twice: a"},
             {{"a", "a.bundle"}, {"b", "a.bundle"}, "lists the file twice: a.bundle"}}) {
        PackageManifest manifest;
        manifest.bundles = {first, second};
        EXPECT_THROW(
            {
                try {
                    manifest.index();
                } catch (const respkg::ManifestError& error) {
                    EXPECT_THAT(error.what(), HasSubstr(expected));
                    throw;
                }
            },
            respkg::ManifestError);
    }
    PackageManifest manifest = sample();
    manifest.addAsset({"Assets/UI/Icons", engine::AssetKind::Text, "assets_ui"});
    EXPECT_THROW(manifest.index(), respkg::ManifestError);

    PackageManifest bad = sample();
    bad.bundles[0].fileName = "bad\xFF.bundle";
    EXPECT_THROW(bad.write(), respkg::ManifestError);
}

} // namespace

namespace {

TEST(SimulatedBuildText, KindsRoundTripAndAnUnknownKindFailsTheRead) {
    respkg::SimulatedBuild build;
    build.packageName = "DefaultPackage";
    build.version = "Simulate";
    build.root = "/content";
    build.assets["Assets/Scenes/Start"] = {engine::AssetKind::Scene, "Assets/Scenes/Start.scene.json"};
    build.assets["Assets/UI/Icons"] = {engine::AssetKind::SpriteSheet, "Assets/UI/Icons.spritesheet.json"};
    const std::string text = build.write();
    EXPECT_THAT(text, HasSubstr("\"kind\": \"spritesheet\""));
    const auto again = respkg::SimulatedBuild::parse(text);
    EXPECT_EQ(again.assets.at("Assets/Scenes/Start").kind, engine::AssetKind::Scene);
    EXPECT_EQ(again.assets.at("Assets/UI/Icons").kind, engine::AssetKind::SpriteSheet);

    auto bad = nlohmann::json::parse(text);
    bad["assets"][0]["kind"] = "sound";
    try {
        respkg::SimulatedBuild::parse(bad.dump());
        ADD_FAILURE() << "accepted an unknown kind";
    } catch (const respkg::ManifestError& error) {
        EXPECT_STREQ(error.what(), "simulated build asset kind is unknown: \"sound\"");
    }
}

} // namespace
