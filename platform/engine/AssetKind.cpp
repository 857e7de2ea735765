#include "platform/engine/AssetKind.h"

#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<AssetKind, std::string_view>, 6> kindNames{{
    {AssetKind::Text, "text"},
    {AssetKind::Record, "record"},
    {AssetKind::Template, "template"},
    {AssetKind::Scene, "scene"},
    {AssetKind::Texture, "texture"},
    {AssetKind::SpriteSheet, "spritesheet"},
}};

} // namespace

std::string_view kindName(AssetKind kind) {
    for (const auto& [k, name] : kindNames)
        if (k == kind) return name;
    return "?";
}

std::optional<AssetKind> kindFromName(std::string_view name) {
    for (const auto& [k, n] : kindNames)
        if (n == name) return k;
    return std::nullopt;
}

} // namespace engine
