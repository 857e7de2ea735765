package com.quellhaven.tests;

import com.quellhaven.player.GamePlayer;

/** Stands in for the Android activity that the player class holds. */
public final class FakeActivity {
    private final String name;

    public FakeActivity(String name) {
        this.name = name;
    }

    public static void install(String name) {
        GamePlayer.currentActivity = name == null ? null : new FakeActivity(name);
    }

    @Override
    public String toString() {
        return name;
    }
}
