// Names of Java classes, methods and fields as JNI takes them. A name is taken whole: one that holds a NUL
// character names nothing and fails, rather than being cut at the NUL into the name of something else.
#pragma once

#include <string>
#include <string_view>

namespace java {

class JavaNames {
public:
    // Throws JavaError (java.lang.IllegalArgumentException) when name holds a NUL; kind says which name it
    // is, e.g. "class name".
    static void requireWhole(std::string_view name, std::string_view kind);
    // "a.B$C" as JNI's "a/B$C"; checked as above.
    static std::string classPath(std::string_view qualifiedName);
    // The JNI signature of a field of the given reference type: "a.B" gives "La/B;"; checked as above.
    static std::string fieldSignature(std::string_view typeName);
};

} // namespace java
