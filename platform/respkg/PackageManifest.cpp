#include "platform/respkg/PackageManifest.h"

#include <array>
#include <functional>
#include <limits>
#include <type_traits>
#include <variant>

#include "platform/respkg/ManifestJson.h"
#include "platform/respkg/PackagePaths.h"

namespace respkg {
namespace {

// One field table per record drives both parse and write. A 64-bit field holds at most the largest signed
// 64-bit value (sizes reach the update flow as signed counts). These tables are the manifest's own, not
// engine::JsonFields, because that one reads a parsed document, and parsing one for 50,000 bundles takes
// about 4.5 times as long as this one-pass read straight into the records.
template <class Record>
using FieldMember = std::variant<std::string Record::*, std::uint64_t Record::*, std::uint32_t Record::*,
                                 bool Record::*, engine::AssetKind Record::*>;

template <class Record>
struct Field {
    std::string_view key;
    FieldMember<Record> member;
};

const std::array<Field<BundleInfo>, 6> bundleFields = {{{"name", &BundleInfo::name},
                                                        {"file", &BundleInfo::fileName},
                                                        {"size", &BundleInfo::fileSize},
                                                        {"crc", &BundleInfo::fileCrc},
                                                        {"contentCrc", &BundleInfo::contentCrc},
                                                        {"encrypted", &BundleInfo::encrypted}}};

const std::array<Field<AssetInfo>, 3> assetFields = {
    {{"location", &AssetInfo::location}, {"kind", &AssetInfo::kind}, {"bundle", &AssetInfo::bundle}}};

// Names a record in errors ("bundle 3 "); the text is made only when there is an error to report.
struct Where {
    const char* kind = nullptr;
    std::size_t at = 0;
    operator std::string() const { return kind ? std::string(kind) + " " + std::to_string(at) + " " : ""; }
};

std::string quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

std::uint64_t readInteger(JsonCursor& cursor, const Where& where, std::string_view key, std::uint64_t max) {
    const char next = cursor.peek();
    if (next != '-' && (next < '0' || next > '9'))
        throw ManifestError("manifest " + std::string(where) + quoted(key) +
                            " is not a non-negative integer");
    const JsonUnsigned number = cursor.readNumber();
    if (!number.integer)
        throw ManifestError("manifest " + std::string(where) + quoted(key) +
                            " is not a non-negative integer");
    if (number.overflow || number.value > max)
        throw ManifestError("manifest " + std::string(where) + quoted(key) + " is out of range");
    return number.value;
}

void readText(JsonCursor& cursor, const Where& where, std::string_view key, std::string& out) {
    if (cursor.peek() != '"')
        throw ManifestError("manifest " + std::string(where) + quoted(key) + " is not a text");
    cursor.readString(out);
}

engine::AssetKind readKind(JsonCursor& cursor, const Where& where, std::string_view key) {
    std::string name;
    readText(cursor, where, key, name);
    const auto kind = engine::kindFromName(name);
    if (!kind)
        throw ManifestError("manifest " + std::string(where) + quoted(key) +
                            " is not an asset kind: " + quoted(name));
    return *kind;
}

template <class Record>
void readField(JsonCursor& cursor, const Where& where, const Field<Record>& field, Record& record) {
    std::visit(
        [&](auto member) {
            using Value = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                readText(cursor, where, field.key, record.*member);
            } else if constexpr (std::is_same_v<Value, engine::AssetKind>) {
                record.*member = readKind(cursor, where, field.key);
            } else if constexpr (std::is_same_v<Value, bool>) {
                const char next = cursor.peek();
                if (next != 't' && next != 'f')
                    throw ManifestError("manifest " + std::string(where) + quoted(field.key) +
                                        " is not a boolean");
                record.*member = cursor.readBool();
            } else {
                constexpr std::uint64_t max = std::is_same_v<Value, std::uint64_t>
                                                  ? std::numeric_limits<std::int64_t>::max()
                                                  : std::numeric_limits<Value>::max();
                record.*member = static_cast<Value>(readInteger(cursor, where, field.key, max));
            }
        },
        field.member);
}

// Keys are a few bytes long: compared in place rather than by a library call.
bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Reads one field's value in the compact form; false when it is not in that form.
template <class Record>
bool tryCompactField(JsonCursor& cursor, const Field<Record>& field, Record& record) {
    return std::visit(
        [&](auto member) {
            using Value = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                return cursor.tryLiteral("\"") && cursor.tryPlainString(record.*member);
            } else if constexpr (std::is_same_v<Value, engine::AssetKind>) {
                std::string name;
                if (!cursor.tryLiteral("\"") || !cursor.tryPlainString(name)) return false;
                const auto kind = engine::kindFromName(name);
                if (kind) record.*member = *kind;
                return kind.has_value();
            } else if constexpr (std::is_same_v<Value, bool>) {
                const bool isTrue = cursor.tryLiteral("true");
                if (!isTrue && !cursor.tryLiteral("false")) return false;
                record.*member = isTrue;
                return true;
            } else {
                constexpr std::uint64_t max = std::is_same_v<Value, std::uint64_t>
                                                  ? std::numeric_limits<std::int64_t>::max()
                                                  : std::numeric_limits<Value>::max();
                std::uint64_t value = 0;
                if (!cursor.tryInteger(max, value)) return false;
                record.*member = static_cast<Value>(value);
                return true;
            }
        },
        field.member);
}

