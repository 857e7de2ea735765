package com.quellhaven.player;

import java.lang.ref.Cleaner;
import java.lang.ref.Reference;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * The handler behind a native interface proxy: every interface method call goes to native code by method
 * name with its arguments, on the caller's thread. The native object lives until the proxy is collected.
 */
final class NativeInvocationHandler implements InvocationHandler {
    private static final Cleaner CLEANER = Cleaner.create();

    private final long handle;
    private final String interfaceName;

    private NativeInvocationHandler(long handle, String interfaceName) {
        this.handle = handle;
        this.interfaceName = interfaceName;
    }

    /** A proxy for the interface; owns {@code handle} once it returns. */
    static Object newProxy(String interfaceName, long handle) throws ClassNotFoundException {
        Class<?> type = Class.forName(interfaceName, false, NativeInvocationHandler.class.getClassLoader());
        if (!type.isInterface()) throw new IllegalArgumentException(interfaceName + " is not an interface");
        NativeInvocationHandler handler = new NativeInvocationHandler(handle, interfaceName);
        Object proxy = Proxy.newProxyInstance(type.getClassLoader(), new Class<?>[] {type}, handler);
        CLEANER.register(handler, () -> release(handle));
        return proxy;
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "equals": return proxy == args[0];
                case "hashCode": return System.identityHashCode(proxy);
                default: return "NativeProxy(" + interfaceName + ")";
            }
        }
        try {
            invokeNative(handle, method.getName(), args == null ? new Object[0] : args);
        } finally {
            // Compiled code may drop this handler once handle is read; the Cleaner would then free the
            // native object while invokeNative still uses it.
            Reference.reachabilityFence(this);
        }
        return defaultValue(method.getReturnType());
    }

    private static Object defaultValue(Class<?> type) {
        if (!type.isPrimitive() || type == void.class) return null;
        if (type == boolean.class) return false;
        if (type == char.class) return '\0';
        if (type == byte.class) return (byte) 0;
        if (type == short.class) return (short) 0;
        if (type == int.class) return 0;
        if (type == long.class) return 0L;
        if (type == float.class) return 0f;
        return 0d;
    }

    private static native void invokeNative(long handle, String method, Object[] args);

    private static native void release(long handle);
}
