package com.quellhaven.tests;

/** An interface that interop tests implement with native proxies. */
public interface Greeter {
    void greet(String name, int count, boolean loud, float volume, byte[] data, Object extra);

    void ping();

    int answer();
}