// Reads a record written the way write() writes it (compact, every field once in the table's order, texts
// without escapes) in one pass over the text held; false, having moved nothing, for any other form.
template <class Record, std::size_t N>
bool tryCompactRecord(JsonCursor& cursor, const std::array<Field<Record>, N>& fields, Record& record) {
    const std::size_t mark = cursor.mark();
    for (std::size_t i = 0; i < N; ++i) {
        if (!cursor.tryLiteral(i == 0 ? "{\"" : ",\"") || !cursor.tryLiteral(fields[i].key) ||
            !cursor.tryLiteral("\":") || !tryCompactField(cursor, fields[i], record)) {
            cursor.rewind(mark);
            return false;
        }
    }
    if (cursor.tryLiteral("}")) return true;
    cursor.rewind(mark);
    return false;
}

// Reads one record object into `record`; every field of the table must be present exactly once.
template <class Record, std::size_t N>
void readRecord(JsonCursor& cursor, const std::array<Field<Record>, N>& fields, const Where& where,
                std::string& key, Record& record) {
    if (cursor.peek() != '{') throw ManifestError("manifest " + std::string(where) + "is not an object");
    if (tryCompactRecord(cursor, fields, record)) return;
    std::uint32_t seen = 0;
    std::size_t next = 0; // members usually come in the table's order: the search starts at the next one
    cursor.forEachMember(key, [&](const std::string& name) {
        for (std::size_t n = 0; n < N; ++n) {
            const std::size_t i = (next + n) % N;
            if (!sameKey(fields[i].key, name)) continue;
            next = i + 1;
            if (seen & (1u << i))
                throw ManifestError("manifest " + std::string(where) + "has " + quoted(name) + " twice");
            seen |= 1u << i;
            return readField(cursor, where, fields[i], record);
        }
        cursor.skipValue();
    });
    for (std::size_t i = 0; i < N; ++i)
        if (!(seen & (1u << i)))
            throw ManifestError("manifest " + std::string(where) + "has no " + quoted(fields[i].key));
}

template <class Record, std::size_t N>
void writeRecord(std::string& out, const std::array<Field<Record>, N>& fields, const Record& record) {
    out += '{';
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) out += ',';
        appendJsonString(out, fields[i].key);
        out += ':';
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, std::string>)
                    appendJsonString(out, record.*member);
                else if constexpr (std::is_same_v<Value, engine::AssetKind>)
                    appendJsonString(out, engine::kindName(record.*member));
                else if constexpr (std::is_same_v<Value, bool>)
                    out += record.*member ? "true" : "false";
                else
                    out += std::to_string(record.*member);
            },
            fields[i].member);
    }
    out += '}';
}

void readList(JsonCursor& cursor, std::string_view key, const std::function<void(std::size_t)>& element) {
    if (cursor.peek() != '[') throw ManifestError("manifest " + quoted(key) + " is not a list");
    cursor.forEachElement(element);
}

// The sizes of all bundles together must fit the signed 64-bit byte counts of downloads.
void checkTotalSize(const std::vector<BundleInfo>& bundles) {
    std::uint64_t left = std::numeric_limits<std::int64_t>::max();
    for (const BundleInfo& bundle : bundles) {
        if (bundle.fileSize > left) throw ManifestError("manifest bundle sizes add up beyond range");
        left -= bundle.fileSize;
    }
}

