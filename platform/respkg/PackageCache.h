// The local cache of one package under the data root. Main thread only, except where a function says.
//
// Layout under <dataRoot>/<package>/:
//   Files/<bundle file name>             verified bundle files (the manifest's "file", "/"-separated)
//   Manifests/<package>_<version>.json   manifests saved by manifest updates
//   ActiveVersion                        the active version's text
//   Temp/<n>.part                        downloads in progress; never read as cached files
//   Lock                                 the owning process's advisory lock (DataFolderLock)
// A file enters Files/ only by a rename after its size and CRC-32 matched the manifest, and every
// other write goes to a temporary file renamed over the target, so a crash leaves no half-written file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/respkg/PackageManifest.h"

namespace respkg {

struct CachedFileList {
    struct Folder {
        std::string name; // relative to Files/, "" for Files/ itself
        bool present = false;
        std::int64_t changedSeconds = 0;
        std::int64_t changedNanoseconds = 0;
    };
    std::vector<std::string> files;
    std::vector<Folder> folders;
    bool trusted = false; // no folder had changed within a moment before the pass
};

class PackageCache {
public:
    PackageCache(const std::filesystem::path& dataRoot, const std::string& packageName);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path filePath(const BundleInfo& bundle) const;
    // Whether the bundle's verified file is present (checked by its size).
    bool isCached(const BundleInfo& bundle) const;
    // The "/"-separated names of the regular files under <root>/Files, found in one pass over the folder
    // (no call per file), with the change times of the folders read. Any thread.
    static CachedFileList listCachedFiles(const std::filesystem::path& root);
    // Whether `list` still names the files under Files/: it was taken when no folder had changed for a
    // while, and none of its folders has changed since (one status call per folder).
    bool stillCurrent(const CachedFileList& list) const;
    // A fresh temporary path for a download.
    std::filesystem::path newTempPath();
    // Checks a finished download against the manifest and moves it into Files/; otherwise removes it
    // and throws engine::Error with the reason.
    void admit(const BundleInfo& bundle, const std::filesystem::path& temp, std::uint64_t size,
               std::uint32_t crc);
    // Re-reads a cached file and checks its size and CRC-32; removes it and answers false when it fails.
    bool verify(const BundleInfo& bundle) const;

    // Moves a downloaded manifest file (in Temp/, holding `manifest`'s text) into Manifests/ by a rename.
    void adoptManifest(const PackageManifest& manifest, const std::filesystem::path& downloaded) const;
    std::optional<std::string> loadManifestText(const std::string& version) const;
    void saveActiveVersion(const std::string& version) const;
    std::optional<std::string> activeVersion() const;
    // Saves the active version unless it already holds that text, so a full disk does not fail an
    // installation that is up to date.
    void saveActiveVersionIfChanged(const std::string& version) const;
    // Removes what interrupted writes left: Temp/*.part and "*.tmp<pid>" files; answers how many.
    // Call only while no download of this cache runs.
    std::size_t sweepLeftovers() const;

    // Removes the files under <root>/Files that `manifest` does not list, in one pass over the folder;
    // answers how many. Temp/ is not touched (downloads may be running). Any thread (the package clears off
    // the main thread).
    static std::size_t removeUnlisted(const std::filesystem::path& root, const PackageManifest& manifest);

    // Writes `text` to `path` through a temporary file and a rename; throws engine::Error with the
    // system's reason when it cannot.
    static void writeFileAtomically(const std::filesystem::path& path, const std::string& text);
    static std::optional<std::string> readTextFile(const std::filesystem::path& path);

private:
    std::filesystem::path root_;
    std::uint64_t tempCounter_ = 0;
};

} // namespace respkg
