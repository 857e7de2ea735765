package com.quorinsdk.quorinandroidsdk;

import com.quellhaven.player.GamePlayer;
import java.io.FileWriter;
import java.io.IOException;
import java.io.UncheckedIOException;

/**
 * The sample content's stand-in for the publisher SDK's Java bridge class. It answers the requests of the
 * sample game through the player's native callbacks to "NativeInternalObject", as the SDK does: init with
 * sdkInitSuccess (then an attribution report and the remote configuration), checkLoginAsync with
 * checkLoginFail and autoLoginAsync with autoLoginSuccess. Every call is appended as one line
 * {"method": ..., "args": [...]} to the file that QUORIN_STANDIN_CALL_LOG names, when it is set.
 */
public final class QuorinNativeBridge {
    private static final String RECEIVER = "NativeInternalObject";

    private QuorinNativeBridge() {}

    public static void setActivity(Object activity) {
        record("setActivity", activity);
    }

    public static void init(String config) {
        record("init", config);
        answer("sdkInitSuccess", "{\"isSuccess\":true,\"msg\":\"stand-in SDK ready\"}");
        answer("setAttributionInfo", "{\"attrid\":\"demo-attribution\",\"network\":\"Organic\",\"campaign\":\"\","
                + "\"adgroup\":\"\",\"creative\":\"\"}");
        answer("onlineConfigComplete", "{\"isSuccess\":true,\"data\":[{\"key\":\"welcome_banner\",\"value\":\"on\"}]}");
    }

    public static void onResume() {
        record("onResume");
    }

    public static void onPause() {
        record("onPause");
    }

    public static void log(String json) {
        record("log", json);
    }

    public static void logThirdLevel(int level) {
        record("logThirdLevel", level);
    }

    public static void logThirdEvent(String json) {
        record("logThirdEvent", json);
    }

    public static void logThirdEventWithCustomEvent(String json) {
        record("logThirdEventWithCustomEvent", json);
    }

    public static String getStaticInfo() {
        record("getStaticInfo");
        return "";
    }

    public static String getUMPParameters() {
        record("getUMPParameters");
        return "";
    }

    public static boolean isPrivacyOptionsRequired() {
        record("isPrivacyOptionsRequired");
        return false;
    }

    public static void showPrivacyOptionsForm() {
        record("showPrivacyOptionsForm");
    }

    public static void setDebugGeography(int index) {
        record("setDebugGeography", index);
    }

    public static void setWebAdListener() {
        record("setWebAdListener");
    }

    public static boolean isWebAdReady() {
        record("isWebAdReady");
        return false;
    }

    public static void showUrl() {
        record("showUrl");
    }

    public static void showAppOpenWithTimeout(float timeout) {
        record("showAppOpenWithTimeout", timeout);
    }

    public static boolean hasInterstitial(String adEntry) {
        record("hasInterstitial", adEntry);
        return false;
    }

    public static void showInterstitial(String adEntry) {
        record("showInterstitial", adEntry);
    }

    public static boolean hasReward(String adEntry) {
        record("hasReward", adEntry);
        return false;
    }

    public static void showReward(String adEntry) {
        record("showReward", adEntry);
    }

    public static void showOrReShowBanner(int pos) {
        record("showOrReShowBanner", pos);
    }

    public static void hideBanner() {
        record("hideBanner");
    }

    public static void removeBanner() {
        record("removeBanner");
    }

    public static void setBannerBackgroundColor(float red, float green, float blue, float alpha) {
        record("setBannerBackgroundColor", red, green, blue, alpha);
    }

    public static String getLoadingStatusSummary() {
        record("getLoadingStatusSummary");
        return "{}";
    }

    public static boolean isLogin() {
        record("isLogin");
        return false;
    }

    public static String getGameAccountId() {
        record("getGameAccountId");
        return "0";
    }

    public static String getSessionToken() {
        record("getSessionToken");
        return "";
    }

    public static void logout() {
        record("logout");
    }

    public static void signOut() {
        record("signOut");
        answer("onSignOutSuccess", "");
    }

    public static void uploadRoleLogin(String serverId, String serverName, String roleId, String roleName) {
        record("uploadRoleLogin", serverId, serverName, roleId, roleName);
    }

    public static void autoLoginAsync(boolean platformLogin) {
        record("autoLoginAsync", platformLogin);
        answer("autoLoginSuccess", "{\"gameId\":\"quellhaven\",\"gameAccountId\":1001,\"saveGameId\":\"save-1\","
                + "\"saveId\":1,\"loginType\":\"DEVICE\",\"isNew\":true}");
    }

    public static void checkLoginAsync() {
        record("checkLoginAsync");
        answer("checkLoginFail", "{\"code\":1,\"msg\":\"no saved login\"}");
    }

    public static void loginWithTypeAsync(String loginType) {
        record("loginWithTypeAsync", loginType);
    }

    public static void bindWithTypeAsync(String loginType) {
        record("bindWithTypeAsync", loginType);
    }

    public static void unbindWithTypeAsync(String loginType) {
        record("unbindWithTypeAsync", loginType);
    }

    public static void getUserInfoAsync() {
        record("getUserInfoAsync");
    }

    public static void getBindTransferCode() {
        record("getBindTransferCode");
    }

    public static void generateTransferCode() {
        record("generateTransferCode");
    }

    public static void bindTransferCode(String transferCode) {
        record("bindTransferCode", transferCode);
    }

    public static void shareFacebookAsync(String url, byte[] image) {
        record("shareFacebookAsync", url, image == null ? null : image.length + " bytes");
    }

    // Sends one native callback from a Java thread of its own, as the SDK answers; queued before returning.
    private static void answer(String operation, String text) {
        Thread sender = new Thread(() -> GamePlayer.sendMessage(RECEIVER, operation, text), "sdk-stand-in");
        sender.start();
        try {
            sender.join();
        } catch (InterruptedException error) {
            Thread.currentThread().interrupt();
        }
    }

    private static synchronized void record(String method, Object... args) {
        String file = System.getenv("QUORIN_STANDIN_CALL_LOG");
        if (file == null || file.isEmpty()) return;
        StringBuilder line = new StringBuilder("{\"method\":").append(quote(method)).append(",\"args\":[");
        for (int i = 0; i < args.length; i++) {
            if (i > 0) line.append(',');
            line.append(quote(args[i] == null ? null : String.valueOf(args[i])));
        }
        line.append("]}\n");
        try (FileWriter out = new FileWriter(file, true)) {
            out.write(line.toString());
        } catch (IOException error) {
            throw new UncheckedIOException(error);
        }
    }

    private static String quote(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '"' || c == '\\') out.append('\\').append(c);
            else if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
            else out.append(c);
        }
        return out.append('"').toString();
    }
}