// The manifest's own members, in the order they are written; each must be given once.
struct RootField {
    std::string_view key;
    void (*read)(JsonCursor& cursor, std::string_view key, PackageManifest& manifest);
    void (*write)(std::string& out, const PackageManifest& manifest);
};

void readBundles(JsonCursor& cursor, std::string_view key, PackageManifest& manifest) {
    std::string memberKey;
    readList(cursor, key, [&](std::size_t at) {
        BundleInfo& bundle = manifest.bundles.emplace_back();
        readRecord(cursor, bundleFields, Where{"bundle", at}, memberKey, bundle);
        // The content builder's rule: the name is a path inside the package folders and travels unescaped
        // in the file's address.
        if (const auto problem = remoteFileNameProblem(bundle.fileName))
            throw ManifestError("manifest " + std::string(Where{"bundle", at}) +
                                "\"file\" is not a package file name (" + *problem + "): \"" +
                                bundle.fileName + "\"");
    });
}

void readAssets(JsonCursor& cursor, std::string_view key, PackageManifest& manifest) {
    std::string memberKey;
    AssetInfo asset;
    readList(cursor, key, [&](std::size_t at) {
        readRecord(cursor, assetFields, Where{"asset", at}, memberKey, asset);
        manifest.addAsset(asset);
    });
}

template <class Write>
void writeList(std::string& out, std::size_t count, const Write& write) {
    out += '[';
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        write(out, i);
    }
    out += ']';
}

const std::array<RootField, 5> rootFields = {{
    {"format",
     [](JsonCursor& cursor, std::string_view key, PackageManifest&) {
         if (readInteger(cursor, Where{}, key, 1000) != 1) throw ManifestError("unsupported manifest format");
     },
     [](std::string& out, const PackageManifest&) { out += '1'; }},
    {"package",
     [](JsonCursor& cursor, std::string_view key, PackageManifest& manifest) {
         readText(cursor, Where{}, key, manifest.packageName);
     },
     [](std::string& out, const PackageManifest& manifest) { appendJsonString(out, manifest.packageName); }},
    {"version",
     [](JsonCursor& cursor, std::string_view key, PackageManifest& manifest) {
         readText(cursor, Where{}, key, manifest.version);
     },
     [](std::string& out, const PackageManifest& manifest) { appendJsonString(out, manifest.version); }},
    {"bundles", readBundles,
     [](std::string& out, const PackageManifest& manifest) {
         writeList(out, manifest.bundles.size(), [&](std::string& to, std::size_t i) {
             writeRecord(to, bundleFields, manifest.bundles[i]);
         });
     }},
    {"assets", readAssets,
     [](std::string& out, const PackageManifest& manifest) {
         writeList(out, manifest.assetCount(),
                   [&](std::string& to, std::size_t i) { writeRecord(to, assetFields, manifest.asset(i)); });
     }},
}};

PackageManifest parseFrom(JsonCursor& cursor) {
    PackageManifest manifest;
    if (cursor.peek() != '{') {
        cursor.skipValue();
        cursor.expectEnd();
        throw ManifestError("manifest is not a JSON object");
    }
    std::uint32_t seen = 0;
    std::string key;
    cursor.forEachMember(key, [&](const std::string& name) {
        std::size_t which = 0;
        while (which < rootFields.size() && rootFields[which].key != name)
            ++which;
        if (which == rootFields.size()) return cursor.skipValue();
        if (seen & (1u << which)) throw ManifestError("manifest has " + quoted(name) + " twice");
        seen |= 1u << which;
        rootFields[which].read(cursor, rootFields[which].key, manifest);
    });
    cursor.expectEnd();
    for (std::size_t i = 0; i < rootFields.size(); ++i)
        if (!(seen & (1u << i))) throw ManifestError("manifest has no " + quoted(rootFields[i].key));
    checkTotalSize(manifest.bundles);
    manifest.index();
    return manifest;
}

} // namespace

PackageManifest PackageManifest::parse(const std::string& json) {
    JsonCursor cursor(json);
    return parseFrom(cursor);
}

PackageManifest PackageManifest::parse(std::istream& source, std::size_t chunk) {
    JsonCursor cursor(source, chunk);
    return parseFrom(cursor);
}

