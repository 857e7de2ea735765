// Fuzzes the built-in file list reader with the bytes of a list file: it answers names or throws
// engine::JsonError, the same text behind one byte-order mark reads the same, and the names it answers,
// written as the content builder writes the list, read back to the same names.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "Main/Support/BuildinFileListReader.h"
#include "fuzz/FuzzCheck.h"
#include "platform/engine/AssetCodec.h"
#include "platform/engine/JsonReader.h"

namespace {

using Names = std::unordered_set<std::string>;

bool read(const std::string& text, Names& names) {
    try {
        names = BuildinFileListReader::Read(text);
        return true;
    } catch (const engine::JsonError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Names names;
    const bool accepted = read(text, names);
    if (!text.starts_with("\xef\xbb\xbf")) { // one mark is skipped, not two
        Names behindMark;
        const bool acceptedBehindMark = read("\xef\xbb\xbf" + text, behindMark);
        fuzz::check(accepted == acceptedBehindMark, "a byte-order mark changes whether the list is read");
        fuzz::check(names == behindMark, "a byte-order mark changes the names");
    }
    if (!accepted) return 0;
    engine::Json list = engine::Json::array();
    for (const auto& name : names)
        list.push_back(name);
    Names again;
    fuzz::check(
        read(engine::recordAssetDocument("BuildinFileManifest", {{"BuildinFiles", list}}).dump(), again),
        "the list written back is refused");
    fuzz::check(again == names, "the list written back reads other names");
    return 0;
}
