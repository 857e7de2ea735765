/*
 * Reads and writes the simulated build manifest through field tables, so that one description
 * serves both directions. parse() runs the text through simulatedBuildFields(), whose codecs turn
 * the root string into a path and the asset list into a map keyed by location; write() takes the
 * same way back. JSON and engine errors raised on the way leave parse() as ManifestError.
 */
#include "platform/respkg/SimulatedBuild.h"

#include <vector>

#include "platform/engine/JsonRecord.h"
#include "platform/respkg/PackageManifest.h"
#include "platform/respkg/PackagePaths.h"

namespace respkg {
namespace {

using engine::FieldContext;
using engine::Json;

struct PathCodec {
    static void read(const Json& json, std::filesystem::path& value, const FieldContext& context) {
        std::string text;
        engine::FieldCodec<std::string>::read(json, text, context);
        value = text;
    }
    static Json write(const std::filesystem::path& value, const FieldContext&) {
        return Json(value.string());
    }
};

// One entry of the "assets" list.
struct LocatedAsset {
    std::string location;
    std::string kind;
    std::string file;
};

const engine::JsonFields<LocatedAsset>& locatedAssetFields() {
    static const engine::JsonFields<LocatedAsset> fields{
        engine::requiredJsonField("location", &LocatedAsset::location),
        engine::requiredJsonField("kind", &LocatedAsset::kind),
        engine::requiredJsonField("file", &LocatedAsset::file)};
    return fields;
}

// The assets by location as the "assets" list; each file name is checked as it is read.
struct AssetListCodec {
    using Map = std::map<std::string, SimulatedAsset>;
    engine::ListCodec<LocatedAsset, engine::TableCodec<LocatedAsset>> list{
        engine::tableCodec(locatedAssetFields())};

    void read(const Json& json, Map& assets, const FieldContext& context) const {
        std::vector<LocatedAsset> entries;
        list.read(json, entries, context);
        // An entry reaches the map after its kind and file name have passed. A location listed
        // twice keeps the later entry: "A" with file "x.txt" and then "A" with "y.txt" leaves
        // "y.txt".
        for (LocatedAsset& entry : entries) {
            const auto kind = engine::kindFromName(entry.kind);
            if (!kind) throw ManifestError("simulated build asset kind is unknown: \"" + entry.kind + "\"");
            checkPackageFileName(entry.file);
            assets[entry.location] = {*kind, std::move(entry.file)};
        }
    }
    Json write(const Map& assets, const FieldContext& context) const {
        std::vector<LocatedAsset> entries;
        // The map iterates by location, so the written list is sorted whatever order it was read
        // in.
        for (const auto& [location, asset] : assets)
            entries.push_back({location, std::string(engine::kindName(asset.kind)), asset.file});
        return list.write(entries, context);
    }
};

const engine::JsonFields<SimulatedBuild>& simulatedBuildFields() {
    static const engine::JsonFields<SimulatedBuild> fields{
        engine::constantJsonField<SimulatedBuild>("format", 1),
        engine::requiredJsonField("package", &SimulatedBuild::packageName),
        engine::requiredJsonField("version", &SimulatedBuild::version),
        engine::requiredJsonField("root", &SimulatedBuild::root, PathCodec{}),
        engine::requiredJsonField("assets", &SimulatedBuild::assets, AssetListCodec{})};
    return fields;
}

} // namespace

SimulatedBuild SimulatedBuild::parse(const std::string& json) {
    // Handlers are tried in order: a JSON fault gets the "malformed" prefix, while another
    // engine::Error passes its own text on unchanged.
    try {
        return simulatedBuildFields().read(engine::JsonReader::parse(json));
    } catch (const engine::JsonError& error) {
        throw ManifestError(std::string("simulated build manifest is malformed: ") + error.what());
    } catch (const engine::Error& error) {
        throw ManifestError(error.what());
    }
}

std::string SimulatedBuild::write() const {
    return simulatedBuildFields().write(*this).dump(1);
}

// Both names become one folder level each, so they are checked before the join: the path operator
// / would drop simulationRoot if its right-hand side were absolute. Pipeline "P" and package "Q"
// give <simulationRoot>/P/Q/SimulateManifest.json.
std::filesystem::path SimulatedBuild::manifestPath(const std::filesystem::path& simulationRoot,
                                                   const std::string& buildPipeline,
                                                   const std::string& packageName) {
    checkNameSegment(buildPipeline, "build pipeline name");
    checkNameSegment(packageName, "package name");
    return simulationRoot / buildPipeline / packageName / "SimulateManifest.json";
}

} // namespace respkg