std::string PackageManifest::write() const {
    std::string out;
    out.reserve(128 + bundles.size() * 160 + text_.size() + assets_.size() * 48);
    out += '{';
    for (std::size_t i = 0; i < rootFields.size(); ++i) {
        if (i > 0) out += ',';
        appendJsonString(out, rootFields[i].key);
        out += ':';
        rootFields[i].write(out, *this);
    }
    out += '}';
    return out;
}

void PackageManifest::addAsset(const AssetInfo& asset) {
    constexpr std::size_t limit = std::numeric_limits<std::uint32_t>::max() / 2;
    if (text_.size() + asset.location.size() + asset.bundle.size() > limit || assets_.size() >= limit)
        throw ManifestError("manifest is too large");
    AssetRecord record;
    record.offset = static_cast<std::uint32_t>(text_.size());
    record.locationLength = static_cast<std::uint32_t>(asset.location.size());
    record.bundleLength = static_cast<std::uint32_t>(asset.bundle.size());
    record.kind = asset.kind;
    text_ += asset.location;
    text_ += asset.bundle;
    assets_.push_back(record);
}

std::string_view PackageManifest::locationOf(std::uint32_t asset) const {
    const AssetRecord& record = assets_[asset];
    return std::string_view(text_).substr(record.offset, record.locationLength);
}

std::string_view PackageManifest::bundleNameOf(std::uint32_t asset) const {
    const AssetRecord& record = assets_[asset];
    return std::string_view(text_).substr(record.offset + record.locationLength, record.bundleLength);
}

AssetInfo PackageManifest::asset(std::size_t index) const {
    const auto i = static_cast<std::uint32_t>(index);
    return {std::string(locationOf(i)), assets_[i].kind, std::string(bundleNameOf(i))};
}

void PackageManifest::index() {
    if (bundles.size() >= std::numeric_limits<std::uint32_t>::max() / 2)
        throw ManifestError("manifest is too large");
    const auto nameOf = [this](std::uint32_t i) { return std::string_view(bundles[i].name); };
    const auto fileOf = [this](std::uint32_t i) { return std::string_view(bundles[i].fileName); };
    const auto locationAt = [this](std::uint32_t i) { return locationOf(i); };
    bundleIndex_.reset(bundles.size());
    fileIndex_.reset(bundles.size());
    assetIndex_.reset(assets_.size());
    for (std::uint32_t i = 0; i < bundles.size(); ++i) {
        if (!bundleIndex_.insert(i, bundles[i].name, nameOf))
            throw ManifestError("manifest lists the bundle twice: " + bundles[i].name);
        if (!fileIndex_.insert(i, bundles[i].fileName, fileOf))
            throw ManifestError("manifest lists the file twice: " + bundles[i].fileName);
    }
    for (std::uint32_t i = 0; i < assets_.size(); ++i) {
        if (!bundleIndex_.find(bundleNameOf(i), nameOf))
            throw ManifestError("manifest asset " + std::string(locationOf(i)) + " names an unknown bundle " +
                                std::string(bundleNameOf(i)));
        if (!assetIndex_.insert(i, locationOf(i), locationAt))
            throw ManifestError("manifest lists the location twice: " + std::string(locationOf(i)));
    }
}

std::optional<AssetInfo> PackageManifest::findAsset(std::string_view location) const {
    const auto found = assetIndex_.find(location, [this](std::uint32_t i) { return locationOf(i); });
    if (!found) return std::nullopt;
    return asset(*found);
}

const BundleInfo* PackageManifest::findBundle(std::string_view name) const {
    const auto found =
        bundleIndex_.find(name, [this](std::uint32_t i) { return std::string_view(bundles[i].name); });
    return found ? &bundles[*found] : nullptr;
}

const BundleInfo* PackageManifest::findFile(std::string_view fileName) const {
    const auto found =
        fileIndex_.find(fileName, [this](std::uint32_t i) { return std::string_view(bundles[i].fileName); });
    return found ? &bundles[*found] : nullptr;
}

std::string PackageManifest::manifestFileName(const std::string& packageName, const std::string& version) {
    return packageName + "_" + version + ".json";
}

std::string PackageManifest::versionFileName(const std::string& packageName) {
    return packageName + ".version";
}

} // namespace respkg
