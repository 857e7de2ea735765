// A handle to a Java class by fully qualified name, for static calls and static fields. Opening one is
// cheap: the class, and each static method once it has been chosen, are kept for the process (see
// ClassCache), so handles may be opened per call and used on any thread, also from several at once.
// Every failure on the Java side (a missing class, method or field, a name with a NUL in it, or an
// exception thrown by the method) throws JavaError and leaves none pending.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/java/JavaObject.h"
#include "platform/java/JavaValue.h"

namespace java {

class CachedClass;

class JavaClass {
public:
    // e.g. "com.example.Bridge" or "com.example.Outer$Inner".
    explicit JavaClass(std::string_view qualifiedName);

    const std::string& name() const;

    // The static method is chosen by name, by the Java types of the arguments (a none text fits any
    // reference parameter, an object fits the parameter types its class is assignable to) and by the result;
    // the most specific fit wins, and a class's own method hides a superclass's with the same parameters.
    // A call that fits several methods, none of them the most specific, is refused (JavaError).
    void callStatic(std::string_view method, const std::vector<JavaValue>& args) const;
    // None when Java answers null.
    std::optional<std::string> callStaticString(std::string_view method,
                                                const std::vector<JavaValue>& args) const;
    bool callStaticBool(std::string_view method, const std::vector<JavaValue>& args) const;

    // A static field holding an object, of the given declared type; a null object when it holds null.
    JavaObject getStaticObject(std::string_view field, std::string_view typeName = "java.lang.Object") const;
    void setStaticObject(std::string_view field, const JavaObject& value,
                         std::string_view typeName = "java.lang.Object") const;

private:
    CachedClass* class_; // kept for the process
};

} // namespace java
