/*
 * Runs the bundle decryption, the remote addresses and the built-in file list against real files
 * in temporary folders. Test data is scrambled by XOR with `BundleStream::KEY`, and `BundleStream`
 * must give the plain bytes back, both when read directly and when `FileStreamDecryption` loads a
 * bundle through it. Bundles for the service tests come from `buildVersion`, whose manifest
 * supplies the names and checksums passed to the services. The built-in list is followed from the
 * file the build writes, through `BuildinFileListReader`, to the answers of `GameQueryServices`
 * and `StreamingAssetsHelper`. Those answers are held for the whole process, so the query tests
 * work in child processes and report through the exit code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <unordered_set>

#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"
#include "Main/StartUp/PatchLogic/FsmNode/FileOffsetDecryption.h"
#include "Main/StartUp/PatchLogic/FsmNode/FileStreamDecryption.h"
#include "Main/StartUp/PatchLogic/FsmNode/RemoteServices.h"
#include "Main/Support/BuildinFileListReader.h"
#include "Main/Support/GameQueryServices.h"
#include "Main/Support/StreamingAssetsDefine.h"
#include "Main/Support/StreamingAssetsHelper.h"
#include "platform/engine/Log.h"
#include "tests/respkg/PackageFixture.h"

namespace {

using namespace testing_support;

// Nothing is escaped or normalised: a slash inside the name stays, and the space in "x y.bundle"
// reaches the address as a space. Equal bases must therefore give equal main and fallback
// addresses.
TEST(RemoteServicesTest, JoinsBaseSlashAndNameAsTheyAre) {
    RemoteServices services("B", "F");
    EXPECT_EQ(services.GetRemoteMainURL("a/b.bundle"), "B/a/b.bundle");
    EXPECT_EQ(services.GetRemoteFallbackURL("a/b.bundle"), "F/a/b.bundle");
    RemoteServices same("http://h/CDN/Android/1.0", "http://h/CDN/Android/1.0");
    EXPECT_EQ(same.GetRemoteMainURL("x y.bundle"), same.GetRemoteFallbackURL("x y.bundle"));
    EXPECT_EQ(same.GetRemoteMainURL("x y.bundle"), "http://h/CDN/Android/1.0/x y.bundle");
}

// A scrambled file of `size` bytes; those of a mebibyte and more are read through a mapping of the file.
void writeScrambled(const fs::path& path, const std::vector<std::uint8_t>& plain) {
    // Works on a copy, because the caller goes on to compare what it reads with `plain`. XOR with
    // the same key is its own inverse, so reading through `BundleStream` undoes this loop.
    std::vector<std::uint8_t> scrambled = plain;
    for (auto& b : scrambled)
        b ^= BundleStream::KEY;
    // Append mode creates a missing file and adds to an existing one; the test of a growing file
    // needs the second. The stream is a temporary, so it is flushed and closed at the end of this
    // statement, before anyone reads the file.
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(scrambled.data()),
               static_cast<std::streamsize>(scrambled.size()));
}

// Each byte depends on its absolute index, so a call with `from` set to the current size continues
// the same sequence. The `i / 251` term stops the pattern from repeating every 256 bytes: byte 0
// is 3, while byte 256 is 1792 + 3 + 1, which is 4 in eight bits. A read from a wrong position
// thus does not pass by matching a repeated block.
std::vector<std::uint8_t> plainBytes(std::size_t size, std::size_t from = 0) {
    std::vector<std::uint8_t> plain;
    for (std::size_t i = from; i < from + size; ++i)
        plain.push_back(static_cast<std::uint8_t>(i * 7 + 3 + i / 251));
    return plain;
}

// Gives each test its own folder with one scrambled file of 1000 bytes, and keeps the plain bytes
// as the expected result.
class ScrambledFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir();
        plain = plainBytes(1000);
        writeScrambled(dir / "s.bundle", plain);
    }
    // Runs after the locals of the test body are destroyed, so the streams opened there are closed
    // before the folder goes.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::vector<std::uint8_t> plain;
};

TEST_F(ScrambledFile, ReadsAtAnyPositionAfterAnySeekGiveThePlainBytes) {
    BundleStream stream(dir / "s.bundle", respkg::FileMode::Open, respkg::FileAccess::Read,
                        respkg::FileShare::Read);
    // A seek, the absolute position it must lead to, and the number of bytes then read from there.
    struct Case {
        std::int64_t seek;
        respkg::SeekOrigin origin;
        std::int64_t expectedPosition;
        std::int32_t count;
    };
    // The order matters, since all cases share one stream. The read of 7 bytes from 993 ends at
    // 1000, and only from there does the seek of -100 from the current position give 900. The last
    // case reads 999 bytes from 1 and leaves the stream at 1000, which the check after the loop
    // relies on.
    const std::vector<Case> cases = {{0, respkg::SeekOrigin::Begin, 0, 10},
                                     {500, respkg::SeekOrigin::Begin, 500, 33},
                                     {-7, respkg::SeekOrigin::End, 993, 7},
                                     {-100, respkg::SeekOrigin::Current, 900, 50},
                                     {1, respkg::SeekOrigin::Begin, 1, 999}};
    for (const auto& c : cases) {
        stream.seek(c.seek, c.origin);
        ASSERT_EQ(stream.position(), c.expectedPosition);
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(c.count) + 5, 0);
        // Reads to offset 5 in the buffer, so that an implementation ignoring the offset would
        // fail the comparison.
        const auto n = stream.Read(buffer, 5, c.count);
        ASSERT_EQ(n, c.count);
        EXPECT_TRUE(std::equal(buffer.begin() + 5, buffer.end(), plain.begin() + c.expectedPosition))
            << "at " << c.expectedPosition;
    }
    // A seek before the start must throw and leave the position where the last read ended.
    EXPECT_THROW(stream.seek(-1, respkg::SeekOrigin::Begin), respkg::FileStreamError);
    EXPECT_EQ(stream.position(), 1000);
}

// `Read` applies the key to the complete buffer and not just to the bytes it has read. Callers
// that keep data outside the requested range find it changed, so the tests pin this down.
TEST_F(ScrambledFile, EveryReadFlipsTheWholeBuffer) {
    BundleStream stream(dir / "s.bundle", respkg::FileMode::Open);
    std::vector<std::uint8_t> buffer(16, 0x11);
    ASSERT_EQ(stream.Read(buffer, 4, 8), 8);
    // These are the indexes outside the 8 bytes read to offset 4, that is 0 to 3 and 12 to 15.
    // Their filler 0x11 must come back XORed with the key.
    for (int i : {0, 1, 2, 3, 12, 13, 14, 15})
        EXPECT_EQ(buffer[i], 0x11 ^ BundleStream::KEY) << i;
    EXPECT_TRUE(std::equal(buffer.begin() + 4, buffer.begin() + 12, plain.begin()));

    // Even a read that returns 0 flips the buffer: zero bytes XORed with the key become the key
    // itself.
    stream.seek(0, respkg::SeekOrigin::End);
    std::vector<std::uint8_t> atEnd(8, 0x00);
    EXPECT_EQ(stream.Read(atEnd, 0, 8), 0);
    EXPECT_EQ(atEnd, std::vector<std::uint8_t>(8, BundleStream::KEY));
}

// Large enough to be read through the mapping, and across the boundary of its 8 MiB windows.
class LargeScrambledFile : public ScrambledFile {
protected:
    // Replaces the base set-up instead of calling it, because that would write its own 1000 bytes
    // and its folder would be lost when `dir` is set again.
    void SetUp() override {
        dir = makeTempDir();
        // One full window, three blocks of 64 KiB and 123 bytes: 8388608 + 196608 + 123 = 8585339
        // bytes. The data so goes on beyond the first window and ends at an uneven position.
        plain = plainBytes(window + 3 * 65536 + 123);
        writeScrambled(dir / "s.bundle", plain);
    }
    static constexpr std::int64_t window = respkg::FileWindow::windowBytes;
};

TEST_F(LargeScrambledFile, ReadsAcrossWindowsAfterSeeksAndAtTheEndGiveThePlainBytesAndFlipTheRest) {
    BundleStream stream(dir / "s.bundle", respkg::FileMode::Open, respkg::FileAccess::Read,
                        respkg::FileShare::Read);
    const auto size = static_cast<std::int64_t>(plain.size());
    struct Case {
        std::int64_t at;
        std::int32_t offset;
        std::int32_t count;
        std::int32_t expected; // bytes read
    };
    // The second case starts 1000 bytes before the boundary, so 1000 of its 70000 bytes come from
    // the first window and 69000 from the next. The fourth asks for 32768 bytes with 100 left and
    // must return 100. The last asks for nothing in the middle of the file, which still flips the
    // buffer.
    const std::vector<Case> cases = {
        {0, 0, 32768, 32768},    {window - 1000, 3, 70000, 70000}, // across the window boundary
        {12345, 0, 1, 1},        {size - 100, 7, 32768, 100},      // up to the end
        {size, 0, 4096, 0},                                        // at the end
        {size + 10, 0, 4096, 0},                                   // past it
        {window, 100, 0, 0}};
    for (const auto& c : cases) {
        // Seeks from the beginning make the cases independent of each other. A seek past the end
        // is accepted, and the position stays there after a read of 0 bytes.
        stream.seek(c.at, respkg::SeekOrigin::Begin);
        // Leaves 9 filler bytes behind the requested range, so that the bytes before the offset,
        // the unread rest of the range and the tail can all be checked for the flip.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(c.offset + c.count) + 9, 0x55);
        ASSERT_EQ(stream.Read(buffer, c.offset, c.count), c.expected) << "at " << c.at;
        EXPECT_EQ(stream.position(), c.at + c.expected);
        const auto first = buffer.begin() + c.offset;
        // The position is limited to `size` because an iterator beyond `plain.end()` is invalid
        // even for an empty comparison, as in the case at `size + 10`.
        EXPECT_TRUE(std::equal(first, first + c.expected, plain.begin() + std::min(c.at, size)))
            << "at " << c.at;
        const auto isFlipped = [](std::uint8_t b) { return b == (0x55 ^ BundleStream::KEY); };
        EXPECT_TRUE(std::all_of(buffer.begin(), first, isFlipped)) << "at " << c.at;
        EXPECT_TRUE(std::all_of(first + c.expected, buffer.end(), isFlipped)) << "at " << c.at;
    }
}

// A return of 0 is not final for a stream: once the file has grown, the same stream must go on
// from its old end.
TEST_F(LargeScrambledFile, ALoaderReadingToTheEndGetsEveryByteAlsoOfAFileThatGrewAfterItsEnd) {
    BundleStream stream(dir / "s.bundle", respkg::FileMode::Open);
    std::vector<std::uint8_t> buffer(FileStreamDecryption::ManagedReadBufferSize);
    std::vector<std::uint8_t> read;
    const auto readToEnd = [&] {
        // Stops at the first read that returns 0, and appends only the first `n` bytes, as the
        // rest of the buffer holds flipped leftovers of earlier reads.
        for (std::int32_t n; (n = stream.Read(buffer, 0, static_cast<std::int32_t>(buffer.size()))) > 0;)
            read.insert(read.end(), buffer.begin(), buffer.begin() + n);
    };
    readToEnd();
    EXPECT_EQ(read, plain);
    // Starts at index `plain.size()`, so the appended bytes continue the pattern and `plain` plus
    // `more` is the expected content of the grown file.
    const auto more = plainBytes(5000, plain.size());
    writeScrambled(dir / "s.bundle", more);
    plain.insert(plain.end(), more.begin(), more.end());
    // No seek comes before this, so the stream has to notice the new length by itself. Bytes read
    // twice or skipped would show in the comparison.
    readToEnd();
    EXPECT_EQ(read, plain);
}

TEST_F(LargeScrambledFile, StreamsOnSeveralThreadsAtOnceEachReadThePlainBytes) {
    // Sized before the threads start, so the references they hold stay valid; each thread writes
    // to its own element and needs no lock.
    std::vector<std::vector<std::uint8_t>> read(4);
    std::vector<std::thread> readers;
    for (auto& bytes : read)
        readers.emplace_back([this, &bytes] {
            // Each thread opens its own stream on the one file. What is tested is several streams
            // side by side, not one stream shared by threads.
            BundleStream stream(dir / "s.bundle", respkg::FileMode::Open);
            std::vector<std::uint8_t> buffer(FileStreamDecryption::ManagedReadBufferSize);
            for (std::int32_t n; (n = stream.Read(buffer, 0, static_cast<std::int32_t>(buffer.size()))) > 0;)
                bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
        });
    // Joining comes before the results are read, and a thread still joinable at its destruction
    // would end the process.
    for (auto& reader : readers)
        reader.join();
    for (const auto& bytes : read)
        EXPECT_TRUE(bytes == plain);
}

TEST_F(ScrambledFile, EmptyShortAndMissingFilesGiveClearErrors) {
    // Turns a load into text: the error message, or "loaded" when nothing was thrown. As "loaded"
    // does not contain "bundle", an unexpected success fails the checks below.
    const auto request = [&](const fs::path& path) {
        FileStreamDecryption service;
        std::shared_ptr<respkg::FileStream> stream;
        try {
            service.LoadAssetBundle({"b", path.string(), 0}, stream);
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string("loaded");
    };
    std::ofstream(dir / "empty.bundle").close();
    EXPECT_THAT(request(dir / "empty.bundle"), testing::HasSubstr("bundle"));
    // Keeps the first 10 of 1000 bytes, so the file opens but is too short to hold a bundle.
    fs::resize_file(dir / "s.bundle", 10);
    EXPECT_THAT(request(dir / "s.bundle"), testing::HasSubstr("bundle"));
    // A missing file is reported with the exact message and the full path, not as a damaged
    // bundle.
    EXPECT_EQ(request(dir / "missing.bundle"),
              "Could not find file '" + (dir / "missing.bundle").string() + "'.");
}

class DecryptionServices : public PackageFixture {
protected:
    void SetUp() override {
        // The key is set before the base set-up and before `buildVersion`, so it is in place when
        // the bundles are written.
        key = BundleStream::KEY;
        PackageFixture::SetUp();
        manifest = buildVersion("1.0.0");
        // The manifest is a member, so it lives as long as `code`, which was looked up in it.
        code = manifest.findBundle("assets_codes");
    }
    // Passes `contentCrc`, the checksum the load is checked against; a changed value makes it fail
    // in the test below.
    respkg::DecryptFileInfo infoOf(const fs::path& path) const {
        return {code->name, path.string(), code->contentCrc};
    }
    respkg::PackageManifest manifest;
    const respkg::BundleInfo* code = nullptr;
};

TEST_F(DecryptionServices, FileStreamDecryptionLoadsScrambledBundlesAndHandsOverTheStream) {
    // With an unencrypted bundle the rest would say nothing about decryption, so the test stops
    // here.
    ASSERT_TRUE(code->encrypted);
    FileStreamDecryption service;
    std::shared_ptr<respkg::FileStream> stream;
    auto bundle = service.LoadAssetBundle(infoOf(root / "server" / code->fileName), stream);
    ASSERT_NE(bundle->find("Assets/Codes/HotUpdate.dll.bytes"), nullptr);
    // The stream is handed to the caller through the reference parameter, and the cast below shows
    // that it is the decrypting kind.
    ASSERT_TRUE(stream);
    EXPECT_NE(dynamic_cast<BundleStream*>(stream.get()), nullptr);
    std::shared_ptr<respkg::FileStream> asyncStream;
    auto request = service.LoadAssetBundleAsync(infoOf(root / "server" / code->fileName), asyncStream);
    request->wait();
    EXPECT_TRUE(request->succeeded()) << request->error();
    EXPECT_TRUE(asyncStream);

    // A load that fails on a missing file must leave the caller's pointer empty.
    std::shared_ptr<respkg::FileStream> none;
    EXPECT_THROW(service.LoadAssetBundle(infoOf(root / "missing.bundle"), none), respkg::FileStreamError);
    EXPECT_FALSE(none);
    auto wrongCrc = infoOf(root / "server" / code->fileName);
    // Flipping the lowest bit gives a different checksum whatever the right one is. The file
    // itself opens, so the error is a `BundleError` and not a `FileStreamError`.
    wrongCrc.contentCrc ^= 1;
    EXPECT_THROW(service.LoadAssetBundle(wrongCrc, none), respkg::BundleError);
}

TEST_F(DecryptionServices, FileOffsetDecryptionLoadsFromTheFixedOffsetWithoutAStream) {
    const auto plainBundle = manifest.findBundle("assets_text");
    const std::string bytes = readText(root / "server" / plainBundle->fileName);
    // Puts exactly `FileOffset` filler bytes before an ordinary bundle, which is the layout this
    // service expects.
    writeText(root / "offset.bundle", std::string(FileOffsetDecryption::FileOffset, '#') + bytes);
    FileOffsetDecryption service;
    // Starts with a stream already set, so the later check proves that the service clears the
    // pointer and does not merely leave it alone.
    auto stream = std::shared_ptr<respkg::FileStream>(
        std::make_shared<respkg::FileStream>(root / "offset.bundle", respkg::FileMode::Open));
    auto bundle = service.LoadAssetBundle(
        {plainBundle->name, (root / "offset.bundle").string(), plainBundle->contentCrc}, stream);
    EXPECT_FALSE(stream);
    EXPECT_NE(bundle->find("Assets/Text/hello.txt"), nullptr);
}

class BuiltinFolder : public PackageFixture {};

TEST_F(BuiltinFolder, RootFolderNameIsTheFolderTheContentBuilderWritesAndThePackageSystemReads) {
    buildVersion("1.0.0", {""});
    const fs::path folder = root / "streaming" / StreamingAssetsDefine::RootFolderName / "DefaultPackage";
    EXPECT_TRUE(fs::exists(folder / respkg::PackageManifest::versionFileName("DefaultPackage")));
    EXPECT_TRUE(fs::exists(folder / respkg::PackageManifest::manifestFileName("DefaultPackage", "1.0.0")));
    // The folder the build wrote to and the one the resource system reads from are compared with
    // the same constant, so a change to just one of them fails here.
    EXPECT_EQ(respkg::ResourceSystem::settingsFor(root / "data", root / "streaming").builtinPackagesRoot,
              root / "streaming" / StreamingAssetsDefine::RootFolderName);
}

TEST_F(BuiltinFolder, TheBuilderWritesTheListCompactAndTheReaderTakesItsNames) {
    const auto built = buildVersion("1.0.0", {"Assets/Text", "Assets/Codes"});
    const std::string text = readText(root / "builtin/BuildinFileManifest.record.json");
    // Compact means the whole record is on one line.
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    // Collects the bundle files really present in the folder, to compare them with the names in
    // the list.
    std::unordered_set<std::string> shipped;
    for (const auto& entry : fs::directory_iterator(root / "streaming" /
                                                    StreamingAssetsDefine::RootFolderName / "DefaultPackage"))
        if (entry.path().extension() == ".bundle") shipped.insert(entry.path().filename().string());
    // Guards the comparison below, which two empty sets would also pass.
    ASSERT_EQ(shipped.size(), 2u);
    EXPECT_EQ(BuildinFileListReader::Read(text), shipped);
}

// The reason a text is refused, or "" when it is read.
std::string refusal(std::string_view json) {
    try {
        // The result is dropped, as only the exception matters. Exceptions of other types are not
        // caught and fail the test.
        BuildinFileListReader::Read(json);
    } catch (const engine::JsonError& error) {
        return error.what();
    }
    return "";
}

// Gives, for example, "[[]]" for a depth of 2.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(BuildinFileList, ReadsTheRecordInAnyLayout) {
    using Names = std::unordered_set<std::string>;
    struct Case {
        std::string json;
        Names expected;
    };
    const std::vector<Case> cases = {
        {R"({"type":"BuildinFileManifest","fields":{"BuildinFiles":["a_1.bundle","b_2.bundle"]}})",
         Names{"a_1.bundle", "b_2.bundle"}},
        {"{\n \"fields\": {\n  \"Other\": [1, {\"x\": null}],\n  \"BuildinFiles\": [\n   \"a_1.bundle\",\n"
         "   \"a_1.bundle\"\n  ]\n },\n \"type\": \"BuildinFileManifest\",\n \"extra\": true\n}\n",
         Names{"a_1.bundle"}},
        {R"({"type":"BuildinFileManifest","fields":{"BuildinFiles":["caf\u00e9.bundle"]}})",
         Names{"caf\xc3\xa9.bundle"}},
        {"\xef\xbb\xbf{\"type\":\"BuildinFileManifest\",\"fields\":{\"BuildinFiles\":[\"a_1.bundle\"]}}",
         Names{"a_1.bundle"}},
        {R"({"type":"BuildinFileManifest","fields":{}})", Names{}},
        {R"({"type":"BuildinFileManifest","fields":{"BuildinFiles":[]}})", Names{}},
        // Nested as deep as allowed, the record's own object and "fields" counted.
        {R"({"type":"BuildinFileManifest","fields":{"Other":)" + nested(BuildinFileListReader::maxDepth - 2) +
             "}}",
         Names{}},
        {R"({"type":"BuildinFileManifest","fields":{"Other":[{"x":1},{"x":2}]}})", Names{}},
    };
    for (const auto& c : cases) {
        // Asks for the reason first, so that a refused text is reported and the loop goes on,
        // where a direct `Read` would throw out of the test.
        const std::string why = refusal(c.json);
        EXPECT_EQ(why, "") << c.json;
        if (why.empty()) {
            EXPECT_EQ(BuildinFileListReader::Read(c.json), c.expected) << c.json;
        }
    }
}

TEST(BuildinFileList, RefusesWhatIsNotTheRecordSayingWhy) {
    struct Case {
        std::string json;
        std::string why;
    };
    const std::string refused = "The built-in file list \"BuildinFileManifest\" is refused: ";
    // A repeated key is refused at every level tried, also with equal values and inside the
    // otherwise ignored "Other". 255 arrays inside two objects make 257 levels, one too many. The
    // 100000 levels must end in the same message and not in an exhausted stack. A second byte
    // order mark is not skipped, and `\x01` stands in the text as written, which is no valid JSON
    // escape.
    const std::vector<Case> cases = {
        {R"({"type":"BuildinFileManifest","type":"BuildinFileManifest","fields":{}})",
         "the key \"type\" is given twice at byte"},
        {R"({"type":"BuildinFileManifest","fields":{"BuildinFiles":["a_1.bundle"],"BuildinFiles":[]}})",
         "the key \"BuildinFiles\" is given twice at byte"},
        {R"({"type":"BuildinFileManifest","fields":{},"fields":{"BuildinFiles":["a_1.bundle"]}})",
         "the key \"fields\" is given twice at byte"},
        {R"({"type":"BuildinFileManifest","fields":{"Other":[{"x":1,"x":2}]}})",
         "the key \"x\" is given twice at byte"},
        {R"({"type":"BuildinFileManifest","fields":{"Other":)" + nested(BuildinFileListReader::maxDepth - 1) +
             "}}",
         "values nested deeper than 256 at byte"},
        {R"({"type":"BuildinFileManifest","extra":)" + nested(100000) + "}",
         "values nested deeper than 256 at byte"},
        {"\xef\xbb\xbf\xef\xbb\xbf{}", "the text is not a JSON object at byte 0"},
        {R"({"type":"OtherRecord","fields":{"BuildinFiles":["a_1.bundle"]}})", "its type is \"OtherRecord\""},
        {R"({"fields":{"BuildinFiles":["a_1.bundle"]}})", "it has no \"type\""},
        {R"({"type":"BuildinFileManifest","fields":{"BuildinFiles":["a_1.bundle")",
         "the list is not valid JSON"},
        {R"({"type":"BuildinFileManifest","fields":{"BuildinFiles":"a_1.bundle"}})",
         "\"BuildinFiles\" is not a list"},
        {R"({"type":"BuildinFileManifest","fields":{"BuildinFiles":["a_1.bundle",7]}})",
         "\"BuildinFiles\" holds a value that is not a name"},
        {R"({"type":"BuildinFileManifest","fields":{"BuildinFiles":["a\x01"]}})",
         "the list is not valid JSON"},
        {R"({"type":"BuildinFileManifest","fields":[]})", "\"fields\" is not an object"},
        {R"({"type":"BuildinFileManifest","fields":{}} {})", "the list is not valid JSON"},
        {R"(["a_1.bundle"])", "the text is not a JSON object"},
        {"", "the text is not a JSON object"},
    };
    for (const auto& c : cases) {
        const std::string why = refusal(c.json);
        // `rfind` with position 0 can match only at the start, so this is a test for the prefix.
        // An accepted text gives "" and fails it too. The output is cut to 200 characters because
        // one case is more than 200000 long.
        EXPECT_EQ(why.rfind(refused, 0), 0u) << c.json.substr(0, 200) << ": " << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.json.substr(0, 200) << ": " << why;
    }
}

// Each case runs in a child process: the built-in list is read once per process.
class BuiltinQuery : public ::testing::Test {
protected:
    void SetUp() override { root = makeTempDir(); }
    void TearDown() override { fs::remove_all(root); }
    std::unique_ptr<engine::Engine> engineWith(const std::string& manifestJson) {
        // An empty text means that no list file is written at all, which is different from a file
        // that is empty.
        if (!manifestJson.empty()) writeText(root / "builtin/BuildinFileManifest.record.json", manifestJson);
        engine::EngineSettings settings;
        settings.builtinRoot = root / "builtin";
        return std::make_unique<engine::Engine>(settings);
    }
    fs::path root;
};

TEST_F(BuiltinQuery, ListedNamesAnswerTrueForAnyPackageAndCrcByExactName) {
    // A failed expectation inside the child would not reach the parent, so the results are joined
    // into `ok` and sent back as the exit code. `std::exit` also keeps the child from going on to
    // `TearDown`, so the parent removes the folder.
    EXPECT_EXIT(
        {
            auto engine = engineWith(
                R"({"type": "BuildinFileManifest", "fields": {"BuildinFiles": ["a_1.bundle", "b_2.bundle", "a_1.bundle"]}})");
            GameQueryServices query;
            const bool ok = query.Query("DefaultPackage", "a_1.bundle", "123") &&
                            query.Query("Other", "a_1.bundle", "") && query.Query("", "b_2.bundle", "9") &&
                            !query.Query("DefaultPackage", "A_1.bundle", "123") &&
                            !query.Query("DefaultPackage", "c.bundle", "1");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The first lookup finds no list, and that result sticks: neither the file written afterwards nor
// an explicit `Init` changes the answer.
TEST_F(BuiltinQuery, WithoutTheListEveryQueryIsFalseAndALaterListChangesNothing) {
    EXPECT_EXIT(
        {
            auto engine = engineWith("");
            bool ok = !StreamingAssetsHelper::FileExists("DefaultPackage", "a_1.bundle");
            writeText(root / "builtin/BuildinFileManifest.record.json",
                      R"({"type": "BuildinFileManifest", "fields": {"BuildinFiles": ["a_1.bundle"]}})");
            StreamingAssetsHelper::Init();
            ok = ok && !GameQueryServices().Query("DefaultPackage", "a_1.bundle", "1");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(BuiltinQuery, ARefusedListCountsAsMissingAndIsLoggedOnce) {
    struct Case {
        std::string json;
        std::string why;
    };
    // Each text is refused for another reason, and each names a_1.bundle, the file asked for
    // below, so a partly used list would show as a true answer.
    const std::vector<Case> refused = {
        {R"({"type": "BuildinFileManifest", "fields": {"BuildinFiles": ["a_1.bundle")", "not valid JSON"},
        {R"({"type": "BuildinFileManifest", "fields": {"BuildinFiles": "a_1.bundle"}})", "is not a list"},
        {R"(["a_1.bundle"])", "not a JSON object"},
        {R"({"type": "BuildinFileManifest", "fields": {"BuildinFiles": ["a_1.bundle"], "BuildinFiles": []}})",
         "the key \"BuildinFiles\" is given twice"},
        {R"({"type": "BuildinFileManifest", "fields": {"BuildinFiles": ["a_1.bundle"], "Deep": )" +
             nested(1000) + "}}",
         "nested deeper than"},
    };
    for (const auto& c : refused) {
        // The log is captured after the engine is made and before the first lookup, where the
        // warning is due. Both lookups run, since the second is skipped only if the first is true;
        // exactly one log entry then proves that the refusal is remembered and not logged again.
        // The printed entries help to explain a failing child.
        EXPECT_EXIT(
            {
                auto engine = engineWith(c.json);
                engine::CapturingLogSink log;
                engine::ScopedLogSink capture(log);
                const bool listed = GameQueryServices().Query("DefaultPackage", "a_1.bundle", "1") ||
                                    StreamingAssetsHelper::FileExists("DefaultPackage", "a_1.bundle");
                const auto warnings = log.texts(engine::LogLevel::Warning);
                const bool loggedOnce = log.entries.size() == 1 && warnings.size() == 1 &&
                                        warnings[0].find(c.why) != std::string::npos &&
                                        warnings[0].ends_with("; no file counts as built in");
                for (const auto& text : log.texts())
                    std::fprintf(stderr, "logged: %s\n", text.c_str());
                std::exit(!listed && loggedOnce ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.json.substr(0, 200);
    }
}

TEST_F(BuiltinQuery, AListWithAByteOrderMarkIsRead) {
    // The empty log matters as much as the answer: the mark must be accepted without a warning.
    EXPECT_EXIT(
        {
            auto engine = engineWith("\xef\xbb\xbf{\"type\": \"BuildinFileManifest\", \"fields\": "
                                     "{\"BuildinFiles\": [\"a_1.bundle\"]}}");
            engine::CapturingLogSink log;
            engine::ScopedLogSink capture(log);
            const bool listed = GameQueryServices().Query("DefaultPackage", "a_1.bundle", "1");
            std::exit(listed && log.entries.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(BuiltinQuery, AListWithoutBuildinFilesCountsAsEmpty) {
    // The exit code is reversed here: a true answer gives 1 and fails the test.
    EXPECT_EXIT(
        {
            auto engine = engineWith(R"({"type": "BuildinFileManifest", "fields": {}})");
            std::exit(GameQueryServices().Query("P", "a", "1") ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
