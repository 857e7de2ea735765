// The consent helper: drives the publisher's Java consent helper class directly. Requests run on the main
// thread; every Java error of a consent call is caught, logged as an exception entry and answered with the
// default. The Java side answers through listener proxies on its own threads, which only queue the answer
// on the main-thread dispatcher; the handler stored at the time the queued action runs is called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/java/InterfaceProxy.h"
#include "platform/java/JavaValue.h"

namespace QuorinSDKNS {

class QuorinSDKGoogleUMP : public engine::Component {
public:
    static constexpr std::string_view TypeName = "QuorinSDKGoogleUMP";

    using Action = std::function<void()>;
    using FailAction =
        std::function<void(std::int32_t errorCode, const std::optional<std::string>& errorMsg)>;

    // The result kind of a Java call without result.
    struct Void {
        Void() = default;
    };

    class GoogleUMPInitListener : public java::InterfaceProxy {
    public:
        GoogleUMPInitListener();
    };

    class GoogleUMPPrivacyListener : public java::InterfaceProxy {
    public:
        GoogleUMPPrivacyListener();
    };

    // The one consent helper: the recorded one, else one found in the loaded scenes, else a new object
    // "QuorinSDKGoogleUMP" kept across scene loads.
    static QuorinSDKGoogleUMP& instance();

    void SetEuropean(bool isEuropean);
    void SetForceTesting(bool isForceTesting);
    void SetDebugGeography(bool debugGeography);
    void AddTestDeviceHashedId(const std::optional<std::string>& deviceHashedId);
    // Stores the three handlers (none empties a slot) and asks Java to gather consent. Throws, before any
    // Java call and with the handlers stored, when the current activity cannot be read or the listener's
    // Java object cannot be made.
    void DoInit(Action initSDK, Action success, FailAction fail);
    // Stores the two handlers (none empties a slot) and asks Java to show the privacy options form; throws
    // as DoInit does.
    void ShowPrivacyOptionsForm(Action success, FailAction fail);
    // The Java result; none when the call fails.
    std::optional<std::string> GetUMPParameters();
    // The Java result; false when the call fails.
    bool isPrivacyOptionsRequired();

    void onCreate() override;

protected:
    static inline engine::Handle<QuorinSDKGoogleUMP> Singleton;

private:
    static constexpr std::string_view className = "com.quorinsdk.quorinandroidsdk.GoogleUMPHelper";

    template <class R>
    static R CallStatic(std::string_view className, std::string_view methodName,
                        const std::vector<java::JavaValue>& args);
    void callWithListener(std::string_view methodName, std::shared_ptr<java::InterfaceProxy> listener);

    // Queued answers of the listeners (main thread).
    static void RunInitSDK();
    static void RunGatherSuccess();
    static void RunGatherFailed(std::int32_t errorCode, const std::optional<std::string>& errorMsg);
    static void RunPrivacySuccess();
    static void RunPrivacyFailed(std::int32_t errorCode, const std::optional<std::string>& errorMsg);

    Action googleUMPInitSDK;
    Action googleUMPInitSuccess;
    FailAction googleUMPInitFailed;
    Action googleUMPPrivacySuccess;
    FailAction googleUMPPrivacyFailed;
};

} // namespace QuorinSDKNS
