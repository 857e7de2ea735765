/*
 * Turns each bridge operation into a static Java call: the arguments are packed into a list of
 * Java values, sent through one of three CallStatic helpers, and any answer is converted back. The
 * helpers differ only in the result they ask for and all go through javaClass(), which opens the
 * Java class on first use. Event names and parameters travel together as one JSON text. Answers
 * that need checking, the account id and the loading summary, go through strict converters that
 * throw instead of guessing.
 */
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

// Taken by value, so a temporary is moved all the way into the Java value and a caller's text is
// copied once; none stays none.
java::JavaValue text(Text value) {
    return java::JavaValue(std::move(value));
}

// The arguments of one call, each moved into the list (a braced list would copy every one again).
template <class... Values>
std::vector<java::JavaValue> argsOf(Values&&... values) {
    std::vector<java::JavaValue> args;
    // Reserving the exact count means the list never regrows; the fold below then appends from
    // left to right, which keeps the Java parameter order.
    args.reserve(sizeof...(values));
    (args.emplace_back(std::forward<Values>(values)), ...);
    return args;
}

// {"eventName":name,"params":map}; the caller's map is shared for the write, not copied.
std::string eventPayload(const Text& eventName, const engine::JsonTextMap* paramMap) {
    // The shared_ptr below has an empty owner and only points at the caller's map, so it never
    // deletes it. The payload must therefore not outlive this function, which returns just the
    // written text.
    engine::JsonMap payload;
    payload.set("eventName", engine::JsonValue(eventName));
    payload.set("params", engine::JsonValue(
                              std::shared_ptr<const engine::JsonTextMap>(std::shared_ptr<void>(), paramMap)));
    return engine::JsonWriter::write(payload);
}

// Strict decimal parsing: " +42 " is trimmed to "+42", loses its plus and gives 42, while "12a"
// throws because parsing stops before the end. A number beyond 64 bits also throws, as do a blank
// answer and none.
std::int64_t parseAccountId(const Text& answer) {
    std::string_view digits = engine::trimWhiteSpace(answer ? std::string_view(*answer) : std::string_view());
    // std::from_chars rejects a leading plus, so one is dropped here. "+-5" keeps its plus and so
    // fails, where dropping it would have read -5.
    if (digits.starts_with('+') && digits.size() > 1 && digits[1] != '-') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        throw engine::Error("getGameAccountId: the answer is not a 64-bit integer: \"" +
                            answer.value_or("null") + "\"");
    return value;
}

// Accepts only an object of texts and nulls: {"a":"x","b":null} gives a = "x" and b = none, while
// {"a":1} throws an error that names "a". A throw discards the entries read so far.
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

// Stores only the name and makes no Java call, which matters because the factory creates its
// shared bridge during static initialisation.
QuorinSDKBridgeAndroid::QuorinSDKBridgeAndroid() : className(javaBridgeClass) {}

const java::JavaClass& QuorinSDKBridgeAndroid::javaClass() const {
    // If opening throws, std::call_once leaves the flag unset, which is what allows the next call
    // to try again. The members are mutable because the const call helpers come through here.
    std::call_once(classOpened, [this] { openedClass.emplace(className); });
    return *openedClass;
}

void QuorinSDKBridgeAndroid::CallStatic(std::string_view methodName, const Args& args) const {
    javaClass().callStatic(methodName, args);
}

Text QuorinSDKBridgeAndroid::CallStaticWithString(std::string_view methodName, const Args& args) const {
    return javaClass().callStaticString(methodName, args);
}

bool QuorinSDKBridgeAndroid::CallStaticWithBool(std::string_view methodName, const Args& args) const {
    return javaClass().callStaticBool(methodName, args);
}

void QuorinSDKBridgeAndroid::initWithConfig(const Text& fileContent) {
    // Held until the function ends, so the activity object stays lent during both calls. The
    // activity is handed over before init, and an error from setActivity means init is not called.
    const java::GamePlayer::LentActivity activity;
    Args args = argsOf(activity.object());
    CallStatic("setActivity", args);
    args.front() = text(fileContent); // the list is reused for the second call
    CallStatic("init", args);
}

void QuorinSDKBridgeAndroid::onResume() {
    CallStatic("onResume");
}

