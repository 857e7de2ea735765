// Runs the SDK component tests with the JVM class path holding the player jar and the test doubles.
#include <gtest/gtest.h>

#include "TestJars.h"
#include "platform/java/Jvm.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    java::Jvm::configure(
        {{testjars::player, testjars::testDoubles}, {"-Xmx128m", "-XX:+UseSerialGC", "-Xcheck:jni"}});
    return RUN_ALL_TESTS();
}
