#include "platform/engine/AssetCodec.h"

#include <array>

#include "platform/engine/Engine.h"
#include "platform/engine/Error.h"
#include "platform/engine/JsonRecord.h"

namespace engine {
namespace {

Json parseDocument(std::span<const std::uint8_t> bytes) {
    Json doc = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) throw Error("asset is not valid JSON");
    if (!doc.is_object()) throw Error("asset is not a JSON object");
    return doc;
}

// A record asset as stored: its registered type and the fields to set on it.
struct RecordDocument {
    std::string type;
    Json fields;
};

const JsonFields<RecordDocument>& recordDocumentFields() {
    static const JsonFields<RecordDocument> fields{jsonField("type", &RecordDocument::type),
                                                   jsonField("fields", &RecordDocument::fields)};
    return fields;
}

const JsonFields<Texture>& textureFields() {
    static const JsonFields<Texture> fields{jsonField("width", &Texture::width),
                                            jsonField("height", &Texture::height)};
    return fields;
}

const JsonFields<Sprite>& spriteFields() {
    static const JsonFields<Sprite> fields{
        requiredJsonField<Sprite>("name", &Sprite::name), jsonField("x", &Sprite::x),
        jsonField("y", &Sprite::y), jsonField("width", &Sprite::width), jsonField("height", &Sprite::height)};
    return fields;
}

const JsonFields<SpriteSheet>& spriteSheetFields() {
    using TextureCodec = SharedCodec<Texture, TableCodec<Texture>>;
    using SpriteCodec = SharedCodec<Sprite, TableCodec<Sprite>>;
    static const JsonFields<SpriteSheet> fields(
        [] {
            SpriteSheet sheet;
            sheet.texture = std::make_shared<Texture>();
            return sheet;
        },
        {jsonField("texture", &SpriteSheet::texture, TextureCodec{tableCodec(textureFields())}),
         jsonField(
             "sprites", &SpriteSheet::sprites,
             ListCodec<std::shared_ptr<Sprite>, SpriteCodec>{SpriteCodec{tableCodec(spriteFields())}})});
    return fields;
}

template <class A>
const JsonFields<A>& namedDocumentFields() {
    static const JsonFields<A> fields{jsonField<A>("name", &A::name)};
    return fields;
}

std::shared_ptr<Asset> decodeRecord(const Json& doc) {
    const RecordDocument document = recordDocumentFields().read(doc);
    const auto* recordType = Engine::current().records().find(document.type);
    if (!recordType) throw Error("unknown record type '" + document.type + "'");
    std::shared_ptr<ConfigRecord> record = recordType->make();
    RecordRegistry::readFields(*recordType, *record, document.fields, FieldContext{});
    return record;
}

// The pixels of a texture of the size read.
void fillPixels(Texture& texture) {
    if (texture.width < 0 || texture.height < 0) throw Error("texture size is negative");
    texture.pixels.assign(static_cast<std::size_t>(texture.width) * texture.height * 4, 0xff);
}

std::shared_ptr<Asset> decodeSpriteSheet(const Json& doc) {
    auto sheet = std::make_shared<SpriteSheet>(spriteSheetFields().read(doc));
    fillPixels(*sheet->texture);
    return sheet;
}

std::shared_ptr<Asset> decodeJson(AssetKind kind, const Json& doc) {
    switch (kind) {
    case AssetKind::Record:
        return decodeRecord(doc);
    case AssetKind::Template: {
        auto t = std::make_shared<ObjectTemplate>(namedDocumentFields<ObjectTemplate>().read(doc));
        t->tree = doc;
        return t;
    }
    case AssetKind::Scene: {
        auto s = std::make_shared<SceneDescription>(namedDocumentFields<SceneDescription>().read(doc));
        s->scene = doc;
        return s;
    }
    case AssetKind::Texture: {
        auto texture = std::make_shared<Texture>(textureFields().read(doc));
        fillPixels(*texture);
        return texture;
    }
    case AssetKind::SpriteSheet:
        return decodeSpriteSheet(doc);
    case AssetKind::Text:
        break;
    }
    throw Error("not a JSON asset kind");
}

} // namespace

Json recordAssetDocument(std::string type, Json fields) {
    return recordDocumentFields().write(RecordDocument{std::move(type), std::move(fields)});
}

std::shared_ptr<Asset> decodeAsset(AssetKind kind, std::span<const std::uint8_t> bytes) {
    if (kind == AssetKind::Text) {
        auto text = std::make_shared<TextResource>();
        text->bytes.assign(bytes.begin(), bytes.end());
        return text;
    }
    try {
        return decodeJson(kind, parseDocument(bytes));
    } catch (const JsonError& e) {
        throw Error(std::string(kindName(kind)) + " asset: " + e.what());
    }
}

} // namespace engine
