// Supplementing the metadata of ahead-of-time code: a metadata asset names one ahead-of-time assembly and
// the symbols of it that game code relies on; supplementing checks that they resolve in the running
// process (the executable exports its symbols). Stateless; callable from any thread.
//
// Metadata blob (UTF-8 text, one item per line, "\n" or "\r\n"):
//   QHMETA 1
//   assembly <name>
//   symbol <linker symbol name>        (any number)
// Blank lines and lines starting with "#" are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace coderuntime {

// How strictly the blob must match the process: consistent demands every named symbol; superset accepts
// a blob naming more than the process holds, as long as the assembly itself is present.
enum class MetadataMode : std::int32_t { Consistent = 0, SuperSet = 1 };

enum class SupplementResult : std::int32_t {
    Ok = 0,
    BadFormat = 1,        // not a metadata blob
    InvalidMode = 2,      // a mode outside the two
    AssemblyNotFound = 3, // none of the named symbols resolves (or none is named)
    SymbolMissing = 4,    // consistent mode: at least one named symbol does not resolve
};

// The member name ("Ok", "BadFormat", ...); "" for a value outside the enumeration.
std::string_view resultName(SupplementResult result);

struct MetadataBlob {
    std::string assembly;
    std::vector<std::string> symbols;

    // None when the bytes are not a well-formed blob.
    static std::optional<MetadataBlob> parse(std::span<const std::uint8_t> bytes);
    std::string write() const;
};

// Checks the blob's symbols against the running process in `mode`.
SupplementResult supplementMetadata(std::span<const std::uint8_t> bytes, MetadataMode mode);

// Whether a linker symbol of that name resolves in the running process.
bool symbolResolves(const std::string& symbol);

} // namespace coderuntime
