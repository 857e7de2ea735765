// The content builder: turns a content folder into the bundles, manifest and version file of one package
// version, and optionally the built-in files, the built-in file list and the simulated build.
//
// Content folder conventions: a file's path relative to the content folder is its location, except that
// a file "<path>.<kind>.json" (kind: text, record, template, scene, texture, spritesheet) has the location
// <path> and that kind; every other file is a text asset stored as its bytes. Hidden files are skipped.
// The assets of one folder form one bundle, named after the folder ("Assets/UI" -> "assets_ui"), stored as
// "<bundle>_<crc32 hex>.bundle". Every file name written passes the package system's file-name check; a
// folder (or, for the simulated build, a file) whose name fails it is an error naming it. Building two
// versions into one output folder keeps both manifests and every bundle; the version file names the last
// one built.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/respkg/PackageManifest.h"

namespace contentbuilder {

struct BuildOptions {
    std::filesystem::path contentRoot;
    std::string packageName = "DefaultPackage";
    std::string version;
    std::filesystem::path outputDir; // the package's folder on the resource server
    // Bundles whose folder starts with one of these prefixes, in whole path segments, are scrambled (""
    // matches all; "Assets/Codes" matches "Assets/Codes/Sub" but not "Assets/CodesOld").
    std::vector<std::string> encryptPrefixes;
    std::uint8_t key = 0;
    // When set with builtinPrefixes: <streamingAssetsRoot>/BuiltinPackages/<package>/ gets the version,
    // the manifest and the bundles whose folder starts with one of builtinPrefixes (in whole segments, as
    // above).
    std::filesystem::path streamingAssetsRoot;
    std::vector<std::string> builtinPrefixes;
    // When set: "BuildinFileManifest.record.json" listing the built-in bundle files is written here.
    std::filesystem::path builtinResourcesRoot;
    // When set: the simulated build for `buildPipeline` under <streamingAssetsRoot>/SimulatedBuilds.
    std::string buildPipeline;
};

// Builds; throws engine::Error on bad content or unwritable output. Answers the written manifest.
respkg::PackageManifest build(const BuildOptions& options);

} // namespace contentbuilder
