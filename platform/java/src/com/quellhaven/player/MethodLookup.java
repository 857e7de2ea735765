package com.quellhaven.player;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * Finds the static method that native code calls, from its name, argument types and result type. Native
 * code keeps each answer, so this runs once per class, name, argument types and result.
 */
final class MethodLookup {
    private MethodLookup() {}

    /**
     * The static method of {@code owner} (or a superclass) named {@code name} whose result type is
     * {@code resultType} and whose parameters accept {@code argTypes}; a null entry is a null reference,
     * which any reference parameter accepts. As in Java, a method hides a superclass's method with the same
     * parameters, and the most specific match wins; when no match is more specific than all others the call
     * is ambiguous and refused, naming the candidates.
     */
    static Method findStatic(Class<?> owner, String name, Class<?>[] argTypes, Class<?> resultType)
            throws NoSuchMethodException {
        List<Method> fits = new ArrayList<>();
        List<Class<?>[]> declared = new ArrayList<>(); // parameters declared below the class walked
        for (Class<?> c = owner; c != null; c = c.getSuperclass()) {
            List<Class<?>[]> here = new ArrayList<>();
            for (Method method : c.getDeclaredMethods()) {
                if (!Modifier.isStatic(method.getModifiers()) || !method.getName().equals(name)) continue;
                Class<?>[] params = method.getParameterTypes();
                here.add(params);
                if (hidden(params, declared) || method.getReturnType() != resultType) continue;
                if (accepts(params, argTypes)) fits.add(method);
            }
            declared.addAll(here);
        }
        List<Method> best = new ArrayList<>();
        for (Method method : fits) {
            if (!beaten(method, fits)) best.add(method);
        }
        if (best.size() == 1) return best.get(0);
        String call = "static " + resultType.getName() + " " + owner.getName() + "." + name
                + describe(argTypes);
        if (best.isEmpty()) throw new NoSuchMethodException(call);
        List<String> candidates = new ArrayList<>();
        for (Method method : best) candidates.add(method.toString());
        Collections.sort(candidates);
        throw new NoSuchMethodException(call + " is ambiguous between " + String.join(" and ", candidates));
    }

    private static boolean hidden(Class<?>[] params, List<Class<?>[]> declared) {
        for (Class<?>[] other : declared) {
            if (Arrays.equals(params, other)) return true;
        }
        return false;
    }

    /** Whether another fit is more specific than method (no two fits have the same parameters). */
    private static boolean beaten(Method method, List<Method> fits) {
        for (Method other : fits) {
            if (other != method && assignable(other.getParameterTypes(), method.getParameterTypes())) {
                return true;
            }
        }
        return false;
    }

    private static boolean accepts(Class<?>[] params, Class<?>[] argTypes) {
        if (params.length != argTypes.length) return false;
        for (int i = 0; i < params.length; i++) {
            Class<?> arg = argTypes[i];
            if (arg == null ? params[i].isPrimitive() : !params[i].isAssignableFrom(arg)) return false;
        }
        return true;
    }

    private static boolean assignable(Class<?>[] narrow, Class<?>[] wide) {
        for (int i = 0; i < narrow.length; i++) {
            if (!wide[i].isAssignableFrom(narrow[i])) return false;
        }
        return true;
    }

    private static String describe(Class<?>[] argTypes) {
        StringBuilder text = new StringBuilder("(");
        for (int i = 0; i < argTypes.length; i++) {
            if (i > 0) text.append(", ");
            text.append(argTypes[i] == null ? "null" : argTypes[i].getTypeName());
        }
        return text.append(')').toString();
    }
}
