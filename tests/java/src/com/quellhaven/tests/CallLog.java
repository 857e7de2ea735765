package com.quellhaven.tests;

import com.quellhaven.player.GamePlayer;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Records the static calls a test double receives (method name, declared parameter types, argument values)
 * and answers them with the results and failures a test scripted per method name.
 */
public final class CallLog {
    private final Class<?> owner;
    private final List<String> calls = new ArrayList<>();
    private final Map<String, String> results = new HashMap<>();
    private final Map<String, String> failures = new HashMap<>();
    private final Map<String, List<String[]>> answers = new HashMap<>();

    public CallLog(Class<?> owner) {
        this.owner = owner;
    }

    public synchronized void reset() {
        calls.clear();
        results.clear();
        failures.clear();
        answers.clear();
    }

    /**
     * After each later call of {@code method}, sends {@code operation} with {@code text} to the scene object
     * {@code objectName} through the player class, from a new Java thread (joined before the call returns).
     */
    public synchronized void scriptAnswer(String method, String objectName, String operation, String text) {
        answers.computeIfAbsent(method, key -> new ArrayList<>()).add(new String[] {objectName, operation, text});
    }

    public synchronized void scriptResult(String method, String result) {
        results.put(method, result);
    }

    public synchronized void scriptFailure(String method, String message) {
        failures.put(method, message);
    }

    /** The calls so far as a JSON array of {"method", "args": [{"type", "value"}]}. */
    public synchronized String recorded() {
        return "[" + String.join(",", calls) + "]";
    }

    /** Records one call and answers its scripted result (null when none), or throws its scripted failure. */
    public synchronized String record(String method, Object... args) {
        Class<?>[] types = parameterTypes(method);
        StringBuilder call = new StringBuilder("{\"method\":").append(quote(method)).append(",\"args\":[");
        for (int i = 0; i < args.length; i++) {
            if (i > 0) call.append(',');
            call.append("{\"type\":").append(quote(types[i].getTypeName()));
            call.append(",\"value\":").append(quote(valueText(args[i]))).append('}');
        }
        calls.add(call.append("]}").toString());
        String failure = failures.get(method);
        if (failure != null) throw new IllegalStateException(failure);
        sendAnswers(method);
        return results.get(method);
    }

    private void sendAnswers(String method) {
        List<String[]> scripted = answers.get(method);
        if (scripted == null) return;
        List<String[]> messages = new ArrayList<>(scripted);
        Thread sender = new Thread(() -> {
            for (String[] m : messages) GamePlayer.sendMessage(m[0], m[1], m[2]);
        }, "sdk-answer");
        sender.start();
        try {
            sender.join();
        } catch (InterruptedException error) {
            Thread.currentThread().interrupt();
        }
    }

    private Class<?>[] parameterTypes(String method) {
        for (Method candidate : owner.getDeclaredMethods()) {
            if (candidate.getName().equals(method)) return candidate.getParameterTypes();
        }
        throw new IllegalArgumentException("no method " + method);
    }

    private static String valueText(Object value) {
        if (value == null) return null;
        if (value instanceof byte[]) {
            StringBuilder hex = new StringBuilder();
            for (byte b : (byte[]) value) hex.append(String.format("%02x", b & 0xff));
            return hex.toString();
        }
        if (value instanceof String || value instanceof Number || value instanceof Boolean) {
            return String.valueOf(value);
        }
        return value.getClass().getName() + ":" + value;
    }

    public static String quote(String text) {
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
