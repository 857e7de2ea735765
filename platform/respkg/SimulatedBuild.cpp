#include "platform/respkg/SimulatedBuild.h"

#include <nlohmann/json.hpp>

#include "platform/respkg/PackageManifest.h"
#include "platform/respkg/PackagePaths.h"

namespace respkg {

SimulatedBuild SimulatedBuild::parse(const std::string& json) {
    try {
        const auto root = nlohmann::ordered_json::parse(json);
        SimulatedBuild build;
        build.packageName = root.at("package").get<std::string>();
        build.version = root.at("version").get<std::string>();
        build.root = root.at("root").get<std::string>();
        for (const auto& asset : root.at("assets")) {
            const auto kindName = asset.at("kind").get<std::string>();
            const auto kind = engine::kindFromName(kindName);
            if (!kind) throw ManifestError("simulated build asset kind is unknown: \"" + kindName + "\"");
            SimulatedAsset entry{*kind, asset.at("file").get<std::string>()};
            checkPackageFileName(entry.file);
            build.assets[asset.at("location").get<std::string>()] = entry;
        }
        return build;
    } catch (const nlohmann::json::exception& error) {
        throw ManifestError(std::string("simulated build manifest is malformed: ") + error.what());
    } catch (const engine::Error& error) {
        throw ManifestError(error.what());
    }
}

std::string SimulatedBuild::write() const {
    nlohmann::ordered_json out = {
        {"format", 1}, {"package", packageName}, {"version", version}, {"root", root.string()}};
    auto list = nlohmann::ordered_json::array();
    for (const auto& [location, asset] : assets)
        list.push_back(
            {{"location", location}, {"kind", engine::kindName(asset.kind)}, {"file", asset.file}});
    out["assets"] = std::move(list);
    return out.dump(1);
}

std::filesystem::path SimulatedBuild::manifestPath(const std::filesystem::path& simulationRoot,
                                                   const std::string& buildPipeline,
                                                   const std::string& packageName) {
    checkNameSegment(buildPipeline, "build pipeline name");
    checkNameSegment(packageName, "package name");
    return simulationRoot / buildPipeline / packageName / "SimulateManifest.json";
}

} // namespace respkg
