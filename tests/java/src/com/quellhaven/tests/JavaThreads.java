package com.quellhaven.tests;

import com.quellhaven.player.GamePlayer;

/** Calls into native code from threads that Java starts, and reports what happened. */
public final class JavaThreads {
    private JavaThreads() {}

    /** Calls greet, ping and answer on a new thread; "ok <answer>" or the exception it saw. */
    public static String callGreeter(Object greeter, String name) throws InterruptedException {
        final String[] outcome = new String[1];
        Thread thread = new Thread(() -> {
            try {
                Greeter target = (Greeter) greeter;
                target.greet(name, 7, true, 0.25f, new byte[] {1, 2, (byte) 255}, new FakeActivity("extra"));
                target.ping();
                outcome[0] = "ok " + target.answer();
            } catch (RuntimeException error) {
                outcome[0] = error.getClass().getName() + ": " + error.getMessage();
            }
        }, "greeter-caller");
        thread.start();
        thread.join();
        return outcome[0];
    }

    private static volatile Object held;

    /** Keeps proxy as the only Java reference to it, until pingHeld takes it. */
    public static void hold(Object proxy) {
        held = proxy;
    }

    /** Calls ping on greeter times times, so that the call path gets compiled. */
    public static void pingRepeatedly(Object greeter, int times) {
        Greeter target = (Greeter) greeter;
        for (int i = 0; i < times; i++) target.ping();
    }

    /**
     * On a new thread, takes the held proxy and calls its ping once: while ping runs, the call itself is
     * all that refers to the proxy.
     */
    public static void pingHeld() throws InterruptedException {
        Thread thread = new Thread(() -> takeHeld().ping(), "held-caller");
        thread.start();
        thread.join();
    }

    private static Greeter takeHeld() {
        Greeter target = (Greeter) held;
        held = null;
        return target;
    }

    /** Sends count messages "m0", "m1", ... to objectName from a new thread, then one without text. */
    public static void sendMessages(String objectName, int count) throws InterruptedException {
        Thread thread = new Thread(() -> {
            for (int i = 0; i < count; i++) GamePlayer.sendMessage(objectName, "onMessage", "m" + i);
            GamePlayer.sendMessage(objectName, "onBare");
        }, "message-sender");
        thread.start();
        thread.join();
    }

    /**
     * Starts threads daemon threads that send messages to objectName without end, and returns once each has
     * sent one: they are still sending when the process exits.
     */
    public static void sendFromDaemons(String objectName, int threads) throws InterruptedException {
        java.util.concurrent.CountDownLatch started = new java.util.concurrent.CountDownLatch(threads);
        for (int t = 0; t < threads; t++) {
            Thread thread = new Thread(() -> {
                for (long i = 0;; i++) {
                    GamePlayer.sendMessage(objectName, "onMessage", "m" + i);
                    if (i == 0) started.countDown();
                }
            }, "daemon-sender-" + t);
            thread.setDaemon(true);
            thread.start();
        }
        started.await();
    }

    /** Echoes its arguments as one text; for checking values that cross into Java. */
    public static String echo(String text, int number, boolean flag, float real, byte[] bytes, Object object) {
        StringBuilder out = new StringBuilder();
        out.append(text == null ? "null" : "'" + text + "'").append(' ').append(number).append(' ').append(flag);
        out.append(' ').append(real).append(' ').append(bytes.length);
        for (byte b : bytes) out.append(':').append(b & 0xff);
        return out.append(' ').append(object).toString();
    }

    /** Answers the UTF-16 length and code units of text, to check what crossed. */
    public static String codeUnits(String text) {
        StringBuilder out = new StringBuilder().append(text.length());
        for (int i = 0; i < text.length(); i++) out.append(' ').append(Integer.toHexString(text.charAt(i)));
        return out.toString();
    }

    public static String fromCodeUnits(String hexUnits) {
        StringBuilder out = new StringBuilder();
        for (String unit : hexUnits.split(" ")) out.append((char) Integer.parseInt(unit, 16));
        return out.toString();
    }

    public static boolean isNull(Object value) {
        return value == null;
    }

    public static void fail(String message) {
        throw new UnsupportedOperationException(message);
    }

    public static String answerNull() {
        return null;
    }
}
