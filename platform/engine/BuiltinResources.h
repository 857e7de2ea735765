// The application's built-in resources, loaded by name from a folder: a resource "X" is the file
// "X.<kind>.json" (kind as in AssetCodec: template, record, scene, texture, spritesheet, text) or the raw
// file "X.bytes" (a text resource). Loaded resources are cached by name. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Asset.h"

namespace engine {

class BuiltinResources {
public:
    explicit BuiltinResources(std::filesystem::path root) : root_(std::move(root)) {}

    // The resource of that name, or none when the folder holds none. A file that cannot be decoded
    // throws engine::Error naming it.
    std::shared_ptr<Asset> load(const std::string& name);
    template <class T>
    std::shared_ptr<T> load(const std::string& name) {
        return std::dynamic_pointer_cast<T>(load(name));
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<Asset>> cache_;
};

} // namespace engine
