/*
 * Walks the JSON once with a cursor, picks out the type and the names and reads over everything
 * else. Members may come in any order, so names are collected before the type is known and the
 * type is checked at the end; a refusal discards what was collected. The local forEachMember adds
 * the depth and duplicate-key checks to the cursor's own walk, and skipValue uses it too. Errors
 * of the cursor are turned into engine::JsonError.
 */
#include "Main/Support/BuildinFileListReader.h"

#include <algorithm>
#include <optional>

#include "platform/engine/JsonReader.h"
#include "platform/engine/Utf8.h"
#include "platform/respkg/ManifestJson.h"
#include "platform/respkg/PackageManifest.h"

namespace {

using respkg::JsonCursor;

constexpr std::string_view recordType = "BuildinFileManifest";

[[noreturn]] void refuse(const std::string& why) {
    throw engine::JsonError("The built-in file list \"" + std::string(recordType) + "\" is refused: " + why);
}

[[noreturn]] void refuseAt(const JsonCursor& cursor, const std::string& why) {
    refuse(why + " at byte " + std::to_string(cursor.position()));
}

// Only peeks, so the read that follows still starts at this character.
void requireNext(JsonCursor& cursor, char c, const char* what) {
    if (cursor.peek() != c) refuseAt(cursor, std::string(what));
}

// Called for containers, not for plain values. Depth 256 passes and 257 is refused, which also
// bounds the recursion of skipValue.
void enter(const JsonCursor& cursor, int depth) {
    if (depth > BuildinFileListReader::maxDepth)
        refuseAt(cursor, "values nested deeper than " + std::to_string(BuildinFileListReader::maxDepth));
}

// Calls member(key) for each member of the object at `depth`; a key given twice is refused.
template <class Member>
void forEachMember(JsonCursor& cursor, int depth, Member member) {
    enter(cursor, depth);
    std::string key;
    // One set per object: the same key may appear again in a different object, nested or not.
    std::unordered_set<std::string> seen;
    cursor.forEachMember(key, [&](const std::string& name) {
        if (!seen.insert(name).second) refuseAt(cursor, "the key \"" + name + "\" is given twice");
        member(name);
    });
}

// Reads over the value at `depth` with the same rules as the record itself.
void skipValue(JsonCursor& cursor, int depth) {
    switch (cursor.peek()) {
    case '{':
        // The children are one level deeper. For [[1]] read at depth 3 the outer list is checked
        // as 3 and the inner as 4; the number is not checked.
        forEachMember(cursor, depth, [&](const std::string&) { skipValue(cursor, depth + 1); });
        return;
    case '[':
        enter(cursor, depth);
        cursor.forEachElement([&](std::size_t) { skipValue(cursor, depth + 1); });
        return;
    default:
        cursor.skipValue(); // not a container
    }
}

void readNames(JsonCursor& cursor, std::unordered_set<std::string>& names) {
    requireNext(cursor, '[', "\"BuildinFiles\" is not a list");
    std::string name;
    cursor.forEachElement([&](std::size_t) {
        requireNext(cursor, '"', "\"BuildinFiles\" holds a value that is not a name");
        cursor.readString(name);
        // The set keeps a repeated name once; unlike a repeated key, it is not an error.
        names.insert(name);
    });
}

} // namespace

std::unordered_set<std::string> BuildinFileListReader::Read(std::string_view json) {
    // Done before the cursor is made, so the cursor starts at the JSON text itself.
    json = engine::withoutByteOrderMark(json);
    JsonCursor cursor(json, "the list");
    std::unordered_set<std::string> names;
    // About one name per comma: the set is sized once instead of growing through rehashes.
    names.reserve(static_cast<std::size_t>(std::count(json.begin(), json.end(), ',')) + 1);
    // Optional, so that a missing "type" and an empty one lead to different messages.
    std::optional<std::string> type;
    try {
        requireNext(cursor, '{', "the text is not a JSON object");
        forEachMember(cursor, 1, [&](const std::string& name) {
            if (name == "type") {
                requireNext(cursor, '"', "\"type\" is not a text");
                cursor.readString(type.emplace());
            } else if (name == "fields") {
                requireNext(cursor, '{', "\"fields\" is not an object");
                // Depth 1 is the record and 2 is "fields", so the values inside "fields" are
                // skipped from depth 3 and other members of the record from depth 2.
                forEachMember(cursor, 2, [&](const std::string& fieldName) {
                    if (fieldName == "BuildinFiles")
                        readNames(cursor, names);
                    else
                        skipValue(cursor, 3);
                });
            } else {
                skipValue(cursor, 2);
            }
        });
        cursor.expectEnd();
    } catch (const respkg::ManifestError& error) {
        refuse(error.what());
    }
    // Tested first, because the comparison below reads the optional's value.
    if (!type) refuse("it has no \"type\"");
    if (*type != recordType) refuse("its type is \"" + *type + "\"");
    return names;
}
