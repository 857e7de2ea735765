// Fuzzes the version text check with a version file's bytes: it answers a trimmed name segment or throws
// engine::Error, and what it answers passes the check again unchanged.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/engine/Error.h"
#include "platform/respkg/PackagePaths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string version;
    try {
        version = respkg::packageVersionFromText(text);
    } catch (const engine::Error&) {
        return 0;
    }
    fuzz::check(!version.empty(), "empty version accepted");
    fuzz::check(version.find('/') == std::string::npos && version.find('\\') == std::string::npos,
                "separator in version");
    fuzz::check(version != "." && version != "..", "dot version accepted");
    fuzz::check(text.find(version) != std::string::npos, "version is not part of its text");
    try {
        fuzz::check(respkg::packageVersionFromText(version) == version, "version changes when checked again");
        respkg::checkNameSegment(version, "version");
    } catch (const engine::Error&) {
        fuzz::check(false, "accepted version fails its own check");
    }
    return 0;
}
