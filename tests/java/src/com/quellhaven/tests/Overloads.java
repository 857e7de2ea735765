package com.quellhaven.tests;

/** Static overloads for tests of how native calls choose a method; each answers which one ran. */
public final class Overloads {
    private Overloads() {}

    public static class Animal {
        /** Hidden in Cat by Cat's own. */
        public static String own(String value) {
            return "Animal.own(String)";
        }

        /** Inherited by Cat, and more specific than Cat's own kind(Object). */
        public static String kind(String value) {
            return "Animal.kind(String)";
        }
    }

    public static class Cat extends Animal {
        /** Inherited by Cat's class: found when called on Cat. */
        public static String family() {
            return "family(Cat)";
        }

        public static String own(String value) {
            return "Cat.own(String)";
        }

        public static String kind(Object value) {
            return "Cat.kind(Object)";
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

    /** A String is both: neither is more specific. */
    public static String which2(CharSequence value) {
        return "which2(CharSequence)";
    }

    public static String which2(Comparable<?> value) {
        return "which2(Comparable)";
    }

    /** A null reference fits both: neither is more specific. */
    public static String textOrBytes(String value) {
        return "textOrBytes(String)";
    }

    public static String textOrBytes(byte[] value) {
        return "textOrBytes(byte[])";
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
