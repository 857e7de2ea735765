/*
 * Stores one package's bundles, manifests and active version on disk under a single root folder.
 * Bundle lookups go through filePath, which checks the manifest's file name before joining it to
 * the root. isCached compares only sizes, so it is cheap, while verify reads the contents and
 * deletes what fails. Manifests are downloaded to a temporary path first and then renamed into
 * place by adoptManifest.
 */
#include "platform/respkg/PackageCache.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Error.h"
#include "platform/respkg/Crc32.h"
#include "platform/respkg/PackagePaths.h"

namespace respkg {
namespace fs = std::filesystem;

PackageCache::PackageCache(const fs::path& dataRoot, const std::string& packageName)
    : root_(dataRoot / packageName) {
    checkNameSegment(packageName, "package name");
}

fs::path PackageCache::filePath(const BundleInfo& bundle) const {
    checkPackageFileName(bundle.fileName);
    return root_ / "Files" / bundle.fileName;
}

bool PackageCache::isCached(const BundleInfo& bundle) const {
    std::error_code error;
    const fs::path path = filePath(bundle);
    if (!fs::is_regular_file(path, error)) return false;
    // The file can vanish after the check above; the error code then makes this a miss instead of
    // an exception.
    const auto size = fs::file_size(path, error);
    return !error && size == bundle.fileSize;
}

fs::path PackageCache::newTempPath() {
    const fs::path dir = root_ / "Temp";
    fs::create_directories(dir);
    // The pid keeps processes apart and the counter keeps calls apart: process 4321 gets
    // 4321_1.part, then 4321_2.part.
    return dir / (std::to_string(::getpid()) + "_" + std::to_string(++tempCounter_) + ".part");
}

bool PackageCache::verify(const BundleInfo& bundle) const {
    const fs::path path = filePath(bundle);
    std::error_code error;
    bool good = false;
    try {
        // Size comes first, so a file of the wrong length is rejected without reading it for the
        // CRC.
        good = fs::file_size(path, error) == bundle.fileSize && !error && crc32OfFile(path) == bundle.fileCrc;
    } catch (const engine::Error&) {
        good = false;
    }
    if (!good) fs::remove(path, error);
    return good;
}

void PackageCache::adoptManifest(const PackageManifest& manifest, const fs::path& downloaded) const {
    const fs::path path =
        root_ / "Manifests" / PackageManifest::manifestFileName(manifest.packageName, manifest.version);
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // Skipped when the folder could not be created, so the throw below reports that first error.
    if (!error) fs::rename(downloaded, path, error);
    if (error) throw engine::Error("cannot write " + path.string() + ": " + std::strerror(error.value()));
}

fs::path PackageCache::manifestFile(const std::string& version) const {
    // The constructor made the package name the root's last component, so it is recovered from
    // there.
    return root_ / "Manifests" / PackageManifest::manifestFileName(root_.filename().string(), version);
}

void PackageCache::saveActiveVersion(const std::string& version) const {
    writeFileAtomically(root_ / "ActiveVersion", version);
}

std::optional<std::string> PackageCache::activeVersion() const {
    return readTextFile(root_ / "ActiveVersion");
}

void PackageCache::writeFileAtomically(const fs::path& path, const std::string& text) {
    engine::writeFileAtomically(path, text);
}

std::optional<std::string> PackageCache::readTextFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // One read of the whole file (manifests run to megabytes); a file that changes meanwhile reads as it is.
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // If the file shrank from 100 to 80 bytes after sizing, this drops the 20 unread zero bytes.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (in.bad()) return std::nullopt;
    // Reading exactly the measured size does not set eof, so peek tells whether the file has
    // grown.
    if (in.eof() || in.peek() == std::char_traits<char>::eof()) return text;
    std::ostringstream rest;
    rest << in.rdbuf();
    return text + rest.str();
}

} // namespace respkg
