/*
 * Connects the game's consent handlers, kept in slots on one component, with static methods of a
 * Java class. The two requests that expect an answer fill their slots first and then hand Java the
 * activity and a new listener. The listener's methods keep no link to the request: they queue one
 * of the Run functions, which finds the component again through instance() and calls whatever its
 * slot holds. The remaining calls return their result directly through callCaught.
 */
#include "QuorinSDK/QuorinSDKGoogleUMP.h"

#include <memory>
#include <type_traits>

#include "platform/engine/Destroy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadDispatcher.h"
#include "platform/engine/SceneObject.h"
#include "platform/java/GamePlayer.h"
#include "platform/java/JavaClass.h"

namespace QuorinSDKNS {
namespace {

using Args = std::vector<java::JavaValue>;
using Text = std::optional<std::string>;

// The "$" is Java's binary name for a nested type; a dot in its place would not name the interface
// when it is looked up at run time.
constexpr std::string_view initListenerInterface =
    "com.quorinsdk.quorinandroidsdk.GoogleUMPHelper$GoogleUMPInitListener";
constexpr std::string_view privacyListenerInterface =
    "com.quorinsdk.quorinandroidsdk.GoogleUMPHelper$GoogleUMPPrivacyListener";

// The Java arguments of a failure event: an int code and a String message (none for null).
std::int32_t codeOf(const Args& args) {
    // Both readers check the count and the type before they use an argument, so a short or
    // unexpected list gives a default instead of an exception. The arguments 3 and "no form" give
    // 3 and "no form"; an empty list gives 0 and none.
    if (args.size() > 0)
        if (const auto* code = std::get_if<std::int32_t>(&args[0])) return *code;
    return 0;
}
Text messageOf(const Args& args) {
    if (args.size() > 1)
        if (const auto* message = std::get_if<Text>(&args[1])) return *message;
    return std::nullopt;
}

// Any thread: queues the action on the dispatcher; throws when there is none (the Java caller sees it).
void queue(const std::function<void()>& action) {
    engine::MainThreadDispatcher::enqueue(action);
}

// One static call on a fresh class handle; every error is logged as an exception entry and answered with
// the result kind's default.
template <class R>
R callCaught(std::string_view javaClass, std::string_view methodName, const Args& args) {
    try {
        engine::log::info("call android method " + std::string(methodName) + ";");
        // Made inside the try, so that a class that cannot be found is handled like a failing
        // method.
        const java::JavaClass handle(javaClass);
        // The result type picks the Java call. Branches not taken are discarded at compile time,
        // so each instantiation only has to return its own type.
        if constexpr (std::is_same_v<R, bool>) {
            return handle.callStaticBool(methodName, args);
        } else if constexpr (std::is_same_v<R, Text>) {
            return handle.callStaticString(methodName, args);
        } else {
            handle.callStatic(methodName, args);
            return R{};
        }
    } catch (...) {
        // The caller gets false, none or an empty Void, and only the log tells a failed call from
        // a real answer of that value.
        engine::log::exception(std::current_exception());
        return R{};
    }
}

} // namespace

QuorinSDKGoogleUMP::GoogleUMPInitListener::GoogleUMPInitListener()
    : InterfaceProxy(std::string(initListenerInterface)) {
    registerMethod("onInitSDK", [](const Args&) {
        // The action carries no data, so one static object serves every call; its initialisation
        // is thread-safe, which matters because Java may call from any thread.
        static const std::function<void()> action = &QuorinSDKGoogleUMP::RunInitSDK;
        queue(action);
    });
    registerMethod("onUMPGatherSuccess", [](const Args&) {
        static const std::function<void()> action = &QuorinSDKGoogleUMP::RunGatherSuccess;
        queue(action);
    });
    registerMethod("onUMPGatherFailed", [](const Args& args) {
        // Code and message are captured by value, because the queued action can run after this
        // call and its argument list are gone.
        queue([code = codeOf(args), message = messageOf(args)] { RunGatherFailed(code, message); });
    });
}

QuorinSDKGoogleUMP::GoogleUMPPrivacyListener::GoogleUMPPrivacyListener()
    : InterfaceProxy(std::string(privacyListenerInterface)) {
    registerMethod("onSuccess", [](const Args&) {
        static const std::function<void()> action = &QuorinSDKGoogleUMP::RunPrivacySuccess;
        queue(action);
    });
    registerMethod("onFailed", [](const Args& args) {
        queue([code = codeOf(args), message = messageOf(args)] { RunPrivacyFailed(code, message); });
    });
}

QuorinSDKGoogleUMP& QuorinSDKGoogleUMP::instance() {
    // A handle whose object was destroyed tests as empty, so the next call searches again or makes
    // a new component. That one starts with empty handler slots, and answers still queued for the
    // old one then call nothing.
    if (Singleton) return *Singleton;
    Singleton = engine::Engine::current().scenes().findComponent<QuorinSDKGoogleUMP>();
    if (!Singleton) {
        engine::Handle<engine::SceneObject> object = engine::SceneObject::create(std::string(TypeName));
        Singleton = &object->addComponent<QuorinSDKGoogleUMP>();
        object->keepAcrossSceneLoads();
    }
    return *Singleton;
}

void QuorinSDKGoogleUMP::onCreate() {
    // The first component created records itself; a later one removes its whole scene object,
    // including other components on it.
    if (!Singleton)
        Singleton = this;
    else
        engine::destroy(sceneObject());
}

template <class R>
R QuorinSDKGoogleUMP::CallStatic(std::string_view javaClass, std::string_view methodName, const Args& args) {
    // Void matches neither special case in callCaught and so takes the branch for methods without
    // a result.
    return callCaught<R>(javaClass, methodName, args);
}

void QuorinSDKGoogleUMP::SetEuropean(bool isEuropean) {
    CallStatic<Void>(className, "setEuropean", {isEuropean});
}

void QuorinSDKGoogleUMP::SetForceTesting(bool isForceTesting) {
    CallStatic<Void>(className, "setForceTesting", {isForceTesting});
}

void QuorinSDKGoogleUMP::SetDebugGeography(bool debugGeography) {
    CallStatic<Void>(className, "setDebugGeography", {debugGeography});
}

void QuorinSDKGoogleUMP::AddTestDeviceHashedId(const Text& deviceHashedId) {
    CallStatic<Void>(className, "addTestDeviceHashedId", {deviceHashedId});
}

void QuorinSDKGoogleUMP::DoInit(Action initSDK, Action success, FailAction fail) {
    // The slots are filled before Java is called, so an answer cannot find them unset. They are
    // shared by all requests: after a second DoInit, a late answer to the first one calls the
    // second set of handlers.
    googleUMPInitSDK = std::move(initSDK);
    googleUMPInitSuccess = std::move(success);
    googleUMPInitFailed = std::move(fail);
    callWithListener("doInit", std::make_shared<GoogleUMPInitListener>());
}

void QuorinSDKGoogleUMP::ShowPrivacyOptionsForm(Action success, FailAction fail) {
    // These slots are separate from those of DoInit, so showing the form does not disturb a
    // gathering still under way.
    googleUMPPrivacySuccess = std::move(success);
    googleUMPPrivacyFailed = std::move(fail);
    callWithListener("showPrivacyOptionsForm", std::make_shared<GoogleUMPPrivacyListener>());
}

// A failure to read the activity or to make the listener's Java object reaches the caller, before any
// Java call; only the call itself is caught. The activity is released when this returns.
void QuorinSDKGoogleUMP::callWithListener(std::string_view methodName,
                                          std::shared_ptr<java::InterfaceProxy> listener) {
    const java::JavaObject activity = java::GamePlayer::currentActivity();
    // Both Java methods receive the activity first and the listener second.
    const Args args{activity, java::InterfaceProxy::toJava(std::move(listener))};
    CallStatic<Void>(className, methodName, args);
}

Text QuorinSDKGoogleUMP::GetUMPParameters() {
    return CallStatic<Text>(className, "getUMPParameters", {});
}

bool QuorinSDKGoogleUMP::isPrivacyOptionsRequired() {
    // False can also mean that the call failed, so it does not prove that no form is required.
    return CallStatic<bool>(className, "isPrivacyOptionsRequired", {});
}

void QuorinSDKGoogleUMP::RunInitSDK() {
    // The handler is copied out of its slot before the call. It may start a new request that
    // replaces the slot, and without the copy the function would be overwritten while it runs. The
    // other Run functions do the same.
    if (auto handler = instance().googleUMPInitSDK) handler();
}

void QuorinSDKGoogleUMP::RunGatherSuccess() {
    if (auto handler = instance().googleUMPInitSuccess) handler();
}

void QuorinSDKGoogleUMP::RunGatherFailed(std::int32_t errorCode, const Text& errorMsg) {
    // Traced through: onUMPGatherFailed with 3 and "no network" queues both values, and on the
    // main thread the stored handler receives 3 and "no network". An empty slot drops the answer
    // silently.
    if (auto handler = instance().googleUMPInitFailed) handler(errorCode, errorMsg);
}

void QuorinSDKGoogleUMP::RunPrivacySuccess() {
    if (auto handler = instance().googleUMPPrivacySuccess) handler();
}

void QuorinSDKGoogleUMP::RunPrivacyFailed(std::int32_t errorCode, const Text& errorMsg) {
    if (auto handler = instance().googleUMPPrivacyFailed) handler(errorCode, errorMsg);
}

} // namespace QuorinSDKNS
