// The package manifest: one version of a package, its bundle files and the assets they hold.
// Plain data; parse() checks everything it reads (it is outside input) and write() is its inverse. A parsed
// manifest may be moved to another thread; a const manifest may be read from several threads at once.
//
// Manifest file "<package>_<version>.json", written compact (shown spread out here):
//   {"format": 1, "package": "DefaultPackage", "version": "1.0.0",
//    "bundles": [{"name": "assets_scenes", "file": "assets_scenes_1a2b3c4d.bundle", "size": 1234,
//                 "crc": 305419896, "contentCrc": 2596069104, "encrypted": false}, ...],
//    "assets":  [{"location": "Assets/Scenes/Start", "kind": "scene", "bundle": "assets_scenes"}, ...]}
// "kind" is an engine::kindName; parse() turns it into the kind, so an unknown one fails the manifest.
// Members may come in any order and unknown members are skipped; a member given twice is an error.
// "file" is relative to the package's folders ("/"-separated, no "..", no empty segment); "crc" is the
// CRC-32 of the file's bytes as stored (scrambled for an encrypted bundle) and "contentCrc" the bundle's
// content CRC. Version file "<package>.version": the version text alone.
//
// In memory the bundles are plain records; the assets, usually the longer list, are kept compact (their
// texts in one pool) and handed out as AssetInfo values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AssetKind.h"
#include "platform/engine/Error.h"
#include "platform/respkg/RecordIndex.h"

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
    engine::AssetKind kind = engine::AssetKind::Text;
    std::string bundle;
};

class PackageManifest {
public:
    std::string packageName;
    std::string version;
    std::vector<BundleInfo> bundles;

    // Parses and checks manifest JSON; throws ManifestError naming the first fault.
    static PackageManifest parse(const std::string& json);
    // Parses as above, reading `source` `chunk` bytes at a time rather than holding its text whole.
    static PackageManifest parse(std::istream& source, std::size_t chunk = std::size_t{1} << 18);
    // The manifest as compact JSON; throws ManifestError when a text is not UTF-8.
    std::string write() const;

    // Adds an asset; index() checks that the bundle it names is listed.
    void addAsset(const AssetInfo& asset);
    std::size_t assetCount() const { return assets_.size(); }
    AssetInfo asset(std::size_t index) const;

    // Builds the lookup tables and checks that names are unique; parse() calls it, a builder calls it
    // after filling the lists. Lookups answer none until it has run.
    void index();
    std::optional<AssetInfo> findAsset(std::string_view location) const;
    const BundleInfo* findBundle(std::string_view name) const;
    // The bundle stored in the file of that name.
    const BundleInfo* findFile(std::string_view fileName) const;
    const BundleInfo* bundleOf(const AssetInfo& asset) const { return findBundle(asset.bundle); }

    static std::string manifestFileName(const std::string& packageName, const std::string& version);
    static std::string versionFileName(const std::string& packageName);

private:
    // An asset's location and bundle name lie one after the other in text_.
    struct AssetRecord {
        std::uint32_t offset = 0;
        std::uint32_t locationLength = 0;
        std::uint32_t bundleLength = 0;
        engine::AssetKind kind = engine::AssetKind::Text;
    };
    std::string_view locationOf(std::uint32_t asset) const;
    std::string_view bundleNameOf(std::uint32_t asset) const;

    std::string text_;
    std::vector<AssetRecord> assets_;
    RecordIndex assetIndex_;
    RecordIndex bundleIndex_;
    RecordIndex fileIndex_;
};

} // namespace respkg
