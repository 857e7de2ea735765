/*
 * Finds Java classes, static methods and static fields through JNI and keeps them for reuse.
 * Classes and methods are sought first in a small per-thread store, then in the shared cache under
 * a lock, and last in Java; fields skip the per-thread step. Java is asked with the lock released,
 * so two threads may look up the same thing at once. Each therefore checks again under the lock
 * before adding, and the later one uses the entry already there.
 */
#include "platform/java/ClassCache.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/java/JavaError.h"
#include "platform/java/JavaNames.h"
#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "platform/java/LocalFrame.h"

namespace java {
namespace {

// A new global reference to a class that lives for the process; the local one is freed.
jclass keep(JNIEnv* env, jclass local) {
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    // Freed before the null check, so the local reference does not leak when the throw follows.
    env->DeleteLocalRef(local);
    if (!global) throw JavaError("java.lang.OutOfMemoryError", "no room for a global reference");
    return global;
}

jclass findClass(JNIEnv* env, const char* path) {
    jclass type = env->FindClass(path);
    // Must come before keep(): JNI does not allow NewGlobalRef while an exception is pending.
    JavaError::throwIfPending(env);
    return keep(env, type);
}

// FindClass cannot name a primitive type, so its class is read from the box's static TYPE field:
// java/lang/Integer gives the class of int, not of Integer.
jclass primitiveType(JNIEnv* env, const char* boxPath) {
    LocalRef<jclass> box(env, env->FindClass(boxPath));
    JavaError::throwIfPending(env);
    jfieldID field = env->GetStaticFieldID(box.get(), "TYPE", "Ljava/lang/Class;");
    JavaError::throwIfPending(env);
    auto type = static_cast<jclass>(env->GetStaticObjectField(box.get(), field));
    JavaError::throwIfPending(env);
    return keep(env, type);
}

// What the method match needs from Java, found once.
struct MatchTypes {
    explicit MatchTypes(JNIEnv* env)
        : string(findClass(env, "java/lang/String")), intType(primitiveType(env, "java/lang/Integer")),
          boolType(primitiveType(env, "java/lang/Boolean")), floatType(primitiveType(env, "java/lang/Float")),
          voidType(primitiveType(env, "java/lang/Void")), bytes(findClass(env, "[B")),
          classType(findClass(env, "java/lang/Class")),
          lookup(findClass(env, "com/quellhaven/player/MethodLookup")),
          findStatic(
              env->GetStaticMethodID(lookup, "findStatic",
                                     "(Ljava/lang/Class;Ljava/lang/String;[Ljava/lang/Class;Ljava/lang/"
                                     "Class;)Ljava/lang/reflect/Method;")) {
        // A failed GetStaticMethodID leaves an exception pending; throwing here keeps a
        // half-filled table from being used.
        JavaError::throwIfPending(env);
    }

    jclass typeOf(const ArgumentType& type) const {
        switch (type.kind) {
        case ArgumentKind::Null:
            // A null argument has no class to offer, so its element in the parameter array is
            // null.
            return nullptr;
        case ArgumentKind::String:
            return string;
        case ArgumentKind::Int:
            return intType;
        case ArgumentKind::Bool:
            return boolType;
        case ArgumentKind::Float:
            return floatType;
        case ArgumentKind::Bytes:
            return bytes;
        case ArgumentKind::Object:
            return type.objectClass;
        }
        return nullptr;
    }

    jclass typeOf(ResultKind result) const {
        switch (result) {
        case ResultKind::Void:
            return voidType;
        case ResultKind::String:
            return string;
        case ResultKind::Bool:
            return boolType;
        }
        return nullptr;
    }

    // Members are initialised in this order, not in that of the constructor's list. The method ID
    // is asked of lookup, so it has to be declared after it.
    const jclass string, intType, boolType, floatType, voidType, bytes, classType, lookup;
    const jmethodID findStatic;
};

const MatchTypes& matchTypes(JNIEnv* env) {
    // Built once, by the first thread that gets here, while others wait. If the constructor
    // throws, nothing is kept and the next call tries again.
    static const MatchTypes types(env);
    return types;
}

// Count and order both matter: (Int, String) does not match (String, Int). Object classes are
// compared through JNI because two different references can name the same class.
bool sameTypes(JNIEnv* env, std::span<const ArgumentType> kept, std::span<const ArgumentType> types) {
    if (kept.size() != types.size()) return false;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].kind != types[i].kind) return false;
        if (kept[i].kind == ArgumentKind::Object &&
            !env->IsSameObject(kept[i].objectClass, types[i].objectClass))
            return false;
    }
    return true;
}

// The types with each object class as a new global reference.
std::vector<ArgumentType> keepTypes(JNIEnv* env, std::span<const ArgumentType> types) {
    // A local reference ends with its native frame, while a kept entry outlives the call, so the
    // copied class references must be replaced by global ones.
    std::vector<ArgumentType> kept(types.begin(), types.end());
    for (ArgumentType& type : kept)
        if (type.kind == ArgumentKind::Object)
            type.objectClass = static_cast<jclass>(env->NewGlobalRef(type.objectClass));
    return kept;
}

