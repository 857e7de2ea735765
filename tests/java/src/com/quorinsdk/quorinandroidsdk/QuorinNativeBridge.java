package com.quorinsdk.quorinandroidsdk;

import com.quellhaven.tests.CallLog;

/**
 * Test double of the SDK's Java bridge class: records every static call with its Java types and values,
 * answers with results scripted per method, and throws IllegalStateException where a failure is scripted.
 */
public final class QuorinNativeBridge {
    private static final CallLog CALLS = new CallLog(QuorinNativeBridge.class);

    private QuorinNativeBridge() {}

    public static void reset() {
        CALLS.reset();
    }

    public static void scriptResult(String method, String result) {
        CALLS.scriptResult(method, result);
    }

    public static void scriptFailure(String method, String message) {
        CALLS.scriptFailure(method, message);
    }

    /** Answers each later call of {@code method} with the native callback {@code callback} and its text. */
    public static void scriptAnswer(String method, String callback, String text) {
        CALLS.scriptAnswer(method, "NativeInternalObject", callback, text);
    }

    public static String recordedCalls() {
        return CALLS.recorded();
    }

    public static void setActivity(Object activity) {
        CALLS.record("setActivity", activity);
    }

    public static void init(String config) {
        CALLS.record("init", config);
    }

    public static void onResume() {
        CALLS.record("onResume");
    }

    public static void onPause() {
        CALLS.record("onPause");
    }

    public static void log(String json) {
        CALLS.record("log", json);
    }

    public static void logThirdLevel(int level) {
        CALLS.record("logThirdLevel", level);
    }

    public static void logThirdEvent(String json) {
        CALLS.record("logThirdEvent", json);
    }

    public static void logThirdEventWithCustomEvent(String json) {
        CALLS.record("logThirdEventWithCustomEvent", json);
    }

    public static String getStaticInfo() {
        return CALLS.record("getStaticInfo");
    }

    public static String getUMPParameters() {
        return CALLS.record("getUMPParameters");
    }

    public static boolean isPrivacyOptionsRequired() {
        return Boolean.parseBoolean(CALLS.record("isPrivacyOptionsRequired"));
    }

    public static void showPrivacyOptionsForm() {
        CALLS.record("showPrivacyOptionsForm");
    }

    public static void setDebugGeography(int index) {
        CALLS.record("setDebugGeography", index);
    }

    public static void setWebAdListener() {
        CALLS.record("setWebAdListener");
    }

    public static boolean isWebAdReady() {
        return Boolean.parseBoolean(CALLS.record("isWebAdReady"));
    }

    public static void showUrl() {
        CALLS.record("showUrl");
    }

    public static void showAppOpenWithTimeout(float timeout) {
        CALLS.record("showAppOpenWithTimeout", timeout);
    }

    public static boolean hasInterstitial(String adEntry) {
        return Boolean.parseBoolean(CALLS.record("hasInterstitial", adEntry));
    }

    public static void showInterstitial(String adEntry) {
        CALLS.record("showInterstitial", adEntry);
    }

    public static boolean hasReward(String adEntry) {
        return Boolean.parseBoolean(CALLS.record("hasReward", adEntry));
    }

    public static void showReward(String adEntry) {
        CALLS.record("showReward", adEntry);
    }

    public static void showOrReShowBanner(int pos) {
        CALLS.record("showOrReShowBanner", pos);
    }

    public static void hideBanner() {
        CALLS.record("hideBanner");
    }

    public static void removeBanner() {
        CALLS.record("removeBanner");
    }

    public static void setBannerBackgroundColor(float red, float green, float blue, float alpha) {
        CALLS.record("setBannerBackgroundColor", red, green, blue, alpha);
    }

    public static String getLoadingStatusSummary() {
        return CALLS.record("getLoadingStatusSummary");
    }

    public static boolean isLogin() {
        return Boolean.parseBoolean(CALLS.record("isLogin"));
    }

    public static String getGameAccountId() {
        return CALLS.record("getGameAccountId");
    }

    public static String getSessionToken() {
        return CALLS.record("getSessionToken");
    }

    public static void logout() {
        CALLS.record("logout");
    }

    public static void signOut() {
        CALLS.record("signOut");
    }

    public static void uploadRoleLogin(String serverId, String serverName, String roleId, String roleName) {
        CALLS.record("uploadRoleLogin", serverId, serverName, roleId, roleName);
    }

    public static void autoLoginAsync(boolean platformLogin) {
        CALLS.record("autoLoginAsync", platformLogin);
    }

    public static void checkLoginAsync() {
        CALLS.record("checkLoginAsync");
    }

    public static void loginWithTypeAsync(String loginType) {
        CALLS.record("loginWithTypeAsync", loginType);
    }

    public static void bindWithTypeAsync(String loginType) {
        CALLS.record("bindWithTypeAsync", loginType);
    }

    public static void unbindWithTypeAsync(String loginType) {
        CALLS.record("unbindWithTypeAsync", loginType);
    }

    public static void getUserInfoAsync() {
        CALLS.record("getUserInfoAsync");
    }

    public static void getBindTransferCode() {
        CALLS.record("getBindTransferCode");
    }

    public static void generateTransferCode() {
        CALLS.record("generateTransferCode");
    }

    public static void bindTransferCode(String transferCode) {
        CALLS.record("bindTransferCode", transferCode);
    }

    public static void shareFacebookAsync(String url, byte[] image) {
        CALLS.record("shareFacebookAsync", url, image);
    }
}
