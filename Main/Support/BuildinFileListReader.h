// Reads the built-in file list, the record "BuildinFileManifest" ({"type": "BuildinFileManifest",
// "fields": {"BuildinFiles": [names]}}), in one pass straight into a set of names, without a JSON document:
// the list runs to tens of thousands of names and is read inside one frame. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

class BuildinFileListReader final {
public:
    // The names the record lists. A leading byte-order mark is skipped; a record without "BuildinFiles"
    // lists none; other members are skipped. Throws engine::JsonError, saying why, when the text is not
    // valid JSON or not such a record, gives a key twice in one object or nests deeper than maxDepth.
    static std::unordered_set<std::string> Read(std::string_view json);

    // Objects and arrays inside each other, the record's own object counted.
    static constexpr int maxDepth = 256;
};
