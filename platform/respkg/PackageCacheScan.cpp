// The cache's one-pass folder walks: finding the cached files and clearing the unlisted ones. Both read
// only the cache's folders, so they may run on any thread.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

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

// Walks the folder open as `fd` (taken over), calling found(prefix + name) for each regular file.
void walk(int fd, std::string& prefix, const std::function<void(std::string_view)>& found) {
    DirHandle dir(::fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return;
    }
    const int folder = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const EntryType type = typeOf(folder, *entry);
        const std::size_t length = prefix.size();
        prefix += name;
        if (type == EntryType::File) {
            found(prefix);
        } else if (type == EntryType::Folder) {
            const int child = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                prefix += '/';
                walk(child, prefix, found);
            }
        }
        prefix.resize(length);
    }
}

void forEachFileUnder(const fs::path& folder, const std::function<void(std::string_view)>& found) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    std::string prefix;
    walk(fd, prefix, found);
}

} // namespace

void PackageCache::forEachCachedFile(const std::function<void(std::string_view)>& found) const {
    forEachFileUnder(root_ / "Files", found);
}

std::size_t PackageCache::removeUnlisted(const fs::path& root, const PackageManifest& manifest) {
    const fs::path files = root / "Files";
    std::vector<std::string> doomed;
    forEachFileUnder(files, [&](std::string_view name) {
        if (manifest.findFile(name) == nullptr) doomed.emplace_back(name);
    });
    std::size_t removed = 0;
    std::error_code error;
    for (const auto& name : doomed)
        if (fs::remove(files / name, error)) ++removed;
    const fs::path temp = root / "Temp";
    if (fs::is_directory(temp, error)) fs::remove_all(temp, error);
    return removed;
}

} // namespace respkg
