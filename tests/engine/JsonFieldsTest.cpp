// The one field table: its reading rules, and one error wording for records, content fields and assets.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/AssetCodec.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/SceneObject.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Json;

// Goes into JSON as its number: Dark is written as 1, and a JSON boolean is refused with the
// integer wording.
enum class Shade : std::int32_t { Light = 0, Dark = 1 };

// Its one field is required, so an element whose label is absent or null is an error and not an
// empty label.
struct Item {
    std::string label;

    static const engine::JsonFields<Item>& jsonFields() {
        static const engine::JsonFields<Item> fields{engine::requiredJsonField("label", &Item::label)};
        return fields;
    }
};

// Most defaults here are neither zero nor empty, so a default kept on null can be told from a
// member that the read has reset.
struct Sample {
    std::string text = "default";
    std::int32_t small = 7;
    std::int64_t big = 0;
    std::uint32_t crc = 0;
    bool flag = false;
    double ratio = 0.5;
    Shade shade = Shade::Dark;
    // Set by default, so that a null in the JSON visibly clears it. For an optional, null is a
    // value of its own.
    std::optional<std::string> note = "set";
    std::vector<Item> items;

    static const engine::JsonFields<Sample>& jsonFields() {
        using engine::jsonField;
        // The order of the entries is the order of members in the written text, so moving one
        // changes the string expected by the round-trip test.
        static const engine::JsonFields<Sample> fields{
            jsonField("text", &Sample::text),   jsonField("small", &Sample::small),
            jsonField("big", &Sample::big),     jsonField("crc", &Sample::crc),
            jsonField("flag", &Sample::flag),   jsonField("ratio", &Sample::ratio),
            jsonField("shade", &Sample::shade), jsonField("note", &Sample::note),
            jsonField("items", &Sample::items)};
        return fields;
    }
};

struct Gauge : engine::Component {
    int level = 3;
    // An optional with a default: a null member empties it, while fields that are null as a whole
    // leave the 9 in place.
    std::optional<int> limit = 9;
    engine::Handle<engine::SceneObject> target;
};

struct GaugeRecord : engine::ConfigRecord {
    int level = 3;
};

class JsonFieldsTest : public EngineFixture {
protected:
    // The registry finds both types by these names, and the same names appear as prefixes in the
    // error texts expected below.
    JsonFieldsTest() {
        engine.components()
            .add<Gauge>("Gauge")
            .field("level", &Gauge::level)
            .field("limit", &Gauge::limit)
            .field("target", &Gauge::target);
        engine.records().add<GaugeRecord>("GaugeRecord").field("level", &GaugeRecord::level);
    }

    // Reads into a new Gauge that belongs to no scene object. The resolver answers null for any
    // reference, so a target can be checked for its JSON form but never points to an object.
    std::unique_ptr<Gauge> readGauge(const std::string& fields) {
        auto gauge = std::make_unique<Gauge>();
        engine::FieldContext context;
        context.resolve = [](const Json&) { return nullptr; };
        engine::ComponentRegistry::readFields(*engine.components().find("Gauge"), *gauge, Json::parse(fields),
                                              context);
        return gauge;
    }

