// Runs the tests of a consent listener whose Java interface is missing: the class path holds the player
// jar alone.
#include <gtest/gtest.h>

#include "TestJars.h"
#include "platform/java/Jvm.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    java::Jvm::configure({{testjars::player}, {"-Xmx64m", "-XX:+UseSerialGC", "-Xcheck:jni"}});
    return RUN_ALL_TESTS();
}
