// The cache's upkeep at initialisation and on version saves: leftovers of interrupted writes, and the
// active version written only when it changes.
#include <algorithm>
#include <regex>

#include "platform/respkg/PackageCache.h"

namespace respkg {
namespace fs = std::filesystem;

namespace {

// A temporary file of writeFileAtomically: "<name>.tmp<pid>".
bool isAtomicWriteLeftover(const fs::path& path) {
    static const std::regex pattern(R"(.+\.tmp[0-9]+)");
    return std::regex_match(path.filename().string(), pattern);
}

} // namespace

std::size_t PackageCache::sweepLeftovers() const {
    std::size_t removed = 0;
    std::error_code error;
    for (auto it = fs::directory_iterator(root_ / "Temp", error); !error && it != fs::directory_iterator();
         it.increment(error))
        if (it->path().extension() == ".part" && fs::remove(it->path(), error)) ++removed;
    for (const fs::path& folder : {root_, root_ / "Manifests"}) {
        error.clear();
        for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
             it.increment(error))
            if (isAtomicWriteLeftover(it->path()) && fs::remove(it->path(), error)) ++removed;
    }
    return removed;
}

std::size_t PackageCache::removeOtherManifests(const fs::path& root, const std::vector<std::string>& keep) {
    const std::string package = root.filename().string();
    std::vector<fs::path> doomed;
    std::error_code error;
    for (auto it = fs::directory_iterator(root / "Manifests", error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(package + "_") || !name.ends_with(".json") || !it->is_regular_file(error))
            continue;
        const bool kept = std::any_of(keep.begin(), keep.end(), [&](const std::string& version) {
            return name == PackageManifest::manifestFileName(package, version);
        });
        if (!kept) doomed.push_back(it->path());
    }
    std::size_t removed = 0;
    for (const auto& path : doomed)
        if (fs::remove(path, error)) ++removed;
    return removed;
}

void PackageCache::saveActiveVersionIfChanged(const std::string& version) const {
    if (activeVersion() == version) return;
    saveActiveVersion(version);
}

} // namespace respkg
