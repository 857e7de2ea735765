// Loaded assets: the objects that built-in resources and resource packages hand out.
// Assets are immutable once loaded and shared (std::shared_ptr) between every holder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Utf8.h"

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

// Raw bytes with a text view (UTF-8); the kind of asset that carries game code and metadata.
class TextResource : public Asset {
public:
    std::vector<std::uint8_t> bytes;
    // The bytes as UTF-8 text, without a leading byte-order mark.
    std::string text() const {
        return std::string(withoutByteOrderMark(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
};

// Base of configuration records authored with the content; derived types register their fields
// by name with the record registry so content JSON can fill them.
class ConfigRecord : public Asset {};

// A serialized object tree (see ObjectTree.h for the format); instantiating it builds scene objects.
class ObjectTemplate : public Asset {
public:
    nlohmann::ordered_json tree;
};

// A scene: its name and its root object trees.
class SceneDescription : public Asset {
public:
    nlohmann::ordered_json scene;
};

// An image: size and pixel bytes (RGBA8).
class Texture : public Asset {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// One named rectangle of a sprite sheet's texture.
class Sprite : public Asset {
public:
    int x = 0, y = 0, width = 0, height = 0;
};

// A texture cut into named sprites, which are its sub-assets.
class SpriteSheet : public Asset {
public:
    std::shared_ptr<Texture> texture;
    std::vector<std::shared_ptr<Sprite>> sprites;
};

} // namespace engine
