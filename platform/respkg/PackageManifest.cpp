#include "platform/respkg/PackageManifest.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/respkg/PackagePaths.h"

namespace respkg {
namespace {

using Json = nlohmann::ordered_json;

const Json& member(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw ManifestError("manifest " + where + " has no \"" + key + "\"");
    return *it;
}

std::string text(const Json& object, const char* key, const std::string& where) {
    const Json& value = member(object, key, where);
    if (!value.is_string()) throw ManifestError("manifest " + where + " \"" + key + "\" is not a text");
    return value.get<std::string>();
}

std::uint64_t number(const Json& object, const char* key, const std::string& where, std::uint64_t max) {
    const Json& value = member(object, key, where);
    if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0))
        throw ManifestError("manifest " + where + " \"" + key + "\" is not a non-negative integer");
    const auto result = value.get<std::uint64_t>();
    if (result > max) throw ManifestError("manifest " + where + " \"" + key + "\" is out of range");
    return result;
}

bool flag(const Json& object, const char* key, const std::string& where) {
    const Json& value = member(object, key, where);
    if (!value.is_boolean()) throw ManifestError("manifest " + where + " \"" + key + "\" is not a boolean");
    return value.get<bool>();
}

const Json& list(const Json& object, const char* key) {
    const Json& value = member(object, key, "");
    if (!value.is_array()) throw ManifestError(std::string("manifest \"") + key + "\" is not a list");
    return value;
}

BundleInfo parseBundle(const Json& item, std::size_t at) {
    const std::string where = "bundle " + std::to_string(at);
    if (!item.is_object()) throw ManifestError("manifest " + where + " is not an object");
    BundleInfo bundle;
    bundle.name = text(item, "name", where);
    bundle.fileName = text(item, "file", where);
    try {
        checkPackageFileName(bundle.fileName);
    } catch (const engine::Error& error) {
        throw ManifestError(error.what());
    }
    constexpr auto u32 = std::numeric_limits<std::uint32_t>::max();
    bundle.fileSize = number(item, "size", where, std::numeric_limits<std::int64_t>::max());
    bundle.fileCrc = static_cast<std::uint32_t>(number(item, "crc", where, u32));
    bundle.contentCrc = static_cast<std::uint32_t>(number(item, "contentCrc", where, u32));
    bundle.encrypted = flag(item, "encrypted", where);
    return bundle;
}

// The sizes of all bundles together must fit the signed 64-bit byte counts of downloads.
void checkTotalSize(const std::vector<BundleInfo>& bundles) {
    std::uint64_t left = std::numeric_limits<std::int64_t>::max();
    for (const BundleInfo& bundle : bundles) {
        if (bundle.fileSize > left) throw ManifestError("manifest bundle sizes add up beyond range");
        left -= bundle.fileSize;
    }
}

} // namespace

PackageManifest PackageManifest::parse(const std::string& json) {
    Json root;
    try {
        root = Json::parse(json);
    } catch (const Json::exception& error) {
        throw ManifestError(std::string("manifest is not valid JSON: ") + error.what());
    }
    if (!root.is_object()) throw ManifestError("manifest is not a JSON object");
    if (number(root, "format", "", 1000) != 1) throw ManifestError("unsupported manifest format");
    PackageManifest manifest;
    manifest.packageName = text(root, "package", "");
    manifest.version = text(root, "version", "");
    const Json& bundles = list(root, "bundles");
    for (std::size_t i = 0; i < bundles.size(); ++i)
        manifest.bundles.push_back(parseBundle(bundles[i], i));
    checkTotalSize(manifest.bundles);
    const Json& assets = list(root, "assets");
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const std::string where = "asset " + std::to_string(i);
        if (!assets[i].is_object()) throw ManifestError("manifest " + where + " is not an object");
        manifest.assets.push_back({text(assets[i], "location", where), text(assets[i], "kind", where),
                                   text(assets[i], "bundle", where)});
    }
    manifest.index();
    return manifest;
}

std::string PackageManifest::write() const {
    Json root = {{"format", 1}, {"package", packageName}, {"version", version}};
    Json bundleList = Json::array();
    for (const auto& b : bundles)
        bundleList.push_back({{"name", b.name},
                              {"file", b.fileName},
                              {"size", b.fileSize},
                              {"crc", b.fileCrc},
                              {"contentCrc", b.contentCrc},
                              {"encrypted", b.encrypted}});
    Json assetList = Json::array();
    for (const auto& a : assets)
        assetList.push_back({{"location", a.location}, {"kind", a.kind}, {"bundle", a.bundle}});
    root["bundles"] = std::move(bundleList);
    root["assets"] = std::move(assetList);
    return root.dump(1);
}

void PackageManifest::index() {
    bundleIndex_.clear();
    assetIndex_.clear();
    std::map<std::string, bool> files;
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        if (!bundleIndex_.emplace(bundles[i].name, i).second)
            throw ManifestError("manifest lists the bundle twice: " + bundles[i].name);
        if (!files.emplace(bundles[i].fileName, true).second)
            throw ManifestError("manifest lists the file twice: " + bundles[i].fileName);
    }
    for (std::size_t i = 0; i < assets.size(); ++i) {
        if (!bundleIndex_.contains(assets[i].bundle))
            throw ManifestError("manifest asset " + assets[i].location + " names an unknown bundle " +
                                assets[i].bundle);
        if (!assetIndex_.emplace(assets[i].location, i).second)
            throw ManifestError("manifest lists the location twice: " + assets[i].location);
    }
}

const AssetInfo* PackageManifest::findAsset(const std::string& location) const {
    auto it = assetIndex_.find(location);
    return it == assetIndex_.end() ? nullptr : &assets[it->second];
}

const BundleInfo* PackageManifest::findBundle(const std::string& name) const {
    auto it = bundleIndex_.find(name);
    return it == bundleIndex_.end() ? nullptr : &bundles[it->second];
}

std::string PackageManifest::manifestFileName(const std::string& packageName, const std::string& version) {
    return packageName + "_" + version + ".json";
}

std::string PackageManifest::versionFileName(const std::string& packageName) {
    return packageName + ".version";
}

} // namespace respkg
