#include "platform/respkg/PackagePaths.h"

#include "platform/engine/Error.h"

namespace respkg {
namespace {

bool hasBadCharacter(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\' || c == ':') return true;
    }
    return false;
}

} // namespace

void checkPackageFileName(const std::string& fileName) {
    const auto reject = [&](const char* why) {
        throw engine::Error("manifest names a file outside the package folders (" + std::string(why) +
                            "): \"" + fileName + "\"");
    };
    if (fileName.empty()) reject("empty name");
    if (fileName.front() == '/') reject("absolute path");
    if (hasBadCharacter(fileName)) reject("bad character");
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = fileName.find('/', start);
        const std::string segment =
            fileName.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (segment.empty()) reject("empty segment");
        if (segment == "." || segment == "..") reject("dot segment");
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void checkNameSegment(const std::string& name, const std::string& what) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        hasBadCharacter(name))
        throw engine::Error("invalid " + what + ": \"" + name + "\"");
}

std::string packageVersionFromText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    const std::string version = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    checkNameSegment(version, "package version");
    return version;
}

} // namespace respkg
