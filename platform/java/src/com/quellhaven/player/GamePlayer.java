package com.quellhaven.player;

/** The engine's player class: the current activity, and named messages from Java to scene objects. */
public final class GamePlayer {
    /** The current activity; null when there is none. */
    public static volatile Object currentActivity;

    private GamePlayer() {}

    /**
     * Queues a message for the operation {@code operation} of the scene object {@code objectName}; it is
     * delivered on the main thread. A null {@code text} sends the message without an argument.
     * Any thread.
     */
    public static native void sendMessage(String objectName, String operation, String text);

    /** A message without an argument. */
    public static void sendMessage(String objectName, String operation) {
        sendMessage(objectName, operation, null);
    }
}
