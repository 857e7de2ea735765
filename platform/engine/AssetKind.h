// The kinds of stored assets and their names as manifests, bundles and content files spell them.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class AssetKind { Text, Record, Template, Scene, Texture, SpriteSheet };

// "text", "record", "template", "scene", "texture", "spritesheet".
std::string_view kindName(AssetKind kind);
// The kind of that name; none for a name that is no kind.
std::optional<AssetKind> kindFromName(std::string_view name);

} // namespace engine
