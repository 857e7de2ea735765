/*
 * Looks a name up in the cache first, then probes the folder for one file per kind and decodes the
 * first that exists. The decoded asset is named, cached and shared by later calls.
 */
#include "platform/engine/BuiltinResources.h"

#include <fstream>
#include <iterator>

#include "platform/engine/AssetCodec.h"
#include "platform/engine/Error.h"

namespace engine {
namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot read built-in resource file " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

std::shared_ptr<Asset> BuiltinResources::load(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // Separators are refused, so a name cannot point into another folder.
    if (root_.empty() || name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return nullptr;
    std::shared_ptr<Asset> asset;
    // Order decides between files of the same name: "X.template.json" hides "X.scene.json".
    for (auto kind : {AssetKind::Template, AssetKind::Record, AssetKind::Scene, AssetKind::Texture,
                      AssetKind::SpriteSheet, AssetKind::Text}) {
        auto path = root_ / (name + "." + std::string(kindName(kind)) + ".json");
        // Raw bytes are tried only when "X.text.json" is absent.
        if (kind == AssetKind::Text && !std::filesystem::exists(path)) path = root_ / (name + ".bytes");
        if (!std::filesystem::exists(path)) continue;
        try {
            asset = decodeAsset(kind, readFile(path));
        } catch (const Error& e) {
            throw Error("built-in resource " + path.filename().string() + ": " + e.what());
        }
        break;
    }
    // A miss is not cached, so the next call probes the folder again.
    if (!asset) return nullptr;
    asset->name = name;
    cache_[name] = asset;
    return asset;
}

} // namespace engine
