#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/code/Assembly.h"
#include "platform/code/MetadataSupplement.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace {

using coderuntime::MetadataMode;
using coderuntime::SupplementResult;
using testing::HasSubstr;

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string mappedFiles() {
    std::ifstream in("/proc/self/maps");
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AssemblyTest, LoadsGameCodeFromBytesWithoutAFileAndRegistersItsTypes) {
    const auto bytes = readFile(QH_GAME_CODE);
    ASSERT_GT(bytes.size(), 1000u);
    engine::ComponentRegistry registry;
    auto assembly = coderuntime::Assembly::load(bytes, registry, "HotUpdate.dll.bytes");

    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(assembly->name(), "HotUpdate.dll.bytes");
    EXPECT_EQ(assembly->byteSize(), bytes.size());
    EXPECT_NE(assembly->findSymbol(coderuntime::assemblyEntryPoint), nullptr);
    EXPECT_EQ(assembly->findSymbol("no_such_symbol"), nullptr);
    const auto* type = registry.find("HotUpdateMain");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->fields.size(), 2u);
    auto component = type->make();
    EXPECT_NE(component, nullptr);
    // The library is mapped from an anonymous memory file, not from the build's file.
    EXPECT_THAT(mappedFiles(), HasSubstr("memfd:HotUpdate.dll.bytes"));
}

TEST(AssemblyTest, RefusesBytesThatAreNotALoadableLibrary) {
    auto elfGarbage = bytesOf("\x7f"
                              "ELF");
    elfGarbage.resize(512, 0xAB);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "not a shared library (0 bytes, no ELF header)"},
        {"text", bytesOf("QHMETA 1\nassembly Engine\n"), "no ELF header"},
        {"truncated header",
         bytesOf("\x7f"
                 "EL"),
         "no ELF header"},
        {"ELF magic then garbage", elfGarbage, "the bytes are not a loadable library: "},
        {"library without entry point", readFile("/usr/lib/x86_64-linux-gnu/libz.so.1"),
         "the library has no entry point quellhaven_assembly_main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ComponentRegistry registry;
        try {
            coderuntime::Assembly::load(c.bytes, registry, "Bad.dll.bytes");
            ADD_FAILURE() << "loaded";
        } catch (const coderuntime::AssemblyLoadError& error) {
            EXPECT_THAT(error.what(), HasSubstr("assembly Bad.dll.bytes: "));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
        EXPECT_EQ(registry.find("HotUpdateMain"), nullptr);
    }
}

TEST(AssemblyTest, TwoLoadsOfTheSameBytesAreIndependentCopies) {
    const auto bytes = readFile(QH_GAME_CODE);
    engine::ComponentRegistry first;
    engine::ComponentRegistry second;
    auto a = coderuntime::Assembly::load(bytes, first);
    auto b = coderuntime::Assembly::load(bytes, second);
    EXPECT_NE(first.find("HotUpdateMain"), nullptr);
    EXPECT_NE(second.find("HotUpdateMain"), nullptr);
    EXPECT_NE(a->findSymbol(coderuntime::assemblyEntryPoint), b->findSymbol(coderuntime::assemblyEntryPoint));
}

TEST(AssemblyTest, LoadsUnderANameOfAnyLengthAndKeepsTheWholeName) {
    const auto bytes = readFile(QH_GAME_CODE);
    for (const std::size_t length : {249u, 250u, 400u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 10, 'n') + ".dll.bytes";
        ASSERT_EQ(name.size(), length);
        engine::ComponentRegistry registry;
        std::shared_ptr<coderuntime::Assembly> assembly;
        ASSERT_NO_THROW(assembly = coderuntime::Assembly::load(bytes, registry, name));
        EXPECT_EQ(assembly->name(), name);
        EXPECT_NE(registry.find("HotUpdateMain"), nullptr);
        // The memory file carries the name's first 249 bytes.
        EXPECT_THAT(mappedFiles(), HasSubstr("memfd:" + name.substr(0, 249)));
    }
}

// Symbols this test binary exports (it is built with exported symbols, like the player).
const std::string present1 = "_ZN6engine6Engine7currentEv";
const std::string present2 = "_ZN6engine3log4infoESt17basic_string_viewIcSt11char_traitsIcEE";
const std::string absent = "_ZN6engine12NoSuchThing5nevereEv";

