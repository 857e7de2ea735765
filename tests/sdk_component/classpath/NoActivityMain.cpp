// Runs the tests of a current activity that cannot be read: the player class ahead of the player jar has
// no activity field.
#include <gtest/gtest.h>

#include "TestJars.h"
#include "platform/java/Jvm.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    java::Jvm::configure({{testjars::renamedPlayer, testjars::player, testjars::testDoubles},
                          {"-Xmx64m", "-XX:+UseSerialGC", "-Xcheck:jni"}});
    return RUN_ALL_TESTS();
}
