/*
 * Creates the process's JVM on first demand and gives each thread its JNIEnv. env() returns the
 * thread's cached pointer if there is one; otherwise it creates the JVM if needed, attaches the
 * thread and registers the native methods once. The runtime record holds the settings, which must
 * be in place before that first call, and the machine pointer, which tells configure() and
 * envIfRunning() whether a JVM exists.
 */
#include "platform/java/Jvm.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/engine/Error.h"
#include "platform/java/GamePlayer.h"
#include "platform/java/InterfaceProxy.h"

namespace java {
namespace {

struct Runtime {
    JvmSettings settings;
    JavaVM* vm = nullptr;
};

Runtime& runtime() {
    static Runtime instance;
    return instance;
}

// The environment of a thread whose attachment this layer controls: the thread that created the JVM (never
// detached) and the threads it attached (detached at their end); null on others, which ask the JVM each time.
thread_local JNIEnv* steadyEnv = nullptr;
// Set by createVm() for the creating thread and by attachedEnv() for a thread it attaches. env()
// caches only when it is true, since another owner could detach the thread and leave the cached
// pointer dangling.
thread_local bool attachmentIsOurs = false;

using CreateJavaVm = jint (*)(JavaVM**, void**, void*);

// The creation function of the JVM library; the library stays loaded for the process.
CreateJavaVm openJvmLibrary(const std::string& configured) {
    const std::string library = configured.empty() ? QH_JVM_LIBRARY : configured;
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) throw engine::Error("Cannot load the JVM library " + library + ": " + ::dlerror());
    void* create = ::dlsym(handle, "JNI_CreateJavaVM");
    if (!create) throw engine::Error("The JVM library " + library + " has no JNI_CreateJavaVM");
    return reinterpret_cast<CreateJavaVm>(create);
}

JavaVM* createVm() {
    const JvmSettings& settings = runtime().settings;
    const CreateJavaVm create = openJvmLibrary(settings.library);
    std::string classPath = "-Djava.class.path=";
    for (std::size_t i = 0; i < settings.classPath.size(); ++i)
        classPath += (i ? ":" : "") + settings.classPath[i];
    // The JVM options point into these strings, so the list must be complete before the first
    // pointer is taken and must live until the create call returns.
    std::vector<std::string> texts{classPath, "-Xrs"};
    texts.insert(texts.end(), settings.options.begin(), settings.options.end());
    std::vector<JavaVMOption> options;
    for (std::string& text : texts)
        options.push_back(JavaVMOption{text.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint status = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK)
        throw engine::Error("Cannot create the JVM (JNI status " + std::to_string(status) + ")");
    runtime().vm = vm;
    attachmentIsOurs = true;
    return vm;
}

JavaVM* vm() {
    // The static local lets one thread create the JVM while others wait; if createVm() throws, the
    // next call tries again.
    static JavaVM* const instance = createVm();
    return instance;
}

// Detaches the thread at its end when this layer attached it.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        // The environment is invalid after the detach, so the cached pointer goes first.
        steadyEnv = nullptr;
        attachmentIsOurs = false;
        if (vm) vm->DetachCurrentThread();
    }
};

void registerNatives(JNIEnv* env) {
    static std::once_flag registered;
    std::call_once(registered, [env] {
        GamePlayer::registerNatives(env);
        InterfaceProxy::registerNatives(env);
    });
}

JNIEnv* attachedEnv(JavaVM* machine) {
    JNIEnv* env = nullptr;
    const jint status = machine->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED)
        throw engine::Error("JNI GetEnv failed (status " + std::to_string(status) + ")");
    if (machine->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        throw engine::Error("Cannot attach the thread to the JVM");
    // Constructed only on a thread attached just above, so its destructor never detaches a thread
    // that was already attached by others; those return earlier.
    thread_local AttachedThread attached;
    attached.vm = machine;
    attachmentIsOurs = true;
    return env;
}

} // namespace

void Jvm::configure(JvmSettings settings) {
    if (runtime().vm) throw engine::Error("The JVM already runs; its settings can no longer change");
    runtime().settings = std::move(settings);
}

JNIEnv* Jvm::env() {
    if (steadyEnv) return steadyEnv;
    JNIEnv* env = attachedEnv(vm());
    registerNatives(env);
    // Caching comes after registration: if that throws, the next call does not return early and
    // tries it again.
    if (attachmentIsOurs) steadyEnv = env;
    return env;
}

JNIEnv* Jvm::envIfRunning() noexcept {
    if (steadyEnv) return steadyEnv;
    // Reads the stored pointer instead of calling vm(), which would create a JVM just to release a
    // reference.
    JavaVM* machine = runtime().vm;
    if (!machine) return nullptr;
    try {
        return attachedEnv(machine);
    } catch (...) {
        return nullptr;
    }
}

} // namespace java