void QuorinSDKBridgeAndroid::onPause() {
    CallStatic("onPause");
}

void QuorinSDKBridgeAndroid::Log(const Text& eventName, const engine::JsonTextMap* paramMap) {
    CallStatic("log", argsOf(text(eventPayload(eventName, paramMap))));
}

void QuorinSDKBridgeAndroid::logThirdLevel(std::int32_t level) {
    CallStatic("logThirdLevel", argsOf(level));
}

void QuorinSDKBridgeAndroid::logThirdEvent(const Text& eventname, const engine::JsonTextMap* paramMap) {
    CallStatic("logThirdEvent", argsOf(text(eventPayload(eventname, paramMap))));
}

void QuorinSDKBridgeAndroid::logThirdEventWithCustomEvent(const CustomEvent* customEvent) {
    // Returning here also avoids opening the Java class.
    if (!customEvent) return;
    CallStatic("logThirdEventWithCustomEvent", argsOf(text(customEvent->ToJson())));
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
    CallStatic("setDebugGeography", argsOf(index));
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
    CallStatic("showAppOpenWithTimeout", argsOf(timeout));
}

bool QuorinSDKBridgeAndroid::HasInterstitial(const Text& adEntry) {
    return CallStaticWithBool("hasInterstitial", argsOf(text(adEntry)));
}

void QuorinSDKBridgeAndroid::ShowInterstitial(const Text& adEntry) {
    CallStatic("showInterstitial", argsOf(text(adEntry)));
}

bool QuorinSDKBridgeAndroid::HasReward(const Text& adEntry) {
    return CallStaticWithBool("hasReward", argsOf(text(adEntry)));
}

void QuorinSDKBridgeAndroid::ShowReward(const Text& adEntry) {
    CallStatic("showReward", argsOf(text(adEntry)));
}

void QuorinSDKBridgeAndroid::ShowOrReShowBanner(BannerPos pos) {
    // The enumerator's number crosses to Java, so renumbering BannerPos changes what the Java side
    // is told.
    CallStatic("showOrReShowBanner", argsOf(static_cast<std::int32_t>(pos)));
}

void QuorinSDKBridgeAndroid::HideBanner() {
    CallStatic("hideBanner");
}

void QuorinSDKBridgeAndroid::RemoveBanner() {
    CallStatic("removeBanner");
}

void QuorinSDKBridgeAndroid::SetBannerBackgroundColor(float red, float green, float blue, float alpha) {
    CallStatic("setBannerBackgroundColor", argsOf(red, green, blue, alpha));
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
    // All four are texts, so a swapped pair would still compile; the order must match the Java
    // method's.
    CallStatic("uploadRoleLogin", argsOf(text(serverId), text(serverName), text(roleId), text(roleName)));
}

void QuorinSDKBridgeAndroid::autoLoginAsync(bool platformLogin) {
    CallStatic("autoLoginAsync", argsOf(platformLogin));
}

void QuorinSDKBridgeAndroid::checkLoginAsync() {
    CallStatic("checkLoginAsync");
}

void QuorinSDKBridgeAndroid::loginWithTypeAsync(LOGIN_TYPE loginType) {
    // The login type crosses as its toString text, not its number, so that text is what Java has
    // to recognise; binding and unbinding do the same.
    CallStatic("loginWithTypeAsync", argsOf(text(toString(loginType))));
}

void QuorinSDKBridgeAndroid::bindWithTypeAsync(LOGIN_TYPE loginType) {
    CallStatic("bindWithTypeAsync", argsOf(text(toString(loginType))));
}

void QuorinSDKBridgeAndroid::unbindWithTypeAsync(LOGIN_TYPE loginType) {
    CallStatic("unbindWithTypeAsync", argsOf(text(toString(loginType))));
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
    CallStatic("bindTransferCode", argsOf(text(transferCode)));
}

void QuorinSDKBridgeAndroid::shareFacebookAsync(const Text& url, const std::vector<std::uint8_t>& image) {
    // JavaBytes marks the image as raw bytes, so it is passed without any text encoding.
    CallStatic("shareFacebookAsync", argsOf(text(url), java::JavaBytes(image)));
}

} // namespace QuorinSDKNS
