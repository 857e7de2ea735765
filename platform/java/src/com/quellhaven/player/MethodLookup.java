package com.quellhaven.player;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

/**
 * Finds the static method that native code calls, from its name, argument types and result type. Native
 * code keeps each answer, so this runs once per class, name, argument types and result.
 */
final class MethodLookup {
    private MethodLookup() {}

    /**
     * The static method of {@code owner} (or a superclass) named {@code name} whose result type is
     * {@code resultType} and whose parameters accept {@code argTypes}; a null entry is a null reference,
     * which any reference parameter accepts. The most specific match wins.
     */
    static Method findStatic(Class<?> owner, String name, Class<?>[] argTypes, Class<?> resultType)
            throws NoSuchMethodException {
        Method best = null;
        for (Class<?> c = owner; c != null; c = c.getSuperclass()) {
            for (Method method : c.getDeclaredMethods()) {
                if (!Modifier.isStatic(method.getModifiers()) || !method.getName().equals(name)) continue;
                if (method.getReturnType() != resultType) continue;
                Class<?>[] params = method.getParameterTypes();
                if (!accepts(params, argTypes)) continue;
                if (best == null || assignable(params, best.getParameterTypes())) best = method;
            }
        }
        if (best == null) {
            throw new NoSuchMethodException("static " + resultType.getName() + " " + owner.getName() + "."
                    + name + describe(argTypes));
        }
        return best;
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
