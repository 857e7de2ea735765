#include "Main/Support/BuildinFileListReader.h"

#include <algorithm>

#include "platform/respkg/ManifestJson.h"
#include "platform/respkg/PackageManifest.h"

namespace {

struct NotTheList {};

void requireNext(respkg::JsonCursor& cursor, char c) {
    if (cursor.peek() != c) throw NotTheList{};
}

void readNames(respkg::JsonCursor& cursor, std::unordered_set<std::string>& names) {
    requireNext(cursor, '[');
    names.clear(); // a member given twice keeps its last value
    std::string name;
    cursor.forEachElement([&](std::size_t) {
        requireNext(cursor, '"');
        cursor.readString(name);
        names.insert(name);
    });
}

} // namespace

std::optional<std::unordered_set<std::string>> BuildinFileListReader::Read(std::string_view json) {
    respkg::JsonCursor cursor(json);
    std::unordered_set<std::string> names;
    // About one name per comma: the set is sized once instead of growing through rehashes.
    names.reserve(static_cast<std::size_t>(std::count(json.begin(), json.end(), ',')) + 1);
    std::string type;
    std::string member;
    std::string field;
    try {
        requireNext(cursor, '{');
        cursor.forEachMember(member, [&](const std::string& name) {
            if (name == "type") {
                requireNext(cursor, '"');
                cursor.readString(type);
            } else if (name == "fields") {
                requireNext(cursor, '{');
                cursor.forEachMember(field, [&](const std::string& fieldName) {
                    if (fieldName == "BuildinFiles")
                        readNames(cursor, names);
                    else
                        cursor.skipValue();
                });
            } else {
                cursor.skipValue();
            }
        });
        cursor.expectEnd();
    } catch (const NotTheList&) {
        return std::nullopt;
    } catch (const respkg::ManifestError&) {
        return std::nullopt;
    }
    if (type != "BuildinFileManifest") return std::nullopt;
    return names;
}
