#include "platform/respkg/PackagePaths.h"

#include <string_view>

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

Failure packageFileNameProblem(const std::string& fileName) {
    if (fileName.empty()) return "empty name";
    if (fileName.front() == '/') return "absolute path";
    if (hasBadCharacter(fileName)) return "bad character";
    const std::string_view name = fileName;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string_view segment =
            name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (segment.empty()) return "empty segment";
        if (segment == "." || segment == "..") return "dot segment";
        if (end == std::string_view::npos) return std::nullopt;
        start = end + 1;
    }
}

Failure remoteFileNameProblem(const std::string& fileName) {
    if (auto problem = packageFileNameProblem(fileName)) return problem;
    for (const char c : fileName)
        if (c == ' ' || c == '#' || c == '?' || c == '%') return "character that a file address cannot carry";
    return std::nullopt;
}

void checkPackageFileName(const std::string& fileName) {
    if (const auto problem = packageFileNameProblem(fileName))
        throw engine::Error("manifest names a file outside the package folders (" + *problem + "): \"" +
                            fileName + "\"");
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
