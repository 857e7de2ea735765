// The cache's one-pass folder walks: finding the cached files and clearing the unlisted ones. Both read
// only the cache's folders, so they may run on any thread.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/respkg/PackageCache.h"

namespace respkg {
namespace fs = std::filesystem;
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Whether the entry `name` of the open folder `folder` is a regular file or a folder; a symbolic link
// counts as neither. Uses the entry's type and asks the file system only when that is unknown.
enum class EntryType { File, Folder, Other };
EntryType typeOf(int folder, const dirent& entry) {
    switch (entry.d_type) {
    case DT_REG:
        return EntryType::File;
    case DT_DIR:
        return EntryType::Folder;
    case DT_UNKNOWN:
        break;
    default:
        return EntryType::Other;
    }
    struct stat status {};
    if (::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return EntryType::Other;
    if (S_ISREG(status.st_mode)) return EntryType::File;
    return S_ISDIR(status.st_mode) ? EntryType::Folder : EntryType::Other;
}

struct Walk {
    std::function<void(std::string_view)> file;
    std::function<void(std::string_view, int)> folder; // its name and an open descriptor
};

// Walks the folder open as `fd` (taken over) whose name is `prefix`, reporting it and its entries.
void walk(int fd, std::string& prefix, const Walk& visit) {
    DirHandle dir(::fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return;
    }
    const int folder = ::dirfd(dir.get());
    if (visit.folder)
        visit.folder(std::string_view(prefix).substr(0, prefix.empty() ? 0 : prefix.size() - 1), folder);
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const EntryType type = typeOf(folder, *entry);
        const std::size_t length = prefix.size();
        prefix += name;
        if (type == EntryType::File) {
            visit.file(prefix);
        } else if (type == EntryType::Folder) {
            const int child = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                prefix += '/';
                walk(child, prefix, visit);
            }
        }
        prefix.resize(length);
    }
}

// Answers false when the folder does not exist.
bool walkFilesUnder(const fs::path& folder, const Walk& visit) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string prefix;
    walk(fd, prefix, visit);
    return true;
}

// A folder changed this recently before a pass may change again within the same tick of the file
// system's clock, unseen; such a pass is not trusted. Fine clocks tick in milliseconds; a stamp of whole
// seconds may come from a clock of 1- or 2-second ticks.
constexpr std::int64_t settleNanoseconds = 200'000'000;
constexpr std::int64_t coarseTickNanoseconds = 2'000'000'000;

std::int64_t nanoseconds(std::int64_t seconds, std::int64_t nanos) {
    return seconds * 1'000'000'000 + nanos;
}

// Fills in the sizes of `files` (names relative to `folder`) and drops the ones that are no longer regular
// files. A status call per file is most of a listing's time at tens of thousands of files, so large lists
// are asked in parallel parts.
void readSizes(const fs::path& folder, std::vector<CachedFileList::File>& files) {
    if (files.empty()) return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return files.clear();
    std::vector<char> present(files.size(), 0);
    const auto part = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            struct stat status {};
            if (::fstatat(fd, files[i].name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (!S_ISREG(status.st_mode)) continue;
            files[i].size = static_cast<std::uint64_t>(status.st_size);
            present[i] = 1;
        }
    };
    constexpr std::size_t filesPerPart = 8192;
    constexpr std::size_t maxParts = 8;
    const std::size_t parts = std::clamp<std::size_t>(files.size() / filesPerPart, 1, maxParts);
    const std::size_t step = (files.size() + parts - 1) / parts;
    {
        std::vector<std::jthread> helpers;
        for (std::size_t p = 1; p < parts; ++p)
            helpers.emplace_back(part, p * step, std::min(files.size(), (p + 1) * step));
        part(0, std::min(files.size(), step));
    }
    ::close(fd);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!present[i]) continue;
        if (kept != i) files[kept] = std::move(files[i]);
        ++kept;
    }
    files.resize(kept);
}

} // namespace

bool PackageCache::settled(std::int64_t changed, std::int64_t pass) {
    const bool wholeSeconds = changed % 1'000'000'000 == 0;
    return changed + settleNanoseconds + (wholeSeconds ? coarseTickNanoseconds : 0) <= pass;
}

CachedFileList PackageCache::listCachedFiles(const fs::path& root) {
    CachedFileList list;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t pass = nanoseconds(now.tv_sec, now.tv_nsec);
    list.trusted = true;
    Walk visit;
    visit.file = [&](std::string_view name) { list.files.push_back({std::string(name), 0}); };
    visit.folder = [&](std::string_view name, int fd) {
        struct stat status {};
        CachedFileList::Folder folder{std::string(name), false, 0, 0};
        if (::fstat(fd, &status) == 0) {
            folder = {std::string(name), true, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
            if (!settled(nanoseconds(folder.changedSeconds, folder.changedNanoseconds), pass))
                list.trusted = false;
        } else {
            list.trusted = false;
        }
        list.folders.push_back(std::move(folder));
    };
    if (!walkFilesUnder(root / "Files", visit)) list.folders.push_back({"", false, 0, 0});
    readSizes(root / "Files", list.files);
    return list;
}

CacheMatch PackageCache::match(std::shared_ptr<const CachedFileList> list,
                               std::shared_ptr<const PackageManifest> manifest) {
    CacheMatch result{std::move(list), std::move(manifest), {}};
    const auto& bundles = result.manifest->bundles;
    result.cached.assign(bundles.size(), false);
    for (const auto& file : result.listing->files)
        if (const BundleInfo* bundle = result.manifest->findFile(file.name);
            bundle && bundle->fileSize == file.size)
            result.cached[static_cast<std::size_t>(bundle - bundles.data())] = true;
    return result;
}

bool PackageCache::stillCurrent(const fs::path& root, const CachedFileList& list) {
    if (!list.trusted) return false;
    for (const auto& folder : list.folders) {
        struct stat status {};
        const fs::path path = folder.name.empty() ? root / "Files" : root / "Files" / folder.name;
        const bool present = ::stat(path.c_str(), &status) == 0;
        if (present != folder.present) return false;
        if (present && (status.st_ctim.tv_sec != folder.changedSeconds ||
                        status.st_ctim.tv_nsec != folder.changedNanoseconds))
            return false;
    }
    return true;
}

std::size_t PackageCache::removeUnlisted(const fs::path& root, const PackageManifest& manifest,
                                         const CachedFileList* listing) {
    const fs::path files = root / "Files";
    std::vector<std::string> doomed;
    const auto judge = [&](std::string_view name) {
        if (manifest.findFile(name) == nullptr) doomed.emplace_back(name);
    };
    if (listing && stillCurrent(root, *listing)) {
        for (const auto& file : listing->files)
            judge(file.name);
    } else {
        walkFilesUnder(files, Walk{judge, {}});
    }
    std::size_t removed = 0;
    std::error_code error;
    for (const auto& name : doomed)
        if (fs::remove(files / name, error)) ++removed;
    // Temp/ is left alone: a load may be downloading there now; leftovers go when the package initialises.
    return removed;
}

} // namespace respkg
