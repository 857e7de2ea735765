#include "QuorinSDK/bridge/QuorinSDKBridgeAndroid.h"

#include <charconv>
#include <memory>

#include "platform/engine/Error.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/JsonWriter.h"
#include "platform/engine/WhiteSpace.h"
#include "platform/java/GamePlayer.h"
#include "platform/java/JavaClass.h"

namespace QuorinSDKNS {
namespace {

using Text = QuorinSDKBridge::Text;

java::JavaValue text(const Text& value) {
    return java::JavaValue(value);
}

// {"eventName":name,"params":map}; the caller's map is shared for the write, not copied.
std::string eventPayload(const Text& eventName, const engine::JsonTextMap* paramMap) {
    engine::JsonMap payload;
    payload.set("eventName", engine::JsonValue(eventName));
    payload.set("params", engine::JsonValue(
                              std::shared_ptr<const engine::JsonTextMap>(std::shared_ptr<void>(), paramMap)));
    return engine::JsonWriter::write(payload);
}

std::int64_t parseAccountId(const Text& answer) {
    std::string_view digits = engine::trimWhiteSpace(answer ? std::string_view(*answer) : std::string_view());
    if (digits.starts_with('+') && digits.size() > 1 && digits[1] != '-') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        throw engine::Error("getGameAccountId: the answer is not a 64-bit integer: \"" +
                            answer.value_or("null") + "\"");
    return value;
}

engine::JsonTextMap toTextMap(const Text& answer) {
    if (!answer || answer->empty()) throw engine::Error("getLoadingStatusSummary: no answer");
    const engine::Json object = engine::JsonReader::parse(*answer);
    if (!object.is_object()) throw engine::Error("getLoadingStatusSummary: the answer is not a JSON object");
    engine::JsonTextMap map;
    for (const auto& [key, value] : object.items()) {
        if (value.is_null())
            map.set(key, std::nullopt);
        else if (value.is_string())
            map.set(key, value.get<std::string>());
        else
            throw engine::Error("getLoadingStatusSummary: the value of \"" + key + "\" is not a string");
    }
    return map;
}

} // namespace

QuorinSDKBridgeAndroid::QuorinSDKBridgeAndroid() : className(javaBridgeClass) {}

void QuorinSDKBridgeAndroid::CallStatic(std::string_view methodName, const Args& args) const {
    java::JavaClass(className).callStatic(methodName, args);
}

Text QuorinSDKBridgeAndroid::CallStaticWithString(std::string_view methodName, const Args& args) const {
    return java::JavaClass(className).callStaticString(methodName, args);
}

bool QuorinSDKBridgeAndroid::CallStaticWithBool(std::string_view methodName, const Args& args) const {
    return java::JavaClass(className).callStaticBool(methodName, args);
}

void QuorinSDKBridgeAndroid::initWithConfig(const Text& fileContent) {
    const java::JavaObject activity = java::GamePlayer::currentActivity();
    CallStatic("setActivity", {activity});
    CallStatic("init", {text(fileContent)});
}

void QuorinSDKBridgeAndroid::onResume() {
    CallStatic("onResume");
}

void QuorinSDKBridgeAndroid::onPause() {
    CallStatic("onPause");
}

void QuorinSDKBridgeAndroid::Log(const Text& eventName, const engine::JsonTextMap* paramMap) {
    CallStatic("log", {text(eventPayload(eventName, paramMap))});
}

void QuorinSDKBridgeAndroid::logThirdLevel(std::int32_t level) {
    CallStatic("logThirdLevel", {level});
}

void QuorinSDKBridgeAndroid::logThirdEvent(const Text& eventname, const engine::JsonTextMap* paramMap) {
    CallStatic("logThirdEvent", {text(eventPayload(eventname, paramMap))});
}

void QuorinSDKBridgeAndroid::logThirdEventWithCustomEvent(const CustomEvent* customEvent) {
    if (!customEvent) return;
    CallStatic("logThirdEventWithCustomEvent", {text(customEvent->ToJson())});
}

std::optional<StaticInfo> QuorinSDKBridgeAndroid::GetStaticInfo() {
    return StaticInfo::fromJson(CallStaticWithString("getStaticInfo"));
}

Text QuorinSDKBridgeAndroid::GetUMPParameters() {
    return CallStaticWithString("getUMPParameters");
}

bool QuorinSDKBridgeAndroid::IsPrivacyOptionsRequired() {
    return CallStaticWithBool("isPrivacyOptionsRequired");
}

void QuorinSDKBridgeAndroid::ShowPrivacyOptionsForm() {
    CallStatic("showPrivacyOptionsForm");
}

void QuorinSDKBridgeAndroid::SetDebugGeography(std::int32_t index) {
    CallStatic("setDebugGeography", {index});
}

void QuorinSDKBridgeAndroid::SetWebAdListener() {
    CallStatic("setWebAdListener");
}

bool QuorinSDKBridgeAndroid::IsWebAdReady() {
    return CallStaticWithBool("isWebAdReady");
}

void QuorinSDKBridgeAndroid::ShowUrl() {
    CallStatic("showUrl");
}

void QuorinSDKBridgeAndroid::ShowAppOpenWithTimeout(float timeout) {
    CallStatic("showAppOpenWithTimeout", {timeout});
}

bool QuorinSDKBridgeAndroid::HasInterstitial(const Text& adEntry) {
    return CallStaticWithBool("hasInterstitial", {text(adEntry)});
}

void QuorinSDKBridgeAndroid::ShowInterstitial(const Text& adEntry) {
    CallStatic("showInterstitial", {text(adEntry)});
}

bool QuorinSDKBridgeAndroid::HasReward(const Text& adEntry) {
    return CallStaticWithBool("hasReward", {text(adEntry)});
}

void QuorinSDKBridgeAndroid::ShowReward(const Text& adEntry) {
    CallStatic("showReward", {text(adEntry)});
}

void QuorinSDKBridgeAndroid::ShowOrReShowBanner(BannerPos pos) {
    CallStatic("showOrReShowBanner", {static_cast<std::int32_t>(pos)});
}

void QuorinSDKBridgeAndroid::HideBanner() {
    CallStatic("hideBanner");
}

void QuorinSDKBridgeAndroid::RemoveBanner() {
    CallStatic("removeBanner");
}

void QuorinSDKBridgeAndroid::SetBannerBackgroundColor(float red, float green, float blue, float alpha) {
    CallStatic("setBannerBackgroundColor", {red, green, blue, alpha});
}

engine::JsonTextMap QuorinSDKBridgeAndroid::GetLoadingStatusSummary() {
    return toTextMap(CallStaticWithString("getLoadingStatusSummary"));
}

bool QuorinSDKBridgeAndroid::isLogin() {
    return CallStaticWithBool("isLogin");
}

std::int64_t QuorinSDKBridgeAndroid::getGameAccountId() {
    return parseAccountId(CallStaticWithString("getGameAccountId"));
}

Text QuorinSDKBridgeAndroid::getSessionToken() {
    return CallStaticWithString("getSessionToken");
}

void QuorinSDKBridgeAndroid::Logout() {
    CallStatic("logout");
}

void QuorinSDKBridgeAndroid::SignOut() {
    CallStatic("signOut");
}

void QuorinSDKBridgeAndroid::UploadRoleLogin(const Text& serverId, const Text& serverName, const Text& roleId,
                                             const Text& roleName) {
    CallStatic("uploadRoleLogin", {text(serverId), text(serverName), text(roleId), text(roleName)});
}

void QuorinSDKBridgeAndroid::autoLoginAsync(bool platformLogin) {
    CallStatic("autoLoginAsync", {platformLogin});
}

void QuorinSDKBridgeAndroid::checkLoginAsync() {
    CallStatic("checkLoginAsync");
}

void QuorinSDKBridgeAndroid::loginWithTypeAsync(LOGIN_TYPE loginType) {
    CallStatic("loginWithTypeAsync", {text(toString(loginType))});
}

void QuorinSDKBridgeAndroid::bindWithTypeAsync(LOGIN_TYPE loginType) {
    CallStatic("bindWithTypeAsync", {text(toString(loginType))});
}

void QuorinSDKBridgeAndroid::unbindWithTypeAsync(LOGIN_TYPE loginType) {
    CallStatic("unbindWithTypeAsync", {text(toString(loginType))});
}

void QuorinSDKBridgeAndroid::getUserInfoAsync() {
    CallStatic("getUserInfoAsync");
}

void QuorinSDKBridgeAndroid::getBindTransferCode() {
    CallStatic("getBindTransferCode");
}

void QuorinSDKBridgeAndroid::generateTransferCode() {
    CallStatic("generateTransferCode");
}

void QuorinSDKBridgeAndroid::bindTransferCode(const Text& transferCode) {
    CallStatic("bindTransferCode", {text(transferCode)});
}

void QuorinSDKBridgeAndroid::shareFacebookAsync(const Text& url, const std::vector<std::uint8_t>& image) {
    CallStatic("shareFacebookAsync", {text(url), java::JavaBytes(image)});
}

} // namespace QuorinSDKNS
