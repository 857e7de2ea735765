/*
 * Turns dotted Java names into the slashed forms that JNI lookups take. Both conversions run the
 * NUL check first and then share one helper that swaps the dots; another helper makes the NUL
 * visible in the error text.
 */
#include "platform/java/JavaNames.h"

#include <algorithm>

#include "platform/java/JavaError.h"

namespace java {
namespace {

// The name with each NUL written as \0, for the error message.
std::string shown(std::string_view name) {
    std::string text;
    for (char c : name) {
        if (c == '\0')
            text += "\\0";
        else
            text += c;
    }
    return text;
}

// Only the dots change: "a.b.C$D" becomes "a/b/C$D".
std::string slashed(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '.', '/');
    return path;
}

} // namespace

void JavaNames::requireWhole(std::string_view name, std::string_view kind) {
    if (name.find('\0') == std::string_view::npos) return;
    // Thrown straight from C++: the check needs no JNIEnv, so it also works before a JVM exists.
    throw JavaError("java.lang.IllegalArgumentException",
                    "Java " + std::string(kind) + " with an embedded NUL: " + shown(name));
}

std::string JavaNames::classPath(std::string_view qualifiedName) {
    requireWhole(qualifiedName, "class name");
    return slashed(qualifiedName);
}

std::string JavaNames::fieldSignature(std::string_view typeName) {
    requireWhole(typeName, "type name");
    std::string signature(1, 'L');
    signature.append(slashed(typeName));
    signature.push_back(';');
    return signature;
}

} // namespace java
