/*
 * Holds text preferences in a map filled from the file on first use. Each public operation calls
 * load first, and load reads at most once, so a later call cannot overwrite changes made in
 * memory. save writes the whole map as one JSON object in place of the old content.
 */
#include "platform/engine/Preferences.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Error.h"
#include "platform/engine/Log.h"

namespace engine {

void Preferences::load() {
    if (loaded_) return;
    // Set before reading, so a missing or damaged file is not tried again at every call.
    loaded_ = true;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last argument turns exceptions off: bad text gives a discarded value instead of a throw.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log::error("preferences file " + file_.string() + " is damaged; starting with no preferences");
        return;
    }
    for (auto& [key, value] : doc.items())
        if (value.is_string()) values_[key] = value.get<std::string>();
}

bool Preferences::hasKey(const std::string& key) {
    load();
    return values_.count(key) != 0;
}

std::string Preferences::getString(const std::string& key, const std::string& fallback) {
    load();
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Preferences::setString(const std::string& key, const std::string& value) {
    load();
    values_[key] = value;
}

void Preferences::deleteKey(const std::string& key) {
    load();
    values_.erase(key);
}

void Preferences::save() {
    load();
    if (file_.empty()) throw Error("preferences have no file (the data root is not set)");
    // Starts as an object so that an empty map is written as {} and not as null, which load would
    // report as damaged.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_)
        doc[key] = value;
    writeFileAtomically(file_, doc.dump());
}

} // namespace engine
