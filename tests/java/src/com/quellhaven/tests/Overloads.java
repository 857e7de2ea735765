package com.quellhaven.tests;

/** Static overloads for tests of how native calls choose a method; each answers which one ran. */
public final class Overloads {
    private Overloads() {}

    public static class Animal {}

    public static class Cat extends Animal {
        /** Inherited by Cat's class: found when called on Cat. */
        public static String family() {
            return "family(Cat)";
        }
    }

    public static final class Kitten extends Cat {}

    /** The object the last make made, for native code to read. */
    public static Object made;

    /** Makes an Animal, a Cat or a Kitten. */
    public static void make(String kind) {
        switch (kind) {
            case "Animal": made = new Animal(); break;
            case "Cat": made = new Cat(); break;
            default: made = new Kitten(); break;
        }
    }

    public static String pick(String value) {
        return "pick(String)";
    }

    public static String pick(Object value) {
        return "pick(Object)";
    }

    public static String pick(int value) {
        return "pick(int)";
    }

    public static String pick(boolean value) {
        return "pick(boolean)";
    }

    public static String pick(float value) {
        return "pick(float)";
    }

    public static String pick(byte[] value) {
        return "pick(byte[])";
    }

    public static String pick(String first, int second) {
        return "pick(String, int)";
    }

    public static String pick(Object first, int second) {
        return "pick(Object, int)";
    }

    public static String animal(Animal value) {
        return "animal(Animal)";
    }

    public static String animal(Cat value) {
        return "animal(Cat)";
    }

    public static String nullable(CharSequence value) {
        return "nullable(CharSequence)";
    }

    public static String nullable(String value) {
        return "nullable(String)";
    }

    public static String boxedOnly(Integer value) {
        return "boxedOnly(Integer)";
    }

    public static String primitiveOnly(int value) {
        return "primitiveOnly(int)";
    }

    public static boolean flag(String value) {
        return value != null;
    }

    private static int failuresLeft;

    /** The next count calls of flaky throw IllegalStateException; later ones answer "flaky ran". */
    public static void failNext(int count) {
        failuresLeft = count;
    }

    public static String flaky() {
        if (failuresLeft > 0) {
            failuresLeft--;
            throw new IllegalStateException("flaky failed");
        }
        return "flaky ran";
    }
}
