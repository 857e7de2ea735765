// The stored forms of assets and how they are decoded. Text: the raw bytes. Record: JSON
// {"type": registered record type, "fields": {...}}. Template: a JSON object tree (ObjectTree.h). Scene:
// JSON {"name", "objects": [object trees]}. Texture: JSON {"width", "height"}. SpriteSheet: JSON
// {"texture": {"width", "height"}, "sprites": [{"name", "x", "y", "width", "height"}]}.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/Asset.h"
#include "platform/engine/AssetKind.h"
#include "platform/engine/JsonReader.h"

namespace engine {

// Builds an asset from its stored bytes; throws engine::Error for bytes that do not decode (records are
// filled through the current engine's record registry).
std::shared_ptr<Asset> decodeAsset(AssetKind kind, std::span<const std::uint8_t> bytes);

// The stored form of a record asset of the registered type `type` with `fields` (a JSON object).
Json recordAssetDocument(std::string type, Json fields);

} // namespace engine
