// The package manifest: one version of a package, its bundle files and the assets they hold.
// Plain data; parse() checks everything it reads (it is outside input) and write() is its inverse.
//
// Manifest file "<package>_<version>.json":
//   {"format": 1, "package": "DefaultPackage", "version": "1.0.0",
//    "bundles": [{"name": "assets_scenes", "file": "assets_scenes_1a2b3c4d.bundle", "size": 1234,
//                 "crc": 305419896, "contentCrc": 2596069104, "encrypted": false}, ...],
//    "assets":  [{"location": "Assets/Scenes/Start", "kind": "scene", "bundle": "assets_scenes"}, ...]}
// "file" is relative to the package's folders ("/"-separated, no "..", no empty segment); "crc" is the
// CRC-32 of the file's bytes as stored (scrambled for an encrypted bundle) and "contentCrc" the bundle's
// content CRC. Version file "<package>.version": the version text alone.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Error.h"

namespace respkg {

class ManifestError : public engine::Error {
public:
    using Error::Error;
};

struct BundleInfo {
    std::string name;
    std::string fileName;
    std::uint64_t fileSize = 0;
    std::uint32_t fileCrc = 0;
    std::uint32_t contentCrc = 0;
    bool encrypted = false;
};

struct AssetInfo {
    std::string location;
    std::string kind; // engine::kindName of the asset's kind
    std::string bundle;
};

class PackageManifest {
public:
    std::string packageName;
    std::string version;
    std::vector<BundleInfo> bundles;
    std::vector<AssetInfo> assets;

    // Parses and checks manifest JSON; throws ManifestError naming the first fault.
    static PackageManifest parse(const std::string& json);
    std::string write() const;

    // Builds the lookup tables; parse() calls it, a builder calls it after filling the lists.
    void index();
    const AssetInfo* findAsset(const std::string& location) const;
    const BundleInfo* findBundle(const std::string& name) const;
    const BundleInfo* bundleOf(const AssetInfo& asset) const { return findBundle(asset.bundle); }

    static std::string manifestFileName(const std::string& packageName, const std::string& version);
    static std::string versionFileName(const std::string& packageName);

private:
    std::map<std::string, std::size_t> assetIndex_;
    std::map<std::string, std::size_t> bundleIndex_;
};

} // namespace respkg
