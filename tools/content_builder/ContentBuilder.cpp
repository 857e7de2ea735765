#include "tools/content_builder/ContentBuilder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/AssetCodec.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Error.h"
#include "platform/respkg/Bundle.h"
#include "platform/respkg/Crc32.h"
#include "platform/respkg/PackageCache.h"
#include "platform/respkg/PackagePaths.h"
#include "platform/respkg/ResourceSystem.h"
#include "platform/respkg/SimulatedBuild.h"

namespace contentbuilder {
namespace fs = std::filesystem;
namespace {

struct SourceAsset {
    std::string location;
    engine::AssetKind kind = engine::AssetKind::Text;
    std::string file; // relative to the content root
};

SourceAsset classify(const std::string& relative) {
    const std::string suffix = ".json";
    if (relative.size() > suffix.size() && relative.ends_with(suffix)) {
        const std::string stem = relative.substr(0, relative.size() - suffix.size());
        const auto dot = stem.find_last_of('.');
        const auto slash = stem.find_last_of('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            if (const auto kind = engine::kindFromName(stem.substr(dot + 1)))
                return {stem.substr(0, dot), *kind, relative};
        }
    }
    return {relative, engine::AssetKind::Text, relative};
}

std::string folderOf(const std::string& location) {
    const auto slash = location.find_last_of('/');
    return slash == std::string::npos ? "" : location.substr(0, slash);
}

std::string bundleNameOf(const std::string& folder) {
    std::string name = folder.empty() ? "root" : folder;
    for (char& c : name)
        c = c == '/' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Whole path segments: "Assets/Codes" matches "Assets/Codes" and "Assets/Codes/Sub", not "Assets/CodesOld".
bool matchesSegmentPrefix(const std::string& folder, std::string_view prefix) {
    while (prefix.ends_with('/'))
        prefix.remove_suffix(1);
    if (prefix.empty()) return true;
    return folder.starts_with(prefix) && (folder.size() == prefix.size() || folder[prefix.size()] == '/');
}

bool matchesPrefix(const std::string& folder, const std::vector<std::string>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& prefix) { return matchesSegmentPrefix(folder, prefix); });
}

// A problem of the package system's file-name checks as an error naming the content that gave the name.
void checkWrittenName(const std::optional<std::string>& problem, const std::string& fileName,
                      const std::string& source) {
    if (problem)
        throw engine::Error(source + " cannot be named safely: it gives the file name \"" + fileName +
                            "\", which the package system rejects (" + *problem + ")");
}

// Whether `folder` is `content` or lies inside it (links resolved as far as the folders exist).
bool liesInside(const fs::path& folder, const fs::path& content) {
    const fs::path inner = fs::weakly_canonical(fs::absolute(folder));
    const fs::path outer = fs::weakly_canonical(fs::absolute(content));
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// A folder the build writes must lie outside the content, or the next build packs this one's output.
void checkOutsideContent(const fs::path& folder, const std::string& what, const fs::path& content) {
    if (!folder.empty() && liesInside(folder, content))
        throw engine::Error(what + " " + folder.string() + " lies inside the content folder " +
                            content.string() +
                            ", so the next build would pack this one's files; choose a folder outside it");
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::Error("cannot read " + path.string() + ": " + std::strerror(errno ? errno : EIO));
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    engine::writeFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::vector<SourceAsset> scan(const fs::path& root) {
    if (!fs::is_directory(root)) throw engine::Error("content folder not found: " + root.string());
    std::vector<SourceAsset> assets;
    // Folders linked into the content are part of it, like the linked files.
    for (const auto& entry :
         fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink)) {
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        if (relative.starts_with(".") || relative.find("/.") != std::string::npos) continue;
        // A broken link or a device is an error, not a file quietly left out of the package.
        std::error_code error;
        const fs::file_status status = entry.status(error);
        if (fs::is_directory(status)) continue;
        if (!fs::is_regular_file(status))
            throw engine::Error("cannot read " + entry.path().string() + ": " +
                                (error ? error.message() : "not a regular file"));
        assets.push_back(classify(relative));
    }
    std::sort(assets.begin(), assets.end(),
              [](const auto& a, const auto& b) { return a.location < b.location; });
    for (std::size_t i = 1; i < assets.size(); ++i)
        if (assets[i].location == assets[i - 1].location)
            throw engine::Error("two content files give the location " + assets[i].location);
    return assets;
}

void writeSimulatedBuild(const BuildOptions& options, const std::vector<SourceAsset>& assets) {
    respkg::SimulatedBuild simulated;
    simulated.packageName = options.packageName;
    simulated.version = "Simulate";
    simulated.root = fs::absolute(options.contentRoot);
    for (const auto& asset : assets) {
        checkWrittenName(respkg::packageFileNameProblem(asset.file), asset.file,
                         "content file \"" + asset.file + "\"");
        simulated.assets[asset.location] = {asset.kind, asset.file};
    }
    const fs::path path =
        respkg::SimulatedBuild::manifestPath(options.streamingAssetsRoot / respkg::simulationFolderName,
                                             options.buildPipeline, options.packageName);
    respkg::PackageCache::writeFileAtomically(path, simulated.write());
}

} // namespace

respkg::PackageManifest build(const BuildOptions& options) {
    respkg::checkNameSegment(options.packageName, "package name");
    respkg::checkNameSegment(options.version, "package version");
    checkOutsideContent(options.outputDir, "the output folder", options.contentRoot);
    checkOutsideContent(options.streamingAssetsRoot, "the streaming assets folder", options.contentRoot);
    checkOutsideContent(options.builtinResourcesRoot, "the built-in resources folder", options.contentRoot);
    const auto assets = scan(options.contentRoot);
    std::map<std::string, std::vector<const SourceAsset*>> byFolder;
    for (const auto& asset : assets)
        byFolder[folderOf(asset.location)].push_back(&asset);

    respkg::PackageManifest manifest;
    manifest.packageName = options.packageName;
    manifest.version = options.version;
    std::vector<std::pair<respkg::BundleInfo, std::vector<std::uint8_t>>> files;
    for (const auto& [folder, members] : byFolder) {
        std::vector<respkg::BundleEntry> entries;
        for (const SourceAsset* asset : members)
            entries.push_back({asset->location, asset->kind, readFile(options.contentRoot / asset->file)});
        auto bytes = respkg::Bundle::encode(entries);
        respkg::BundleInfo info;
        info.name = bundleNameOf(folder);
        info.contentCrc = respkg::Bundle::contentCrcOf(bytes);
        info.encrypted = matchesPrefix(folder, options.encryptPrefixes);
        if (info.encrypted)
            for (auto& byte : bytes)
                byte ^= options.key;
        info.fileSize = bytes.size();
        info.fileCrc = respkg::crc32Of(bytes);
        info.fileName = info.name + "_" + hex8(info.fileCrc) + ".bundle";
        checkWrittenName(respkg::remoteFileNameProblem(info.fileName), info.fileName,
                         "content folder \"" + folder + "\"");
        for (const SourceAsset* asset : members)
            manifest.addAsset({asset->location, asset->kind, info.name});
        manifest.bundles.push_back(info);
        files.emplace_back(info, std::move(bytes));
    }
    manifest.index();
    const std::string manifestJson = manifest.write();
    const std::string manifestName =
        respkg::PackageManifest::manifestFileName(options.packageName, options.version);
    const std::string versionName = respkg::PackageManifest::versionFileName(options.packageName);

    for (const auto& [info, bytes] : files)
        writeFile(options.outputDir / info.fileName, bytes);
    respkg::PackageCache::writeFileAtomically(options.outputDir / manifestName, manifestJson);
    respkg::PackageCache::writeFileAtomically(options.outputDir / versionName, options.version);

    if (!options.streamingAssetsRoot.empty() && !options.buildPipeline.empty())
        writeSimulatedBuild(options, assets);
    if (!options.streamingAssetsRoot.empty() && !options.builtinPrefixes.empty()) {
        const fs::path builtin =
            options.streamingAssetsRoot / respkg::builtinFolderName / options.packageName;
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        // `files` holds the bundles in the order of `byFolder`.
        auto folderIt = byFolder.begin();
        for (std::size_t i = 0; i < files.size(); ++i, ++folderIt) {
            const auto& [info, bytes] = files[i];
            if (!matchesPrefix(folderIt->first, options.builtinPrefixes)) continue;
            writeFile(builtin / info.fileName, bytes);
            list.push_back(info.fileName);
        }
        respkg::PackageCache::writeFileAtomically(builtin / manifestName, manifestJson);
        respkg::PackageCache::writeFileAtomically(builtin / versionName, options.version);
        if (!options.builtinResourcesRoot.empty()) {
            const engine::Json record =
                engine::recordAssetDocument("BuildinFileManifest", {{"BuildinFiles", std::move(list)}});
            respkg::PackageCache::writeFileAtomically(
                options.builtinResourcesRoot / "BuildinFileManifest.record.json", record.dump());
        }
    }
    return manifest;
}

} // namespace contentbuilder
