// Key-value preferences of the application, kept in "preferences.json" under the data root. Changes live
// in memory until save() writes them (through a temporary file and a rename, so a crash never leaves a
// torn file). A damaged file reads as empty and is logged. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

class Preferences {
public:
    explicit Preferences(std::filesystem::path file) : file_(std::move(file)) {}

    bool hasKey(const std::string& key);
    // The stored text, or `fallback` when the key is not set.
    std::string getString(const std::string& key, const std::string& fallback = "");
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    // Writes the preferences to disk; throws engine::Error when that fails.
    void save();

private:
    void load();

    std::filesystem::path file_;
    bool loaded_ = false;
    std::map<std::string, std::string> values_;
};

} // namespace engine