// Only for lists made by keepTypes(): DeleteGlobalRef must not be given a local reference.
void releaseTypes(JNIEnv* env, const std::vector<ArgumentType>& kept) {
    for (const ArgumentType& type : kept)
        if (type.objectClass) env->DeleteGlobalRef(type.objectClass);
}

// The classes this thread opened lately, so that opening one again takes no lock. Entries point into the
// shared cache, which never drops a class.
class RecentClasses {
public:
    CachedClass* find(std::string_view name) const {
        for (const auto& [known, found] : entries_)
            if (known == name) return found;
        return nullptr;
    }
    void add(CachedClass& found) {
        // The entry added earliest goes, however recently it was used: with eight classes held,
        // the ninth drops the first. Callers add only after a miss, so a name is not held twice.
        if (entries_.size() == limit) entries_.erase(entries_.begin());
        entries_.emplace_back(found.name(), &found);
    }

private:
    static constexpr std::size_t limit = 8;
    std::vector<std::pair<std::string, CachedClass*>> entries_;
};

thread_local RecentClasses recentClasses;

// The methods this thread chose lately, one per slot by owner and name; a newer choice takes the slot.
// Entries point into the shared cache, which never drops a class or a method.
class RecentMethods {
public:
    const ChosenMethod* find(JNIEnv* env, const CachedClass* owner, std::string_view name,
                             std::span<const ArgumentType> types, ResultKind result) const {
        const Slot& slot = slots_[slotOf(owner, name)];
        // An empty slot has a null owner and fails here, before its null method pointer is
        // followed.
        if (slot.owner != owner) return nullptr;
        const ChosenMethod& method = *slot.method;
        // Different methods can share a slot, so the whole key is compared; the types come last
        // because they may need JNI calls.
        if (method.result != result || method.name != name || !sameTypes(env, method.types, types))
            return nullptr;
        return &method;
    }
    void add(const CachedClass* owner, const ChosenMethod& method) {
        // Overloads of one name share a slot. Calling f(int) and f(String) in turn makes each
        // replace the other, and every such call then takes the locked path.
        slots_[slotOf(owner, method.name)] = {owner, &method};
    }

private:
    struct Slot {
        const CachedClass* owner = nullptr;
        const ChosenMethod* method = nullptr;
    };
    static constexpr std::size_t slotCount = 256;

    // From the owner, the name's length and its first and last eight bytes: cheap, and a clash only costs
    // a locked lookup.
    static std::size_t slotOf(const CachedClass* owner, std::string_view name) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        // For "initialize" (10 bytes) the head is "initiali" and the tail "itialize"; a name
        // shorter than eight bytes is copied whole into both. Longer names that differ only in the
        // middle get the same slot, which the comparison in find() sorts out.
        const std::size_t part = std::min<std::size_t>(name.size(), 8);
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (part > 0) {
            std::memcpy(&head, name.data(), part);
            std::memcpy(&tail, name.data() + name.size() - part, part);
        }
        std::uint64_t hash = reinterpret_cast<std::uintptr_t>(owner) ^ (name.size() * 0x9e3779b97f4a7c15u);
        hash = (hash ^ head) * 0x9e3779b97f4a7c15u;
        hash = (hash ^ tail) * 0x9e3779b97f4a7c15u;
        // Carries in a multiplication move only upwards, so the upper half mixes more of the input
        // than the lowest bits do; with 256 slots, bits 32 to 39 choose the slot.
        return static_cast<std::size_t>((hash >> 32) % slotCount);
    }

    std::array<Slot, slotCount> slots_{};
};

thread_local RecentMethods recentMethods;

} // namespace

jmethodID CachedClass::staticMethod(JNIEnv* env, std::string_view name, const JavaArguments& args,
                                    ResultKind result) {
    const Types types = args.types();
    if (const ChosenMethod* recent = recentMethods.find(env, this, name, types, result)) return recent->id;
    const ChosenMethod& chosen = sharedMethod(env, name, types, result);
    recentMethods.add(this, chosen);
    return chosen.id;
}

