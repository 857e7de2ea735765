// Fuzzes the manifest parser with outside JSON: it accepts or throws ManifestError, the same from the text
// held whole as read a byte at a time, and what it accepts writes back to a text that parses to the same
// manifest.
#include <cstdint>
#include <sstream>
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

// The manifest read from a stream a byte at a time, where no quick read of the compact form applies: the
// same manifest as from the text held whole, or the same fault.
void checkReadInPieces(const std::string& text, const respkg::PackageManifest* whole,
                       const std::string& fault) {
    std::istringstream in(text);
    try {
        const auto pieces = respkg::PackageManifest::parse(in, 1);
        fuzz::check(whole != nullptr && sameManifest(*whole, pieces),
                    "read in pieces, the manifest differs or a refused text is accepted");
    } catch (const respkg::ManifestError& error) {
        fuzz::check(whole == nullptr && fault == error.what(), "read in pieces, the fault differs");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    respkg::PackageManifest manifest;
    try {
        manifest = respkg::PackageManifest::parse(text);
    } catch (const respkg::ManifestError& error) {
        checkReadInPieces(text, nullptr, error.what());
        return 0;
    }
    checkReadInPieces(text, &manifest, "");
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
