// The process's one embedded JVM, created on first use from the settings given before that. Any thread may
// call in: a thread that the JVM did not start is attached on its first call and detached when it ends
// (by this layer only: nothing else may detach it).
// The JVM runs with -Xrs (it leaves the process's signal handling alone) and is never destroyed. Its library
// is opened at run time, so a process without one still runs until it asks for the JVM.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace java {

struct JvmSettings {
    // Entries of the class path, in order; the jar with the engine's player classes must be among them.
    std::vector<std::string> classPath;
    // Further JVM options, e.g. "-Xmx64m".
    std::vector<std::string> options;
    // The JVM's shared library (libjvm.so), opened when the JVM is created; empty: the one the build found.
    std::string library = {};
};

class Jvm {
public:
    // Settings for the JVM yet to be created; throws engine::Error once it runs.
    static void configure(JvmSettings settings);
    // The calling thread's JNI environment; creates the JVM and attaches the thread as needed.
    // Throws JavaError or engine::Error when the JVM cannot be created or the thread not attached.
    static JNIEnv* env();
    // As env(), but null instead of an error; for releasing references in destructors.
    static JNIEnv* envIfRunning() noexcept;
};

} // namespace java
