// The Java classes that static calls name, each with the static methods chosen for it (once per name,
// argument types and result; a failed lookup is not kept) and its static field ids, kept for the process.
// Classes, also those of object arguments, are global references never released, so no kept id goes stale
// and every id works on every thread. Any thread: lookups lock briefly, never while Java runs, and each
// thread remembers its recent classes and methods, so that a repeated call takes no lock.
#pragma once

#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/java/JavaArguments.h"

namespace java {

enum class ResultKind { Void, String, Bool };

// A static method chosen once, with the call it was chosen for: name, argument types (object classes as
// global references) and result.
struct ChosenMethod {
    std::string name;
    ResultKind result;
    std::vector<ArgumentType> types;
    jmethodID id;
};

class CachedClass {
public:
    CachedClass(std::string name, jclass type) : name_(std::move(name)), type_(type) {}
    CachedClass(const CachedClass&) = delete;
    CachedClass& operator=(const CachedClass&) = delete;

    // The qualified name it was found by.
    const std::string& name() const { return name_; }
    // A global reference, valid for the life of the process.
    jclass type() const { return type_; }

    // The static method of this class (or a superclass) that a call of name with these arguments and this
    // result runs: the most specific whose parameters accept the arguments' types (a null reference fits
    // any reference parameter); a class's own method hides a superclass's with the same parameters.
    // Throws JavaError (java.lang.NoSuchMethodException) when none fits or no fit is the most specific.
    jmethodID staticMethod(JNIEnv* env, std::string_view name, const JavaArguments& args, ResultKind result);
    // The static field name of the reference type typeName ("a.B"). Throws JavaError
    // (java.lang.NoSuchFieldError) when there is none.
    jfieldID staticField(JNIEnv* env, std::string_view name, std::string_view typeName);

private:
    using Types = std::span<const ArgumentType>;

    struct Field {
        std::string name;
        std::string typeName;
        jfieldID id;
    };

    const ChosenMethod& sharedMethod(JNIEnv* env, std::string_view name, Types types, ResultKind result);
    const ChosenMethod* findMethodLocked(JNIEnv* env, std::string_view name, Types types,
                                         ResultKind result) const;
    jmethodID resolveMethod(JNIEnv* env, std::string_view name, Types types, ResultKind result) const;
    jfieldID findFieldLocked(std::string_view name, std::string_view typeName) const;

    const std::string name_;
    const jclass type_;
    std::mutex membersLock_;
    std::map<std::string, std::vector<std::unique_ptr<const ChosenMethod>>, std::less<>> methods_;
    std::vector<Field> fields_;
};

class ClassCache {
public:
    // The class with this qualified name ("a.B", "a.B$C"), found on first use through the class loader of
    // that caller (here always the system class loader: every class comes from the class path). Throws
    // JavaError when there is none (java.lang.NoClassDefFoundError) or the name holds a NUL.
    static CachedClass& find(std::string_view qualifiedName);

private:
    static ClassCache& shared();
    CachedClass& findOrAdd(std::string_view qualifiedName);

    std::mutex classesLock_;
    std::map<std::string, std::unique_ptr<CachedClass>, std::less<>> classes_;
};

} // namespace java
