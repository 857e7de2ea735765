package com.quellhaven.player;

/**
 * The player's window where there is no Android: it stands in for the activity that the player class
 * holds, so that Java code given the current activity gets one, as on a phone.
 */
public final class PlayerWindow {
    private PlayerWindow() {}

    /** Makes a window the current activity. */
    public static void install() {
        GamePlayer.currentActivity = new PlayerWindow();
    }

    @Override
    public String toString() {
        return "the player's window";
    }
}