const ChosenMethod& CachedClass::sharedMethod(JNIEnv* env, std::string_view name, Types types,
                                              ResultKind result) {
    {
        std::lock_guard lock(membersLock_);
        if (const ChosenMethod* kept = findMethodLocked(env, name, types, result)) return *kept;
    }
    // Runs unlocked so that a slow search in Java does not hold up threads that want other members
    // of this class. If it throws, nothing is kept and a later call searches again.
    const jmethodID id = resolveMethod(env, name, types, result);
    auto chosen = std::make_unique<const ChosenMethod>(
        ChosenMethod{std::string(name), result, keepTypes(env, types), id});
    std::lock_guard lock(membersLock_);
    // The list may have changed while the lock was released. Without this second look, the same
    // choice could be stored twice, each copy with its own global references.
    if (const ChosenMethod* kept = findMethodLocked(env, name, types, result)) {
        releaseTypes(env, chosen->types); // another thread kept the same choice meanwhile
        return *kept;
    }
    auto entry = methods_.find(name);
    if (entry == methods_.end()) entry = methods_.try_emplace(std::string(name)).first;
    entry->second.push_back(std::move(chosen));
    // The reference stays valid as the list grows: the vector moves its owning pointers, not the
    // methods they own. The per-thread slots depend on this.
    return *entry->second.back();
}

jfieldID CachedClass::staticField(JNIEnv* env, std::string_view name, std::string_view typeName) {
    {
        std::lock_guard lock(membersLock_);
        // Null can stand for "not kept" because a failed lookup throws before anything is stored.
        if (jfieldID id = findFieldLocked(name, typeName)) return id;
    }
    const std::string signature = JavaNames::fieldSignature(typeName);
    // JNI reads up to a terminating zero, which a string_view need not have, hence the copy.
    jfieldID id = env->GetStaticFieldID(type_, std::string(name).c_str(), signature.c_str());
    JavaError::throwIfPending(env);
    std::lock_guard lock(membersLock_);
    // A thread that lost the race still returns its own ID, since both name the same field; the
    // check only avoids a duplicate entry.
    if (!findFieldLocked(name, typeName))
        fields_.push_back(Field{std::string(name), std::string(typeName), id});
    return id;
}

const ChosenMethod* CachedClass::findMethodLocked(JNIEnv* env, std::string_view name, Types types,
                                                  ResultKind result) const {
    const auto entry = methods_.find(name);
    if (entry == methods_.end()) return nullptr;
    // Matches the kinds of the call, not the signature of the method found: f(null) and f("x") are
    // kept as two entries even when both lead to the same Java method.
    for (const auto& method : entry->second)
        if (method->result == result && sameTypes(env, method->types, types)) return method.get();
    return nullptr;
}

jfieldID CachedClass::findFieldLocked(std::string_view name, std::string_view typeName) const {
    for (const Field& field : fields_)
        if (field.name == name && field.typeName == typeName) return field.id;
    return nullptr;
}

jmethodID CachedClass::resolveMethod(JNIEnv* env, std::string_view name, Types types,
                                     ResultKind result) const {
    const MatchTypes& match = matchTypes(env);
    // Frees the local references made below on return and on a throw. The method ID is not a
    // reference, so it outlives the frame.
    LocalFrame frame(env, 8);
    jobjectArray parameterTypes =
        env->NewObjectArray(static_cast<jsize>(types.size()), match.classType, nullptr);
    JavaError::throwIfPending(env);
    for (std::size_t i = 0; i < types.size(); ++i)
        env->SetObjectArrayElement(parameterTypes, static_cast<jsize>(i), match.typeOf(types[i]));
    // The overload is chosen on the Java side, from the argument classes and the wanted result
    // class.
    jobject method =
        env->CallStaticObjectMethod(match.lookup, match.findStatic, type_, JavaString::fromUtf8(env, name),
                                    parameterTypes, match.typeOf(result));
    JavaError::throwIfPending(env);
    jmethodID id = env->FromReflectedMethod(method);
    JavaError::throwIfPending(env);
    return id;
}

CachedClass& ClassCache::find(std::string_view qualifiedName) {
    if (CachedClass* recent = recentClasses.find(qualifiedName)) return *recent;
    // Checked only on a miss, as names in the per-thread list have passed it before.
    JavaNames::requireWhole(qualifiedName, "class name");
    CachedClass& found = shared().findOrAdd(qualifiedName);
    recentClasses.add(found);
    return found;
}

ClassCache& ClassCache::shared() {
    static ClassCache cache;
    return cache;
}

CachedClass& ClassCache::findOrAdd(std::string_view qualifiedName) {
    {
        std::lock_guard lock(classesLock_);
        if (const auto found = classes_.find(qualifiedName); found != classes_.end()) return *found->second;
    }
    JNIEnv* env = Jvm::env();
    // A class that cannot be found throws here, before the map is touched, so the failure is not
    // remembered.
    auto found = std::make_unique<CachedClass>(std::string(qualifiedName),
                                               findClass(env, JavaNames::classPath(qualifiedName).c_str()));
    std::lock_guard lock(classesLock_);
    // When the name is already present, try_emplace leaves its argument unmoved, so the spare
    // object still exists and its global reference can be read and freed.
    const auto [entry, added] = classes_.try_emplace(std::string(qualifiedName), std::move(found));
    if (!added) env->DeleteGlobalRef(found->type()); // another thread kept the class first
    return *entry->second;
}

} // namespace java
