/*
 * Lays out small content trees in a temporary folder, builds them, and compares the returned
 * manifest, the files on disk and the error text. Most tests call the builder in process; one runs
 * the command-line tool to check its exit code and error output. Content, server output and
 * streaming assets are sibling folders under one root, so a test can look at that root to see what
 * a build wrote. Refused builds are checked for leaving nothing new behind or for keeping the
 * earlier output whole.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Error.h"
#include "platform/respkg/PackageManifest.h"
#include "tests/support/TestFiles.h"
#include "tools/content_builder/ContentBuilder.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class ContentBuilderTest : public testing::Test {
protected:
    ContentBuilderTest() : root(testfiles::makeTempDir("content-builder-test")) {}
    // Uses the overload that reports through an error code, because an exception leaving a
    // destructor would end the whole test program.
    ~ContentBuilderTest() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // A complete set of options that builds as it stands; tests take a copy and change only the
    // fields they are about. The output folder lies beside the content folder, since one inside it
    // is refused.
    contentbuilder::BuildOptions options() const {
        contentbuilder::BuildOptions o;
        o.contentRoot = root / "content";
        o.version = "1.0.0";
        o.outputDir = root / "server";
        o.key = 0x5a;
        return o;
    }

    // The text holds the file's own path, so no two files added this way have the same bytes.
    void addFile(const std::string& relative) const {
        testfiles::writeText(root / "content" / relative, "bytes of " + relative);
    }

    // The manifest's bundle name -> encrypted flag.
    static std::map<std::string, bool> encrypted(const respkg::PackageManifest& manifest) {
        std::map<std::string, bool> flags;
        for (const auto& bundle : manifest.bundles)
            flags[bundle.name] = bundle.encrypted;
        return flags;
    }

    fs::path root;
};

class UnsafeFolder : public ContentBuilderTest, public testing::WithParamInterface<const char*> {};

TEST_P(UnsafeFolder, IsAnErrorNamingTheFolderAndNothingIsWritten) {
    const std::string folder = GetParam();
    // A well-named folder stands beside the bad one, so a builder that checked each folder just
    // before writing it could already have written this one.
    addFile("Assets/Fine/a.txt");
    addFile(folder + "/b.txt");
    try {
        contentbuilder::build(options());
        ADD_FAILURE() << "built " << folder;
    } catch (const engine::Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("content folder \"" + folder + "\" cannot be named safely"));
    }
    // Not even the output folder may exist, which shows that names are checked before the first
    // write.
    EXPECT_FALSE(fs::exists(root / "server"));
}

// The names hold a space, a colon, a percent sign, a question mark, a hash and a single backslash,
// which is an ordinary character in a POSIX file name.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeFolder,
                         testing::Values("Assets/My UI", "Assets/a:b", "Assets/50%", "Assets/why?",
                                         "Assets/#tag", "Assets/back\\slash"));

TEST_F(ContentBuilderTest, SimulatedBuildRejectsAFileNameThePackageSystemCannotRead) {
    // The folder names are fine here and only the file name has a colon, so the error must come
    // from a check on files.
    addFile("Assets/UI/icon:2.txt");
    auto o = options();
    o.streamingAssetsRoot = root / "streaming";
    o.buildPipeline = "EditorSimulateBuildPipeline";
    EXPECT_THROW(
        {
            try {
                contentbuilder::build(o);
            } catch (const engine::Error& error) {
                EXPECT_THAT(error.what(), HasSubstr("content file \"Assets/UI/icon:2.txt\""));
                throw;
            }
        },
        engine::Error);
}

TEST_F(ContentBuilderTest, EncryptAndBuiltinPrefixesMatchWholeSegments) {
    // CodesOld and UIKit begin with the same letters as Codes and UI but are other folders, so a
    // plain comparison of leading characters would take them in by mistake.
    for (const char* file : {"Assets/Codes/a.txt", "Assets/Codes/Sub/b.txt", "Assets/CodesOld/c.txt",
                             "Assets/UI/d.txt", "Assets/UIKit/e.txt"})
        addFile(file);
    auto o = options();
    o.encryptPrefixes = {"Assets/Codes"};
    o.streamingAssetsRoot = root / "streaming";
    // The trailing slash is deliberate: the prefix has to match the folder Assets/UI just as the
    // one without a slash matches Assets/Codes.
    o.builtinPrefixes = {"Assets/UI/"};
    const auto manifest = contentbuilder::build(o);

    // Bundle names are the folder paths in lower case with "_" for "/", so Assets/Codes/Sub
    // becomes assets_codes_sub. The subfolder is encrypted along with its parent.
    EXPECT_EQ(encrypted(manifest), (std::map<std::string, bool>{{"assets_codes", true},
                                                                {"assets_codes_sub", true},
                                                                {"assets_codesold", false},
                                                                {"assets_ui", false},
                                                                {"assets_uikit", false}}));
    std::vector<std::string> builtin;
    for (const auto& entry :
         fs::directory_iterator(root / "streaming" / "BuiltinPackages" / "DefaultPackage"))
        if (entry.path().extension() == ".bundle") builtin.push_back(entry.path().filename().string());
    ASSERT_EQ(builtin.size(), 1u);
    // The underscore after "ui" matters, as "assets_ui" alone would also match the bundle of
    // UIKit.
    EXPECT_THAT(builtin[0], testing::StartsWith("assets_ui_"));
}

TEST_F(ContentBuilderTest, ContentOrOutputTheSystemRefusesIsAnErrorWithTheReason) {
    addFile("Assets/a.txt");
    // A first, successful build supplies the real bundle file name, which the paths and messages
    // below are made from.
    const auto built = contentbuilder::build(options());
    const fs::path bundle = root / "server" / built.bundles.at(0).fileName;
    const std::string before = testfiles::readText(bundle);
    // The next write of that bundle lands on a full device.
    fs::create_symlink("/dev/full", bundle.string() + ".tmp" + std::to_string(::getpid()));
    auto toPlainFile = options();
    // An ordinary file stands where a parent folder is needed, so the output folder can't be
    // created below it.
    testfiles::writeText(root / "plain", "");
    toPlainFile.outputDir = root / "plain" / "server";
    const fs::path gone = root / "content" / "Assets" / "gone.txt";
    // The order matters: the broken link made for the last case stays in the content and would
    // disturb a case after it.
    const struct {
        contentbuilder::BuildOptions options;
        bool brokenLink;
        std::string error;
    } cases[] = {
        {options(), false, "cannot write " + bundle.string() + ": No space left on device"},
        {toPlainFile, false,
         "cannot write " + (toPlainFile.outputDir / built.bundles.at(0).fileName).string() +
             ": Not a directory"},
        {options(), true, "cannot read " + gone.string() + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        // The target does not exist, so the name is listed in the folder but opening it fails.
        if (c.brokenLink) fs::create_symlink(root / "nowhere", gone);
        try {
            contentbuilder::build(c.options);
            ADD_FAILURE() << "built without " << c.error;
        } catch (const engine::Error& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
    EXPECT_EQ(testfiles::readText(bundle), before) << "a failed build leaves the served bundle whole";
}

TEST_F(ContentBuilderTest, FilesAndFoldersLinkedIntoTheContentAreBuiltLikeItsOwn) {
    addFile("Assets/a.txt");
    testfiles::writeText(root / "shared" / "s.txt", "shared bytes");
    // The targets lie outside the content folder. The locations expected below follow the links'
    // own paths, so s.txt appears twice, once for each way it is reached.
    fs::create_directory_symlink(root / "shared", root / "content" / "Assets" / "Shared");
    fs::create_symlink(root / "shared" / "s.txt", root / "content" / "Assets" / "linked.txt");
    const auto manifest = contentbuilder::build(options());
    std::vector<std::string> locations;
    for (std::size_t i = 0; i < manifest.assetCount(); ++i)
        locations.push_back(manifest.asset(i).location);
    EXPECT_THAT(locations,
                testing::UnorderedElementsAre("Assets/a.txt", "Assets/linked.txt", "Assets/Shared/s.txt"));
}

TEST_F(ContentBuilderTest, AFolderTheBuildWritesInsideTheContentIsRefusedBeforeAnythingIsWritten) {
    addFile("Assets/a.txt");
    const fs::path content = root / "content";
    const struct {
        std::string what;
        fs::path folder;
        // A pointer to a member, so that each row can name the option it sets.
        fs::path contentbuilder::BuildOptions::*field;
    } cases[] = {
        {"the output folder", content / "server", &contentbuilder::BuildOptions::outputDir},
        {"the output folder", content / "Assets" / ".." / ".", &contentbuilder::BuildOptions::outputDir},
        {"the streaming assets folder", content / "streaming",
         &contentbuilder::BuildOptions::streamingAssetsRoot},
        {"the built-in resources folder", content / "builtin",
         &contentbuilder::BuildOptions::builtinResourcesRoot},
    };
    for (const auto& c : cases) {
        auto o = options();
        o.streamingAssetsRoot = root / "streaming";
        o.builtinPrefixes = {"Assets"};
        // Comes after the defaults above, so a row can replace the streaming folder as well. The
        // second row's path resolves to the content folder itself, which a comparison of the raw
        // text would miss; the error still shows the path as it was given.
        o.*c.field = c.folder;
        try {
            contentbuilder::build(o);
            ADD_FAILURE() << "built into " << c.folder;
        } catch (const engine::Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      c.what + " " + c.folder.string() + " lies inside the content folder " +
                          content.string() +
                          ", so the next build would pack this one's files; choose a folder outside it");
        }
    }
    // Checked once after the four refusals: the source file must be the only file under the root.
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) written.push_back(fs::relative(entry.path(), root).generic_string());
    EXPECT_EQ(written, std::vector<std::string>{"content/Assets/a.txt"});
}

TEST_F(ContentBuilderTest, TheToolNamesTheUnsafeFolderAndFails) {
    addFile("Assets/My UI/a.txt");
    const std::string log = (root / "builder.log").string();
    // The single quotes keep the shell from splitting the paths, and the error output goes to a
    // log outside the content and server folders.
    const std::string command = std::string(CONTENT_BUILDER_EXE) + " --content '" +
                                (root / "content").string() + "' --version 1.0.0 --output '" +
                                (root / "server").string() + "' 2>'" + log + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status and not the exit code itself. Asking for a normal exit
    // with code 1 tells the tool's own refusal from a crash, or from the shell's 127 when the
    // program is not found.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_THAT(testfiles::readText(log),
                HasSubstr("content folder \"Assets/My UI\" cannot be named safely"));
    EXPECT_FALSE(fs::exists(root / "server"));
}

} // namespace
