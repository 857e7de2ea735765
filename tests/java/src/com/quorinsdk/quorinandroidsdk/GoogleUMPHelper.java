package com.quorinsdk.quorinandroidsdk;

import com.quellhaven.tests.CallLog;
import java.util.ArrayList;
import java.util.List;

/**
 * Test double of the publisher's consent helper class: records every static call with its Java types and
 * values, answers as scripted, keeps the listeners it was handed and lets a test fire their events from a
 * Java thread of its own.
 */
public final class GoogleUMPHelper {
    /** Told whether the native SDK may start and how consent gathering ended. */
    public interface GoogleUMPInitListener {
        void onInitSDK();

        void onUMPGatherSuccess();

        void onUMPGatherFailed(int errorCode, String errorMsg);
    }

    /** Told how the privacy options form ended. */
    public interface GoogleUMPPrivacyListener {
        void onSuccess();

        void onFailed(int errorCode, String errorMsg);
    }

    private static final CallLog CALLS = new CallLog(GoogleUMPHelper.class);
    private static final List<GoogleUMPInitListener> INIT_LISTENERS = new ArrayList<>();
    private static final List<GoogleUMPPrivacyListener> PRIVACY_LISTENERS = new ArrayList<>();

    private GoogleUMPHelper() {}

    public static synchronized void reset() {
        CALLS.reset();
        INIT_LISTENERS.clear();
        PRIVACY_LISTENERS.clear();
    }

    public static void scriptResult(String method, String result) {
        CALLS.scriptResult(method, result);
    }

    public static void scriptFailure(String method, String message) {
        CALLS.scriptFailure(method, message);
    }

    public static String recordedCalls() {
        return CALLS.recorded();
    }

    public static void setEuropean(boolean isEuropean) {
        CALLS.record("setEuropean", isEuropean);
    }

    public static void setForceTesting(boolean isForceTesting) {
        CALLS.record("setForceTesting", isForceTesting);
    }

    public static void setDebugGeography(boolean debugGeography) {
        CALLS.record("setDebugGeography", debugGeography);
    }

    public static void addTestDeviceHashedId(String deviceHashedId) {
        CALLS.record("addTestDeviceHashedId", deviceHashedId);
    }

    public static void doInit(Object activity, GoogleUMPInitListener listener) {
        synchronized (GoogleUMPHelper.class) {
            INIT_LISTENERS.add(listener);
        }
        CALLS.record("doInit", activity, listener == null ? null : "listener");
    }

    public static void showPrivacyOptionsForm(Object activity, GoogleUMPPrivacyListener listener) {
        synchronized (GoogleUMPHelper.class) {
            PRIVACY_LISTENERS.add(listener);
        }
        CALLS.record("showPrivacyOptionsForm", activity, listener == null ? null : "listener");
    }

    public static String getUMPParameters() {
        return CALLS.record("getUMPParameters");
    }

    public static boolean isPrivacyOptionsRequired() {
        return Boolean.parseBoolean(CALLS.record("isPrivacyOptionsRequired"));
    }

    /**
     * Calls the events, separated by ';' (for example "onInitSDK;onUMPGatherFailed:3:no form"), on the
     * init listener handed over by the index-th doInit, from a new thread; "ok" or the exception it saw.
     */
    public static String fireInit(int index, String events) throws InterruptedException {
        GoogleUMPInitListener listener;
        synchronized (GoogleUMPHelper.class) {
            listener = INIT_LISTENERS.get(index);
        }
        return onThread(() -> {
            for (String event : events.split(";")) {
                String[] parts = event.split(":", 3);
                switch (parts[0]) {
                    case "onInitSDK" -> listener.onInitSDK();
                    case "onUMPGatherSuccess" -> listener.onUMPGatherSuccess();
                    case "onUMPGatherFailed" -> listener.onUMPGatherFailed(Integer.parseInt(parts[1]), message(parts));
                    default -> throw new IllegalArgumentException(event);
                }
            }
        });
    }

    /** The same for the privacy listener of the index-th showPrivacyOptionsForm ("onSuccess", "onFailed:c:m"). */
    public static String firePrivacy(int index, String events) throws InterruptedException {
        GoogleUMPPrivacyListener listener;
        synchronized (GoogleUMPHelper.class) {
            listener = PRIVACY_LISTENERS.get(index);
        }
        return onThread(() -> {
            for (String event : events.split(";")) {
                String[] parts = event.split(":", 3);
                switch (parts[0]) {
                    case "onSuccess" -> listener.onSuccess();
                    case "onFailed" -> listener.onFailed(Integer.parseInt(parts[1]), message(parts));
                    default -> throw new IllegalArgumentException(event);
                }
            }
        });
    }

    // "null" stands for a Java null message.
    private static String message(String[] parts) {
        String text = parts.length > 2 ? parts[2] : "";
        return text.equals("null") ? null : text;
    }

    private static String onThread(Runnable events) throws InterruptedException {
        final String[] outcome = {"ok"};
        Thread thread = new Thread(() -> {
            try {
                events.run();
            } catch (RuntimeException error) {
                outcome[0] = error.getClass().getName() + ": " + error.getMessage();
            }
        }, "consent-helper");
        thread.start();
        thread.join();
        return outcome[0];
    }
}
