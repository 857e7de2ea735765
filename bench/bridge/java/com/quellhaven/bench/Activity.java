package com.quellhaven.bench;

import com.quellhaven.player.GamePlayer;

/** Stands in for the Android activity that the player class holds. */
public final class Activity {
    public static void install() {
        GamePlayer.currentActivity = new Activity();
    }
}
