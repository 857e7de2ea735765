#include "platform/engine/AssetCodec.h"

#include <array>

#include "platform/engine/Engine.h"
#include "platform/engine/Error.h"

namespace engine {
namespace {

Json parseDocument(std::span<const std::uint8_t> bytes) {
    Json doc = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) throw Error("asset is not valid JSON");
    if (!doc.is_object()) throw Error("asset is not a JSON object");
    return doc;
}

std::shared_ptr<Asset> decodeRecord(const Json& doc) {
    const std::string type = doc.value("type", std::string());
    const auto* recordType = Engine::current().records().find(type);
    if (!recordType) throw Error("unknown record type '" + type + "'");
    std::shared_ptr<ConfigRecord> record = recordType->make();
    RecordRegistry::readFields(*recordType, *record, doc.value("fields", Json::object()), FieldContext{});
    return record;
}

std::shared_ptr<Texture> decodeTexture(const Json& doc) {
    auto texture = std::make_shared<Texture>();
    texture->width = doc.value("width", 0);
    texture->height = doc.value("height", 0);
    if (texture->width < 0 || texture->height < 0) throw Error("texture size is negative");
    texture->pixels.assign(static_cast<std::size_t>(texture->width) * texture->height * 4, 0xff);
    return texture;
}

std::shared_ptr<Asset> decodeSpriteSheet(const Json& doc) {
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->texture = decodeTexture(doc.value("texture", Json::object()));
    for (const auto& s : doc.value("sprites", Json::array())) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = s.at("name").get<std::string>();
        sprite->x = s.value("x", 0);
        sprite->y = s.value("y", 0);
        sprite->width = s.value("width", 0);
        sprite->height = s.value("height", 0);
        sheet->sprites.push_back(std::move(sprite));
    }
    return sheet;
}

std::shared_ptr<Asset> decodeJson(AssetKind kind, const Json& doc) {
    switch (kind) {
    case AssetKind::Record:
        return decodeRecord(doc);
    case AssetKind::Template: {
        auto t = std::make_shared<ObjectTemplate>();
        t->tree = doc;
        t->name = doc.value("name", std::string());
        return t;
    }
    case AssetKind::Scene: {
        auto s = std::make_shared<SceneDescription>();
        s->scene = doc;
        s->name = doc.value("name", std::string());
        return s;
    }
    case AssetKind::Texture:
        return decodeTexture(doc);
    case AssetKind::SpriteSheet:
        return decodeSpriteSheet(doc);
    case AssetKind::Text:
        break;
    }
    throw Error("not a JSON asset kind");
}

} // namespace

std::shared_ptr<Asset> decodeAsset(AssetKind kind, std::span<const std::uint8_t> bytes) {
    if (kind == AssetKind::Text) {
        auto text = std::make_shared<TextResource>();
        text->bytes.assign(bytes.begin(), bytes.end());
        return text;
    }
    try {
        return decodeJson(kind, parseDocument(bytes));
    } catch (const nlohmann::json::exception& e) {
        throw Error(std::string(kindName(kind)) + " asset: " + e.what());
    }
}

} // namespace engine
