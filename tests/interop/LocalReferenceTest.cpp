// Static calls free every JNI local reference they make: a native thread that never returns to Java would
// otherwise pile them up. The test JVM runs with -Xcheck:jni, which warns on standard output once a thread
// holds more local references than it asked room for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "platform/java/GamePlayer.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaError.h"

namespace {

using java::JavaClass;
using java::JavaValue;

// What the process writes to its standard output (file descriptor 1) while this lives.
class StdoutCapture {
public:
    StdoutCapture() : file_(std::tmpfile()), saved_(::dup(1)) {
        std::fflush(stdout);
        ::dup2(::fileno(file_), 1);
    }
    ~StdoutCapture() {
        restore();
        std::fclose(file_); // a tmpfile is removed when closed
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    std::string text() {
        restore();
        std::string captured;
        std::rewind(file_);
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_))
            captured.push_back(static_cast<char>(c));
        return captured;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
        saved_ = -1;
    }

    std::FILE* file_;
    int saved_;
};

void manyCalls() {
    const JavaClass overloads("com.quellhaven.tests.Overloads");
    overloads.callStatic("make", {JavaValue(std::optional<std::string>("Cat"))});
    const java::JavaObject cat = overloads.getStaticObject("made");
    const std::string accented = "\xc3\xa9t\xc3\xa9";
    for (int i = 0; i < 100; ++i) {
        overloads.callStaticString("pick", {JavaValue(std::optional<std::string>("ascii")), std::int32_t{i}});
        overloads.callStaticString("pick", {JavaValue(std::optional<std::string>(accented))});
        overloads.callStaticString("pick", {java::JavaBytes{1, 2, 3}});
        overloads.callStaticString("animal", {cat});
        overloads.callStaticBool("flag", {JavaValue(std::optional<std::string>())});
        overloads.setStaticObject("made", cat);
        java::GamePlayer::currentActivity();
        try {
            overloads.callStaticString("boxedOnly", {std::int32_t{i}});
        } catch (const java::JavaError&) {
        }
        overloads.callStatic("failNext", {std::int32_t{1}});
        try {
            overloads.callStaticString("flaky", {});
        } catch (const java::JavaError&) {
        }
    }
}

TEST(LocalReferences, CallsOnALongLivedThreadLeaveNone) {
    StdoutCapture capture;
    std::thread(manyCalls).join();
    const std::string written = capture.text();
    EXPECT_EQ(written.find("JNI local refs"), std::string::npos) << written.substr(0, 400);
}

} // namespace
