// Reads the built-in file list, the record "BuildinFileManifest" ({"type": "BuildinFileManifest",
// "fields": {"BuildinFiles": [names]}}), in one pass straight into a set of names, without a JSON document:
// the list runs to tens of thousands of names and is read inside one frame. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

class BuildinFileListReader final {
public:
    // The names the record lists; none when the text is not valid JSON or not such a record. A record
    // without "BuildinFiles" lists none; other members are skipped.
    static std::optional<std::unordered_set<std::string>> Read(std::string_view json);
};
