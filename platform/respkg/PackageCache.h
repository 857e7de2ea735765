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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/respkg/PackageManifest.h"

namespace respkg {

// The files under Files/ with their sizes, and the folders' change times when they were read.
struct CachedFileList {
    struct File {
        std::string name; // "/"-separated, relative to Files/
        std::uint64_t size = 0;
    };
    struct Folder {
        std::string name; // relative to Files/, "" for Files/ itself
        bool present = false;
        std::int64_t changedSeconds = 0;
        std::int64_t changedNanoseconds = 0;
    };
    std::vector<File> files;
    std::vector<Folder> folders;
    bool trusted = false; // no folder had changed within a tick of its clock before the pass
};

// Which bundles of a manifest a listing holds with the manifest's size; made off the main thread.
struct CacheMatch {
    std::shared_ptr<const CachedFileList> listing;
    std::shared_ptr<const PackageManifest> manifest;
    std::vector<bool> cached; // by index into manifest->bundles
};

class PackageCache {
public:
    PackageCache(const std::filesystem::path& dataRoot, const std::string& packageName);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path filePath(const BundleInfo& bundle) const;
    // Whether the bundle's verified file is present (checked by its size).
    bool isCached(const BundleInfo& bundle) const;
    // The regular files under <root>/Files with their sizes, found in one pass over the folder, with the
    // change times of the folders read. Any thread.
    static CachedFileList listCachedFiles(const std::filesystem::path& root);
    // Matches `list` to `manifest`: a bundle counts as cached when its file is listed with the manifest's
    // size. Any thread.
    static CacheMatch match(std::shared_ptr<const CachedFileList> list,
                            std::shared_ptr<const PackageManifest> manifest);
    // Whether a folder changed at `changed` could still change unseen within the same tick of the file
    // system's clock after a pass at `pass` (nanoseconds since the epoch). A stamp of whole seconds may come
    // from a clock of 1- or 2-second ticks.
    static bool settled(std::int64_t changed, std::int64_t pass);
    // Whether `list` still names the files under Files/: it was taken when no folder had changed for a
    // while, and none of its folders has changed since (one status call per folder).
    bool stillCurrent(const CachedFileList& list) const { return stillCurrent(root_, list); }
    // The same for the cache at `root`. Any thread.
    static bool stillCurrent(const std::filesystem::path& root, const CachedFileList& list);
    // A fresh temporary path for a download.
    std::filesystem::path newTempPath();
    // Re-reads a cached file and checks its size and CRC-32; removes it and answers false when it fails.
    bool verify(const BundleInfo& bundle) const;

    // Moves a downloaded manifest file (in Temp/, holding `manifest`'s text) into Manifests/ by a rename.
    void adoptManifest(const PackageManifest& manifest, const std::filesystem::path& downloaded) const;
    // Where the stored manifest of `version` is (it may be missing).
    std::filesystem::path manifestFile(const std::string& version) const;
    void saveActiveVersion(const std::string& version) const;
    std::optional<std::string> activeVersion() const;
    // Saves the active version unless it already holds that text, so a full disk does not fail an
    // installation that is up to date.
    void saveActiveVersionIfChanged(const std::string& version) const;
    // Removes what interrupted writes left: Temp/*.part and "*.tmp<pid>" files; answers how many.
    // Call only while no download of this cache runs.
    std::size_t sweepLeftovers() const;

    // Removes the files under <root>/Files that `manifest` does not list, in one pass over the folder, or
    // from `listing` when it is still current; answers how many. Temp/ is not touched (downloads may be
    // running). Any thread (the package clears off the main thread).
    static std::size_t removeUnlisted(const std::filesystem::path& root, const PackageManifest& manifest,
                                      const CachedFileList* listing = nullptr);
    // Removes the manifests under <root>/Manifests of the package's versions other than `keep` (the active
    // one and the one being moved to); answers how many. Any thread.
    static std::size_t removeOtherManifests(const std::filesystem::path& root,
                                            const std::vector<std::string>& keep);

    // Writes `text` to `path` through a temporary file and a rename; throws engine::Error with the
    // system's reason when it cannot.
    static void writeFileAtomically(const std::filesystem::path& path, const std::string& text);
    static std::optional<std::string> readTextFile(const std::filesystem::path& path);

private:
    std::filesystem::path root_;
    std::uint64_t tempCounter_ = 0;
};

} // namespace respkg