    // The span borrows the bytes of the text, which stay alive for the whole call. The decoded
    // asset is dropped, since callers want only the exception.
    static void decode(engine::AssetKind kind, const std::string& text) {
        engine::decodeAsset(kind, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
};

TEST_F(JsonFieldsTest, RecordsWriteEveryFieldInTableOrderAndReadItBackExactly) {
    Sample sample;
    // The lowest 64-bit value is reached by subtraction, because 9223372036854775808 without its
    // minus sign does not fit a signed 64-bit literal.
    sample.big = -9223372036854775807LL - 1;
    // The largest unsigned 32-bit value, which would come back as -1 from a signed 32-bit
    // conversion.
    sample.crc = 4294967295u;
    sample.items = {{"a"}, {"b"}};
    const std::string text = R"({"text":"default","small":7,"big":-9223372036854775808,"crc":4294967295,)"
                             R"("flag":false,"ratio":0.5,"shade":1,"note":"set","items":[{"label":"a"},)"
                             R"({"label":"b"}]})";
    EXPECT_EQ(engine::writeJsonRecord(sample), text);
    std::string fromTree;
    engine::appendCompactJson(fromTree, Sample::jsonFields().write(sample));
    EXPECT_EQ(fromTree, text); // the text and the JSON value written are one form
    const auto back = engine::parseJsonRecord<Sample>(text);
    EXPECT_EQ(back->big, sample.big);
    EXPECT_EQ(back->crc, sample.crc);
    // Writing the copy again also covers the members that are not compared one by one.
    EXPECT_EQ(engine::writeJsonRecord(*back), text);
}

TEST_F(JsonFieldsTest, NullKeepsTheDefaultUnlessNoneIsAValue) {
    // Names match by exact case: "Small" does not set small, which keeps its 7, and the unknown
    // "other" is ignored without an error.
    const auto sample = engine::parseJsonRecord<Sample>(
        R"({"text":null,"small":null,"shade":null,"note":null,"items":null,"Small":1,"other":2})");
    EXPECT_EQ(sample->text, "default");
    EXPECT_EQ(sample->small, 7);
    EXPECT_EQ(sample->shade, Shade::Dark);
    EXPECT_EQ(sample->note, std::nullopt);
    EXPECT_TRUE(sample->items.empty());

    const auto gauge = readGauge(R"({"level":null,"limit":null,"target":null})");
    EXPECT_EQ(gauge->level, 3);
    EXPECT_EQ(gauge->limit, std::nullopt);
    EXPECT_EQ(gauge->target, nullptr);
    // Here null stands in place of the whole fields object, so no member is touched and limit
    // keeps its 9, unlike the null limit above.
    EXPECT_EQ(readGauge("null")->limit, 9);
}

// Every kind of JSON that goes through a field table names the member at fault the same way.
TEST_F(JsonFieldsTest, OneErrorWordingForEveryKind) {
    // The helpers return closures, so nothing is read until the loop calls them inside its try
    // block. They capture bare pointers, which works because the arguments are string literals
    // that live as long as the program.
    const auto record = [](const char* text) { return [text] { engine::parseJsonRecord<Sample>(text); }; };
    const auto component = [this](const char* fields) { return [this, fields] { readGauge(fields); }; };
    const auto asset = [](engine::AssetKind kind, const char* text) {
        return [kind, text] { decode(kind, text); };
    };
    // The tree is parsed and instantiated under the template name Box, which comes back as the
    // prefix of the error.
    const auto tree = [](const char* text) {
        return [text] {
            engine::ObjectTemplate source;
            source.name = "Box";
            source.tree = Json::parse(text);
            engine::instantiate(source);
        };
    };
    struct Case {
        std::function<void()> read;
        std::string error;
    };
    // Each text has one fault. 2147483648 is one more than a 32-bit int holds, so it is out of
    // range, while 1.5 fails earlier as no integer. Paths count array elements from zero: a null
    // label in the second item is reported as "items[1].label". Owners come first, from the
    // outside in, such as "record asset: GaugeRecord:".
    const std::vector<Case> cases = {
        {record(R"({"text":1})"), R"(JSON member "text" is not a string)"},
        {record(R"({"small":2147483648})"), R"(JSON member "small" is out of range)"},
        {record(R"({"small":1.5})"), R"(JSON member "small" is not an integer)"},
        {record(R"({"crc":-1})"), R"(JSON member "crc" is out of range)"},
        {record(R"({"flag":"yes"})"), R"(JSON member "flag" is not a boolean)"},
        {record(R"({"ratio":"half"})"), R"(JSON member "ratio" is not a number)"},
        {record(R"({"shade":true})"), R"(JSON member "shade" is not an integer)"},
        {record(R"({"items":{}})"), R"(JSON member "items" is not an array)"},
        {record(R"({"items":[{"label":"a"},5]})"), R"(JSON member "items[1]" is not an object)"},
        {record(R"({"items":[{"label":"a"},{"label":null}]})"), R"(JSON member "items[1].label" is missing)"},
        {record("[1]"), "JSON text is not an object"},
        {component(R"({"level":"high"})"), R"(Gauge: JSON member "level" is not an integer)"},
        {component(R"({"limit":[]})"), R"(Gauge: JSON member "limit" is not an integer)"},
        {component(R"({"target":"Canvas"})"),
         R"(Gauge: JSON member "target" is not a reference {"ref": path})"},
        {component("5"), R"(Gauge: JSON member "fields" is not an object)"},
        {asset(engine::AssetKind::Record, R"({"type":"GaugeRecord","fields":{"level":0.5}})"),
         R"(record asset: GaugeRecord: JSON member "level" is not an integer)"},
        {asset(engine::AssetKind::Record, R"({"type":7})"),
         R"(record asset: JSON member "type" is not a string)"},
        {asset(engine::AssetKind::Texture, R"({"width":"4"})"),
         R"(texture asset: JSON member "width" is not an integer)"},
        {asset(engine::AssetKind::SpriteSheet, R"({"texture":[],"sprites":[]})"),
         R"(spritesheet asset: JSON member "texture" is not an object)"},
        {asset(engine::AssetKind::SpriteSheet, R"({"sprites":[{"name":"a"},{"x":1}]})"),
         R"(spritesheet asset: JSON member "sprites[1].name" is missing)"},
        {asset(engine::AssetKind::Scene, R"({"name":["Start"]})"),
         R"(scene asset: JSON member "name" is not a string)"},
        {tree(R"({"name":5})"), R"(template 'Box': JSON member "name" is not a string)"},
        {tree(R"({"components":[5]})"), R"(template 'Box': JSON member "components[0]" is not an object)"},
        {tree(R"({"children":[{"components":[{"type":"Gauge","fields":{"level":true}}]}]})"),
         R"(template 'Box': Gauge: JSON member "level" is not an integer)"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            // ADD_FAILURE records the failure and goes on, so one silent case does not hide the
            // results of the later ones.
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const engine::Error& error) {
            // The expected side is a std::string, so this compares the characters and not two
            // pointers.
            EXPECT_EQ(error.what(), c.error);
        }
    }
}

TEST_F(JsonFieldsTest, AssetDocumentsKeepTheirDefaults) {
    // The sheet has no texture member and its sprite no width. Decoding still gives a texture
    // object, with width 0, so users of a sheet need not expect null there.
    const std::string sheetText = R"({"sprites":[{"name":"a","x":2}]})";
    const auto asset = engine::decodeAsset(
        engine::AssetKind::SpriteSheet,
        std::span(reinterpret_cast<const std::uint8_t*>(sheetText.data()), sheetText.size()));
    // A cast to a reference throws std::bad_cast if the decoder returns another asset type, which
    // fails the test at this point.
    const auto& sheet = dynamic_cast<const engine::SpriteSheet&>(*asset);
    // ASSERT and not EXPECT, because the next check dereferences the pointer. The size check below
    // guards the index in the same way.
    ASSERT_NE(sheet.texture, nullptr);
    EXPECT_EQ(sheet.texture->width, 0);
    ASSERT_EQ(sheet.sprites.size(), 1u);
    EXPECT_EQ(sheet.sprites[0]->name, "a");
    EXPECT_EQ(sheet.sprites[0]->x, 2);
    EXPECT_EQ(sheet.sprites[0]->width, 0);
}

} // namespace
} // namespace enginetest
