// Fuzzes the manifest parser with outside JSON: it accepts or throws ManifestError, and what it accepts
// writes back to a text that parses to the same manifest.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/respkg/PackageManifest.h"

namespace {

bool sameBundle(const respkg::BundleInfo& a, const respkg::BundleInfo& b) {
    return a.name == b.name && a.fileName == b.fileName && a.fileSize == b.fileSize &&
           a.fileCrc == b.fileCrc && a.contentCrc == b.contentCrc && a.encrypted == b.encrypted;
}

bool sameManifest(const respkg::PackageManifest& a, const respkg::PackageManifest& b) {
    if (a.packageName != b.packageName || a.version != b.version) return false;
    if (a.bundles.size() != b.bundles.size() || a.assetCount() != b.assetCount()) return false;
    for (std::size_t i = 0; i < a.bundles.size(); ++i)
        if (!sameBundle(a.bundles[i], b.bundles[i])) return false;
    for (std::size_t i = 0; i < a.assetCount(); ++i) {
        const auto x = a.asset(i), y = b.asset(i);
        if (x.location != y.location || x.kind != y.kind || x.bundle != y.bundle) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    respkg::PackageManifest manifest;
    try {
        manifest = respkg::PackageManifest::parse(text);
    } catch (const respkg::ManifestError&) {
        return 0;
    }
    for (std::size_t i = 0; i < manifest.assetCount(); ++i)
        fuzz::check(manifest.findAsset(manifest.asset(i).location).has_value(), "listed asset not found");
    const std::string written = manifest.write();
    respkg::PackageManifest again;
    try {
        again = respkg::PackageManifest::parse(written);
    } catch (const respkg::ManifestError&) {
        fuzz::check(false, "a written manifest does not parse");
    }
    fuzz::check(sameManifest(manifest, again), "round trip changed the manifest");
    fuzz::check(again.write() == written, "second write differs");
    return 0;
}
