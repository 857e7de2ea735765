// The base of a Java interface proxy: a java.lang.reflect.Proxy for a named Java interface whose methods
// run registered native methods by name, on the Java caller's thread. Register methods in the derived
// constructor only. An error a method throws reaches the Java caller as a java.lang.RuntimeException; a
// method with no registration throws java.lang.UnsupportedOperationException there. Non-void interface
// methods answer their type's default value.
#pragma once

#include <jni.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/java/JavaObject.h"
#include "platform/java/JavaValue.h"

namespace java {

class InterfaceProxy {
public:
    // Java's arguments: String (a null reference of any type as none), Integer, Boolean, Float, byte[],
    // and any other object as a JavaObject.
    using Method = std::function<void(const std::vector<JavaValue>& args)>;

    explicit InterfaceProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~InterfaceProxy() = default;

    const std::string& interfaceName() const { return interfaceName_; }

    // Runs the method registered under name; throws engine::Error when there is none.
    void invoke(std::string_view name, const std::vector<JavaValue>& args) const;

    // A new Java proxy object for proxy's interface; the proxy stays alive while Java holds that object.
    // Throws JavaError when the interface cannot be found.
    static JavaObject toJava(std::shared_ptr<InterfaceProxy> proxy);

    static void registerNatives(JNIEnv* env);

protected:
    void registerMethod(std::string name, Method method);

private:
    std::string interfaceName_;
    std::vector<std::pair<std::string, Method>> methods_;
};

} // namespace java
