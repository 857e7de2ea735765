// Rules for names that become paths inside a package's folders (bundle file names, package names,
// versions). Everything that comes from a server or a file goes through these checks before use.
#pragma once

#include <string>

#include "platform/respkg/Failure.h"

namespace respkg {

// Throws engine::Error naming `fileName` unless it is a relative path of non-empty segments without
// ".", "..", backslashes, colons or control characters.
void checkPackageFileName(const std::string& fileName);
// Why checkPackageFileName rejects `fileName` ("bad character", "dot segment", ...); none when it passes.
Failure packageFileNameProblem(const std::string& fileName);
// The same for a file fetched from the resource server: its name travels unescaped in the file's address,
// so a space, "#", "?" or "%" is a problem too.
Failure remoteFileNameProblem(const std::string& fileName);

// Throws engine::Error naming `what` unless `name` is one non-empty path segment (no "/", "\\", "..",
// control characters) usable as a file name.
void checkNameSegment(const std::string& name, const std::string& what);

// The package version held in a version file's text: trimmed of ASCII white space and checked as one
// name segment (throws engine::Error otherwise).
std::string packageVersionFromText(const std::string& text);

} // namespace respkg
