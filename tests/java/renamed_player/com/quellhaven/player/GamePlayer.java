package com.quellhaven.player;

/**
 * A player class whose activity field has another name: put ahead of the player jar, it leaves native code
 * unable to read the current activity.
 */
public final class GamePlayer {
    public static volatile Object renamedActivity;

    private GamePlayer() {}

    public static native void sendMessage(String objectName, String operation, String text);
}
