/*
 * Bundles are encoded in memory, then parsed directly or read back through a stream or file, with
 * the checksum computed from the same bytes passed along as the expected one. Damage is made by
 * editing those bytes or by passing another checksum, and has to surface as the library's own
 * error type. The manifest tests build JSON text around one varying field and parse it, so a
 * refusal points at that field. The HTTP test runs a local server and drives the client by hand
 * until its requests have finished.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/respkg/Bundle.h"
#include "platform/respkg/BundleLoader.h"
#include "platform/respkg/Crc32.h"
#include "platform/respkg/PackageManifest.h"
#include "tests/respkg/PackageFixture.h"

namespace {

using namespace testing_support;

// One tiny entry and one of 10000 bytes, so that a bundle is far larger than a single short read.
std::vector<respkg::BundleEntry> sampleEntries() {
    return {{"Assets/a.txt", engine::AssetKind::Text, {1, 2, 3}},
            {"Assets/b", engine::AssetKind::Scene, std::vector<std::uint8_t>(10000, 7)}};
}

// A stream that fills the whole buffer with garbage before every read, so a loader that keeps bytes
// from outside the current read produces a wrong bundle.
class GarblingStream : public respkg::FileStream {
public:
    using FileStream::FileStream;
    // Hands over at most 100 bytes whatever count was asked for, so the caller has to go by the
    // returned length and loop until it has the whole bundle.
    std::int32_t Read(std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) override {
        std::fill(array.begin(), array.end(), 0xEE);
        ++reads;
        return FileStream::Read(array, offset, std::min(count, 100));
    }
    int reads = 0;
};

// Gives each test its own temporary folder and deletes it afterwards, so file names can repeat
// between tests.
class BundleFiles : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTempDir(); }
    void TearDown() override { fs::remove_all(dir); }
    // Puts junk letters before the bytes, so the bundle starts at offset `junk` in the file. The
    // stream closes when the function returns, so the data is on file before a caller opens the
    // path.
    fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes, std::size_t junk = 0) {
        std::ofstream out(dir / name, std::ios::binary);
        out << std::string(junk, 'J');
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir / name;
    }
    fs::path dir;
};

TEST_F(BundleFiles, StreamLoadUsesOnlyTheBytesOfEachRead) {
    const auto bytes = respkg::Bundle::encode(sampleEntries());
    const auto path = write("b.bundle", bytes);
    GarblingStream stream(path, respkg::FileMode::Open);
    auto bundle = respkg::BundleLoader::loadFromStream(stream, respkg::Bundle::contentCrcOf(bytes), 4096);
    ASSERT_NE(bundle->find("Assets/b"), nullptr);
    EXPECT_EQ(bundle->find("Assets/b")->bytes, std::vector<std::uint8_t>(10000, 7));
    EXPECT_EQ(bundle->find("Assets/a.txt")->kind, engine::AssetKind::Text);
    // At 100 bytes a read, the 10000 bytes of Assets/b alone take 100 reads; the header and the
    // other entry push the count past that.
    EXPECT_GT(stream.reads, 100);
}

TEST_F(BundleFiles, WrongCrcAndDamagedBytesAreRejectedWithAClearError) {
    auto bytes = respkg::Bundle::encode(sampleEntries());
    const std::uint32_t crc = respkg::Bundle::contentCrcOf(bytes);
    EXPECT_THROW(
        {
            try {
                // The bytes are intact here and only the expected value is off by one. The inner
                // catch checks the message and rethrows, so that EXPECT_THROW still sees the type.
                respkg::Bundle::parse(bytes, crc + 1);
            } catch (const respkg::BundleError& e) {
                EXPECT_NE(std::string(e.what()).find("CRC mismatch"), std::string::npos);
                throw;
            }
        },
        respkg::BundleError);
    auto damaged = bytes;
    // Flips one bit near the end while the expected CRC stays that of the undamaged bytes.
    damaged[damaged.size() - 5] ^= 1;
    EXPECT_THROW(respkg::Bundle::parse(damaged, crc), respkg::BundleError);
    auto truncated = bytes;
    truncated.resize(20);
    // The expected CRC is computed over the 4 bytes left after the first 16, so the value passed
    // in agrees with what remains and the cut bundle must still be refused.
    EXPECT_THROW(respkg::Bundle::parse(truncated, respkg::crc32Of(std::span(truncated).subspan(16))),
                 respkg::BundleError);
    EXPECT_THROW(respkg::Bundle::parse(std::vector<std::uint8_t>(40, 0), 0), respkg::BundleError);
}

TEST(BundleKinds, AnEntryOfAnUnknownKindFailsTheBundleWhenItIsRead) {
    // The same bytes with the kind name "text" spelt "txet", under a content CRC that matches them.
    auto bytes = respkg::Bundle::encode(sampleEntries());
    const std::string kind = "text";
    // The first match is the kind name, since the path "Assets/a.txt" holds "txt" but not "text".
    auto at = std::search(bytes.begin(), bytes.end(), kind.begin(), kind.end());
    ASSERT_NE(at, bytes.end());
    // Swapping two letters keeps the length, so the layout of the entry is unchanged.
    std::swap(at[1], at[2]);
    const std::uint32_t crc = respkg::crc32Of(std::span(bytes).subspan(respkg::Bundle::headerSize));
    // Stores the new CRC in header bytes 12 to 15, lowest byte first: 0x11223344 becomes 44 33 22
    // 11. With the stored and the passed value both matching, the kind is the only thing left to
    // refuse.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[12 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    try {
        respkg::Bundle::parse(bytes, crc);
        ADD_FAILURE() << "accepted a bundle of an unknown kind";
    } catch (const respkg::BundleError& error) {
        EXPECT_STREQ(error.what(), "bundle entry Assets/a.txt has an unknown asset kind \"txet\"");
    }
}

TEST_F(BundleFiles, FileLoadAtAnOffsetSyncAndAsync) {
    const auto bytes = respkg::Bundle::encode(sampleEntries());
    const auto path = write("o.bundle", bytes, 64);
    const auto crc = respkg::Bundle::contentCrcOf(bytes);
    EXPECT_NE(respkg::BundleLoader::loadFromFile(path, crc, 64)->find("Assets/a.txt"), nullptr);
    // Offset 0 points at the 64 junk letters instead of the bundle.
    EXPECT_THROW(respkg::BundleLoader::loadFromFile(path, crc, 0), respkg::BundleError);
    auto request = respkg::BundleLoader::loadFromFileAsync(path, crc, 64);
    request->wait();
    ASSERT_TRUE(request->succeeded());
    EXPECT_NE(request->bundle()->find("Assets/b"), nullptr);
    // A file that can't be opened does not throw from the async call; the request ends as failed
    // and its error names the file.
    auto missing = respkg::BundleLoader::loadFromFileAsync(dir / "missing.bundle", crc, 0);
    missing->wait();
    EXPECT_FALSE(missing->succeeded());
    EXPECT_NE(missing->error().find("missing.bundle"), std::string::npos);
}

// Builds a manifest that is valid apart from the given name. Going through dump() escapes the
// name, so a\b arrives at the parser as a name with a backslash and not as broken JSON.
std::string manifestWithFile(const std::string& file) {
    return R"({"format": 1, "package": "P", "version": "1", "bundles": [{"name": "b", "file": )" +
           nlohmann::json(file).dump() +
           R"(, "size": 1, "crc": 2, "contentCrc": 3, "encrypted": false}], "assets": [{"location": "x", "kind": "text", "bundle": "b"}]})";
}

TEST(PackageManifestTest, FileNamesOutsideThePackageFoldersAreRejectedByName) {
    // Covers absolute paths, "." and ".." segments, empty segments, a trailing slash, the empty
    // name, and characters such as %, # and ? that carry meaning in a URL.
    for (const std::string& bad :
         std::vector<std::string>{"/etc/passwd", "../escape.bundle", "a/../../b", "a//b", "", "a/./b", "dir/",
                                  "a\\b", "ok%2F..%2Fpct.bundle", "a b", "a#b", "a?b"}) {
        try {
            respkg::PackageManifest::parse(manifestWithFile(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const respkg::ManifestError& error) {
            // The message must quote the name as given; for the empty name this looks for a pair
            // of quotes with nothing between them.
            EXPECT_NE(std::string(error.what()).find("\"" + bad + "\""), std::string::npos) << error.what();
        }
    }
    EXPECT_NO_THROW(respkg::PackageManifest::parse(manifestWithFile("sub/dir/ok_1.bundle")));
}

TEST(PackageManifestTest, WriteParsesBackAndMalformedFieldsFail) {
    auto manifest = respkg::PackageManifest::parse(manifestWithFile("b.bundle"));
    // The checks below read the second parse, so a field lost by write() would show up there.
    const auto again = respkg::PackageManifest::parse(manifest.write());
    EXPECT_EQ(again.bundles.at(0).fileCrc, 2u);
    EXPECT_EQ(again.findAsset("x")->bundle, "b");
    // In turn: JSON cut off, a top level that is not an object, an asset naming a bundle that
    // isn't listed, and a negative size.
    for (
        const std::string& bad :
        {std::string("{"), std::string("[]"),
         std::string(
             R"({"format": 1, "package": "P", "version": "1", "bundles": [], "assets": [{"location": "x", "kind": "text", "bundle": "nope"}]})"),
         std::string(
             R"({"format": 1, "package": "P", "version": "1", "bundles": [{"name": "b", "file": "f", "size": -1, "crc": 1, "contentCrc": 1, "encrypted": false}], "assets": []})")})
        EXPECT_THROW(respkg::PackageManifest::parse(bad), respkg::ManifestError) << bad;
}

TEST(PackageManifestTest, SizesThatDoNotAddUpWithinRangeAreRejected) {
    // Pastes the sizes in as text, so the parser meets the digits exactly as written here.
    const auto withSizes = [](const std::string& first, const std::string& second) {
        return R"({"format": 1, "package": "P", "version": "1", "bundles": [)"
               R"({"name": "a", "file": "a", "size": )" +
               first +
               R"(, "crc": 1, "contentCrc": 1, "encrypted": false},)"
               R"({"name": "b", "file": "b", "size": )" +
               second + R"(, "crc": 1, "contentCrc": 1, "encrypted": false}], "assets": []})";
    };
    const std::string max = "9223372036854775807"; // the largest signed 64-bit count
    EXPECT_NO_THROW(respkg::PackageManifest::parse(withSizes(max, "0")));
    // The sum is exactly the largest count, which is still accepted.
    EXPECT_NO_THROW(respkg::PackageManifest::parse(withSizes("9223372036854775806", "1")));
    // Each size fits on its own and only the sum does not: 4611686018427387904 is 2^62, and twice
    // that is 2^63, one more than the largest count.
    for (const auto& [first, second] : std::vector<std::pair<std::string, std::string>>{
             {max, "1"}, {"4611686018427387904", "4611686018427387904"}, {max, max}}) {
        try {
            respkg::PackageManifest::parse(withSizes(first, second));
            ADD_FAILURE() << "accepted " << first << " + " << second;
        } catch (const respkg::ManifestError& error) {
            EXPECT_STREQ(error.what(), "manifest bundle sizes add up beyond range");
        }
    }
}

TEST(HttpClientTest, FetchesAndReportsStatusTruncationAndTimeouts) {
    TestServer server;
    server.setFile("/ok", "hello");
    server.setFile("/big", std::string(100000, 'x'));
    server.setFile("/slow", "late");
    server.setFault("/big", {TestServer::FaultKind::Truncate});
    server.setFault("/slow", {TestServer::FaultKind::Delay, 0, -1, 700});
    respkg::HttpClient http;
    std::map<std::string, respkg::HttpResult> results;
    for (const std::string& path : std::vector<std::string>{"/ok", "/missing", "/big", "/slow"}) {
        respkg::HttpRequest request;
        request.url = server.baseUrl() + path;
        // Only /slow gets a short limit, below its delay, so the other requests are not at risk of
        // timing out on a busy machine.
        request.timeoutSeconds = path == "/slow" ? 0.2 : 10;
        // The path is captured by copy because the loop variable is gone by the time the callback
        // runs; the results map is captured by reference and has to outlive the pumping below.
        http.start(request, [&results, path](respkg::HttpResult&& r) { results[path] = std::move(r); });
    }
    // The turns are bounded, so a request that never finishes leads to failed checks and not to a
    // test that hangs.
    for (int i = 0; i < 2000 && http.activeCount() > 0; ++i) {
        http.pump();
        http.wait(5);
    }
    // Indexing creates an empty result if the callback never ran, and that has no error either;
    // the body check on the next line tells the two apart.
    EXPECT_FALSE(results["/ok"].error);
    EXPECT_EQ(results["/ok"].body, "hello");
    // The length 5 leaves out the literal's terminating zero.
    EXPECT_EQ(results["/ok"].crc,
              respkg::crc32Of(std::span(reinterpret_cast<const std::uint8_t*>("hello"), 5)));
    EXPECT_TRUE(results["/missing"].error);
    EXPECT_EQ(results["/missing"].error, "HTTP status 404");
    // A body that ends early counts as an error, not as a shorter success.
    EXPECT_TRUE(results["/big"].error);
    EXPECT_TRUE(results["/slow"].error);
    EXPECT_THAT(results["/slow"].error.value_or(""), testing::HasSubstr("timed out"));
}

} // namespace
