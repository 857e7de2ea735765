package com.quorinsdk.quorinandroidsdk;

/**
 * The SDK's Java bridge class as the bridge benchmark sees it: the methods the benchmark calls, each doing
 * next to nothing, so that the time measured is the crossing from native code.
 */
public final class QuorinNativeBridge {
    private static volatile Object lastActivity;
    private static volatile int calls;

    private QuorinNativeBridge() {}

    public static void setActivity(Object activity) {
        lastActivity = activity;
    }

    public static void init(String config) {
        calls += config.length();
    }

    public static void onResume() {
        calls++;
    }

    public static void logThirdLevel(int level) {
        calls += level;
    }

    public static boolean hasInterstitial(String adEntry) {
        return adEntry.length() > 3;
    }

    public static String getUMPParameters() {
        return "{\"consent\":\"granted\"}";
    }

    public static void setBannerBackgroundColor(float red, float green, float blue, float alpha) {
        calls += (int) (red + green + blue + alpha);
    }

    public static void uploadRoleLogin(String serverId, String serverName, String roleId, String roleName) {
        calls += serverId.length() + serverName.length() + roleId.length() + roleName.length();
    }

    public static void shareFacebookAsync(String url, byte[] image) {
        calls += url.length() + image.length;
    }
}
