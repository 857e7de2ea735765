// Times SDK bridge operations as the game makes them (QuorinSDKBridgeAndroid: its class handle opened once,
// the method chosen from name, argument types and result) against the same calls written by hand in JNI
// with the class and method ids looked up once. The Java side is a bridge class whose methods do next to
// nothing. Each round runs every operation a number of times on both sides, alternating which side goes
// first; times are the calling thread's processor time. Prints per operation the median, minimum and
// maximum nanoseconds per call of each side and the bridge / direct ratio (goal: at most 2).
// Usage: bench_bridge [rounds] (default 15).
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <time.h>

#include "BenchJars.h"
#include "QuorinSDK/bridge/QuorinSDKBridgeAndroid.h"
#include "bench/support/Spread.h"
#include "platform/java/GamePlayer.h"
#include "platform/java/JavaClass.h"
#include "platform/java/Jvm.h"

namespace {

using benchsupport::Spread;
using benchsupport::spreadOf;

// The clock is read twice per batch, so the cost of reading it is spread thin: 400 ns of clock
// overhead would add 0.1 ns to each of 4000 calls.
constexpr int callsPerRound = 4000;
constexpr double goal = 2.0;

// Time spent waiting or descheduled does not count, nor does work on other threads such as the
// JIT's. Seconds and nanoseconds are joined into one number: 2 s and 500 ns give 2000000500. A
// double holds such whole numbers exactly up to about 9e15, roughly 104 days of processor time.
double threadNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Hand-written JNI: the class, the field and the method ids looked up once, the environment taken once.
class Direct {
public:
    // A JNIEnv belongs to one thread, so the object must be used on the thread that constructs it.
    // The class lookups come first because the field and method ids below are looked up in those
    // classes.
    Direct() : env_(java::Jvm::env()) {
        bridge_ = globalClass("com/quorinsdk/quorinandroidsdk/QuorinNativeBridge");
        player_ = globalClass("com/quellhaven/player/GamePlayer");
        activity_ = env_->GetStaticFieldID(player_, "currentActivity", "Ljava/lang/Object;");
        setActivity_ = method("setActivity", "(Ljava/lang/Object;)V");
        init_ = method("init", "(Ljava/lang/String;)V");
        onResume_ = method("onResume", "()V");
        logThirdLevel_ = method("logThirdLevel", "(I)V");
        hasInterstitial_ = method("hasInterstitial", "(Ljava/lang/String;)Z");
        getUMPParameters_ = method("getUMPParameters", "()Ljava/lang/String;");
        setBannerBackgroundColor_ = method("setBannerBackgroundColor", "(FFFF)V");
        uploadRoleLogin_ = method(
            "uploadRoleLogin", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
        shareFacebookAsync_ = method("shareFacebookAsync", "(Ljava/lang/String;[B)V");
        check();
    }

    // One timed call covers a static field read and two Java calls, since the activity is fetched
    // and handed over again before each init.
    void initWithConfig(const std::string& config) {
        jobject activity = env_->GetStaticObjectField(player_, activity_);
        check();
        env_->CallStaticVoidMethod(bridge_, setActivity_, activity);
        check();
        // The benchmark loops in native code and does not return to Java between calls, so local
        // references are not freed on their own. Without these deletes every call would leave some
        // behind, thousands per batch.
        env_->DeleteLocalRef(activity);
        callWithText(init_, config);
    }
    void onResume() {
        env_->CallStaticVoidMethod(bridge_, onResume_);
        check();
    }
    void logThirdLevel(std::int32_t level) {
        env_->CallStaticVoidMethod(bridge_, logThirdLevel_, static_cast<jint>(level));
        check();
    }
    bool hasInterstitial(const std::string& entry) {
        jstring text = env_->NewStringUTF(entry.c_str());
        // The result is turned into a bool before the exception check, but it is returned only if
        // the check passes; after a Java exception the value would mean nothing.
        const bool answer = env_->CallStaticBooleanMethod(bridge_, hasInterstitial_, text) == JNI_TRUE;
        check();
        env_->DeleteLocalRef(text);
        return answer;
    }
    std::string getUMPParameters() {
        auto text = static_cast<jstring>(env_->CallStaticObjectMethod(bridge_, getUMPParameters_));
        check();
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        // The characters belong to the JVM until they are released, so they are copied into the
        // answer first.
        std::string answer(chars);
        env_->ReleaseStringUTFChars(text, chars);
        env_->DeleteLocalRef(text);
        return answer;
    }
    void setBannerBackgroundColor(float red, float green, float blue, float alpha) {
        // The Java parameters are floats (FFFF), but a C variadic call passes floating-point
        // arguments as double, and JNI narrows them again by the signature. The casts spell out
        // that promotion.
        env_->CallStaticVoidMethod(bridge_, setBannerBackgroundColor_, static_cast<jdouble>(red),
                                   static_cast<jdouble>(green), static_cast<jdouble>(blue),
                                   static_cast<jdouble>(alpha));
        check();
    }
    void uploadRoleLogin(const std::string& a, const std::string& b, const std::string& c,
                         const std::string& d) {
        // Four strings are created and four references dropped per call, so this operation weighs
        // mostly the cost of passing text.
        jstring texts[] = {env_->NewStringUTF(a.c_str()), env_->NewStringUTF(b.c_str()),
                           env_->NewStringUTF(c.c_str()), env_->NewStringUTF(d.c_str())};
        env_->CallStaticVoidMethod(bridge_, uploadRoleLogin_, texts[0], texts[1], texts[2], texts[3]);
        check();
        for (jstring text : texts)
            env_->DeleteLocalRef(text);
    }
    void shareFacebookAsync(const std::string& url, const std::vector<std::uint8_t>& image) {
        jstring text = env_->NewStringUTF(url.c_str());
        jbyteArray bytes = env_->NewByteArray(static_cast<jsize>(image.size()));
        // Copies the whole image into the new Java array on each call, so the time grows with the
        // image size. The cast only reinterprets unsigned bytes as Java's signed ones; the bits
        // stay the same, and 0x5a is 90 either way.
        env_->SetByteArrayRegion(bytes, 0, static_cast<jsize>(image.size()),
                                 reinterpret_cast<const jbyte*>(image.data()));
        env_->CallStaticVoidMethod(bridge_, shareFacebookAsync_, text, bytes);
        check();
        env_->DeleteLocalRef(bytes);
        env_->DeleteLocalRef(text);
    }

private:
    // FindClass gives a local reference. The global one made from it can be kept in a field, and
    // it keeps the class loaded, which in turn keeps the ids looked up in it valid.
    jclass globalClass(const char* path) {
        jclass local = env_->FindClass(path);
        check();
        auto global = static_cast<jclass>(env_->NewGlobalRef(local));
        env_->DeleteLocalRef(local);
        return global;
    }
    // Needs bridge_ to be set already. A wrong name or signature raises a Java exception here, so
    // a mismatch with the bridge class ends the program at construction and not in the middle of a
    // measurement.
    jmethodID method(const char* name, const char* signature) {
        jmethodID id = env_->GetStaticMethodID(bridge_, name, signature);
        check();
        return id;
    }
    void callWithText(jmethodID id, const std::string& value) {
        jstring text = env_->NewStringUTF(value.c_str());
        env_->CallStaticVoidMethod(bridge_, id, text);
        check();
        env_->DeleteLocalRef(text);
    }
    // Any pending Java exception prints its stack trace and ends the process, so a failed call
    // cannot slip into the figures as a fast one. The test itself is part of the direct side's
    // measured time.
    void check() {
        if (!env_->ExceptionCheck()) return;
        env_->ExceptionDescribe();
        std::abort();
    }

    JNIEnv* env_;
    jclass bridge_ = nullptr;
    jclass player_ = nullptr;
    jfieldID activity_ = nullptr;
    jmethodID setActivity_ = nullptr;
    jmethodID init_ = nullptr;
    jmethodID onResume_ = nullptr;
    jmethodID logThirdLevel_ = nullptr;
    jmethodID hasInterstitial_ = nullptr;
    jmethodID getUMPParameters_ = nullptr;
    jmethodID setBannerBackgroundColor_ = nullptr;
    jmethodID uploadRoleLogin_ = nullptr;
    jmethodID shareFacebookAsync_ = nullptr;
};

// The same operation on both sides, with equal arguments, so that the two times can be divided by
// each other.
struct Operation {
    const char* name;
    std::function<void()> bridge;
    std::function<void()> direct;
};

// Each vector gains one entry per round, so the same index in all three refers to the same round.
// The totals in main rely on this.
struct Samples {
    std::vector<double> bridgeNs;
    std::vector<double> directNs;
    std::vector<double> ratios;
};

// Both sides are called through std::function, so its cost is in both figures and draws the ratio
// slightly towards 1: with 5 ns added to each, 300 / 100 = 3.00 becomes 305 / 105 = 2.90.
double nanosecondsPerCall(const std::function<void()>& call) {
    const double start = threadNanoseconds();
    for (int i = 0; i < callsPerRound; ++i)
        call();
    return (threadNanoseconds() - start) / callsPerRound;
}

// The lambdas hold bridge and direct by reference, so both must outlive the list. The texts and
// the image are captured by value because these locals are gone once the function returns; they
// are built once and their construction is not timed.
std::vector<Operation> operations(QuorinSDKNS::QuorinSDKBridgeAndroid& bridge, Direct& direct) {
    const std::string config = R"({"appId":"quellhaven","channel":"google_play","debug":false})";
    const std::string entry = "main_menu";
    const std::string url = "https://quellhaven.example/share/8812";
    const std::vector<std::uint8_t> image(2048, 0x5a);
    std::vector<Operation> list;
    list.push_back({"initWithConfig", [&bridge, config] { bridge.initWithConfig(config); },
                    [&direct, config] { direct.initWithConfig(config); }});
    list.push_back({"onResume", [&bridge] { bridge.onResume(); }, [&direct] { direct.onResume(); }});
    list.push_back(
        {"logThirdLevel", [&bridge] { bridge.logThirdLevel(37); }, [&direct] { direct.logThirdLevel(37); }});
    list.push_back({"HasInterstitial", [&bridge, entry] { bridge.HasInterstitial(entry); },
                    [&direct, entry] { direct.hasInterstitial(entry); }});
    list.push_back({"GetUMPParameters", [&bridge] { bridge.GetUMPParameters(); },
                    [&direct] { direct.getUMPParameters(); }});
    list.push_back({"SetBannerBackgroundColor",
                    [&bridge] { bridge.SetBannerBackgroundColor(0.1f, 0.2f, 0.3f, 1); },
                    [&direct] { direct.setBannerBackgroundColor(0.1f, 0.2f, 0.3f, 1); }});
    list.push_back({"UploadRoleLogin",
                    [&bridge] { bridge.UploadRoleLogin("1001", "Quellhaven-01", "884422", "Aster"); },
                    [&direct] { direct.uploadRoleLogin("1001", "Quellhaven-01", "884422", "Aster"); }});
    list.push_back({"shareFacebookAsync", [&bridge, url, image] { bridge.shareFacebookAsync(url, image); },
                    [&direct, url, image] { direct.shareFacebookAsync(url, image); }});
    return list;
}

void printLine(const char* name, const Spread& bridge, const Spread& direct, const Spread& ratio) {
    std::printf(
        "%-26s bridge %8.1f ns [%8.1f %8.1f]  direct %7.1f ns [%7.1f %7.1f]  ratio %5.2f [%5.2f %5.2f]\n",
        name, bridge.median, bridge.min, bridge.max, direct.median, direct.min, direct.max, ratio.median,
        ratio.min, ratio.max);
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number makes atoi return 0, which is raised to 1; at least one round
    // keeps the sample vectors from being empty.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    // The class path and options are set before the first Java call, and before Direct takes its
    // environment in its constructor.
    java::Jvm::configure({{benchjars::player, benchjars::bridge}, {"-Xmx64m"}});
    java::JavaClass("com.quellhaven.bench.Activity").callStatic("install", {});
    QuorinSDKNS::QuorinSDKBridgeAndroid bridge;
    Direct direct;
    const std::vector<Operation> list = operations(bridge, direct);
    std::vector<Samples> samples(list.size());
    // Three batches per side make 12000 unrecorded calls of each operation.
    for (const Operation& operation : list) { // warm-up: the JIT, and whatever the first call resolves
        for (int i = 0; i < 3; ++i) {
            nanosecondsPerCall(operation.bridge);
            nanosecondsPerCall(operation.direct);
        }
    }
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Operation& operation = list[i];
            double bridgeNs = 0;
            double directNs = 0;
            // The order flips from round to round and between neighbouring operations: in round 0
            // operation 0 runs the bridge first and operation 1 the direct side; in round 1 it is
            // the other way round. Any gain from running second is thus shared between the sides.
            if ((round + i) % 2 == 0) {
                bridgeNs = nanosecondsPerCall(operation.bridge);
                directNs = nanosecondsPerCall(operation.direct);
            } else {
                directNs = nanosecondsPerCall(operation.direct);
                bridgeNs = nanosecondsPerCall(operation.bridge);
            }
            samples[i].bridgeNs.push_back(bridgeNs);
            samples[i].directNs.push_back(directNs);
            // The ratio is taken within the round, from two batches run back to back, so a slow
            // spell that covers both largely cancels out.
            samples[i].ratios.push_back(bridgeNs / directNs);
        }
    }
    std::printf("%d rounds of %d calls per operation and side; processor time of the calling thread\n",
                rounds, callsPerRound);
    std::vector<double> bridgeTotals(static_cast<std::size_t>(rounds), 0);
    std::vector<double> directTotals(static_cast<std::size_t>(rounds), 0);
    std::vector<double> worst;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Samples& times = samples[i];
        const Spread ratio = spreadOf(times.ratios);
        printLine(list[i].name, spreadOf(times.bridgeNs), spreadOf(times.directNs), ratio);
        worst.push_back(ratio.median);
        // Adds up, for each round, one call of each operation, so slow operations weigh more in
        // the total than quick ones.
        for (std::size_t r = 0; r < bridgeTotals.size(); ++r) {
            bridgeTotals[r] += times.bridgeNs[r];
            directTotals[r] += times.directNs[r];
        }
    }
    std::vector<double> totalRatios;
    // Divides the sums instead of averaging the ratios: operations at 100 / 50 and 900 / 900 ns
    // give 1000 / 950 = 1.05, where the mean of their ratios would be 1.50.
    for (std::size_t r = 0; r < bridgeTotals.size(); ++r)
        totalRatios.push_back(bridgeTotals[r] / directTotals[r]);
    printLine("all operations, one each", spreadOf(bridgeTotals), spreadOf(directTotals),
              spreadOf(totalRatios));
    // The goal is judged by the operation with the highest median ratio, so one good average
    // cannot hide a slow operation, while a single odd round hardly moves a median. The verdict is
    // only printed; the exit status is 0 either way.
    const double highest = spreadOf(worst).max;
    std::printf("highest median ratio %.2f (goal: at most %.2f): %s\n", highest, goal,
                highest <= goal ? "met" : "not met");
    return 0;
}