std::vector<std::uint8_t> blob(const std::vector<std::string>& symbols) {
    coderuntime::MetadataBlob b;
    b.assembly = "Engine";
    b.symbols = symbols;
    return bytesOf(b.write());
}

TEST(MetadataSupplementTest, ResultCodesByContentAndMode) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        SupplementResult superset;
        SupplementResult consistent;
    };
    const std::vector<Case> cases = {
        {"every symbol resolves", blob({present1, present2}), SupplementResult::Ok, SupplementResult::Ok},
        {"one symbol missing", blob({present1, absent}), SupplementResult::Ok,
         SupplementResult::SymbolMissing},
        {"no symbol resolves", blob({absent}), SupplementResult::AssemblyNotFound,
         SupplementResult::AssemblyNotFound},
        {"no symbol named", blob({}), SupplementResult::AssemblyNotFound, SupplementResult::AssemblyNotFound},
        {"CRLF lines and comments",
         bytesOf("QHMETA 1\r\n# note\r\n\r\nassembly Engine\r\nsymbol " + present1 + "\r\n"),
         SupplementResult::Ok, SupplementResult::Ok},
        {"empty", {}, SupplementResult::BadFormat, SupplementResult::BadFormat},
        {"other magic", bytesOf("QHMETA 2\nassembly Engine\nsymbol " + present1 + "\n"),
         SupplementResult::BadFormat, SupplementResult::BadFormat},
        {"no assembly line", bytesOf("QHMETA 1\nsymbol " + present1 + "\n"), SupplementResult::BadFormat,
         SupplementResult::BadFormat},
        {"unknown line", bytesOf("QHMETA 1\nassembly Engine\nsymbl x\n"), SupplementResult::BadFormat,
         SupplementResult::BadFormat},
        {"blank symbol", bytesOf("QHMETA 1\nassembly Engine\nsymbol \n"), SupplementResult::BadFormat,
         SupplementResult::BadFormat},
        {"NUL byte", bytesOf(std::string("QHMETA 1\nassembly Engine\nsymbol a\0b\n", 36)),
         SupplementResult::BadFormat, SupplementResult::BadFormat},
        {"game code bytes", readFile(QH_GAME_CODE), SupplementResult::BadFormat, SupplementResult::BadFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(coderuntime::supplementMetadata(c.bytes, MetadataMode::SuperSet), c.superset);
        EXPECT_EQ(coderuntime::supplementMetadata(c.bytes, MetadataMode::Consistent), c.consistent);
    }
    EXPECT_EQ(coderuntime::supplementMetadata(blob({present1}), static_cast<MetadataMode>(7)),
              SupplementResult::InvalidMode);
}

TEST(MetadataSupplementTest, ResultMemberNames) {
    EXPECT_EQ(coderuntime::resultName(SupplementResult::Ok), "Ok");
    EXPECT_EQ(coderuntime::resultName(SupplementResult::BadFormat), "BadFormat");
    EXPECT_EQ(coderuntime::resultName(SupplementResult::InvalidMode), "InvalidMode");
    EXPECT_EQ(coderuntime::resultName(SupplementResult::AssemblyNotFound), "AssemblyNotFound");
    EXPECT_EQ(coderuntime::resultName(SupplementResult::SymbolMissing), "SymbolMissing");
    EXPECT_EQ(coderuntime::resultName(static_cast<SupplementResult>(99)), "");
    EXPECT_EQ(static_cast<int>(MetadataMode::Consistent), 0);
    EXPECT_EQ(static_cast<int>(MetadataMode::SuperSet), 1);
}

TEST(MetadataSupplementTest, TheSampleContentsMetadataResolvesInAProcessOfTheStartUpLayer) {
    for (const char* name : {"Engine", "ResourcePackages", "Main"}) {
        SCOPED_TRACE(name);
        const auto bytes = readFile(std::string(QH_CONTENT_SOURCE_DIR) +
                                    "/package/Assets/AssetBundle/Codes/" + name + ".dll.bytes");
        const auto parsed = coderuntime::MetadataBlob::parse(bytes);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->assembly, name);
        EXPECT_EQ(coderuntime::supplementMetadata(bytes, MetadataMode::Consistent), SupplementResult::Ok);
    }
}

} // namespace
