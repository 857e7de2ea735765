// Times the compact writer and nlohmann's dump() on the same analytics payloads (the Log payload, a
// CustomEvent with nested maps, and 200 items of doubles) in alternating rounds, and prints the median, min
// and max of each side and of the ratio nlohmann time / ours (above 1 means ours is faster; goal >= 1.5 on
// the doubles). Thread CPU time, so time preempted on a busy machine counts for neither side. The doubles'
// text is checked against C's printf general format (%.15G, else %.17G), the form the writer promises.
// Usage: json_writer_bench [rounds] (default 21).
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "QuorinSDK/bean/CustomEvent.h"
#include "bench/support/SideBySide.h"
#include "bench/support/Spread.h"
#include "platform/engine/JsonWriter.h"

namespace {

using benchsupport::spreadOf;
using engine::JsonList;
using engine::JsonMap;
using engine::JsonValue;
using Json = nlohmann::ordered_json;

// One payload held twice: as the value our writer takes and as the nlohmann document built to
// mirror it. Each build function fills both sides by hand, so a field changed on one side must be
// changed on the other too, or the two timings stop covering the same work.
struct Payload {
    const char* name;
    JsonValue ours;
    Json theirs;
    std::string expected; // our text as the format promises it; empty when not checked
};

Payload logPayload() {
    engine::JsonTextMap params;
    params.set("server_id", "1001");
    params.set("server_name", "Quellhaven-01");
    params.set("role_id", "884422");
    params.set("role_name", "Aster");
    JsonMap payload;
    payload.set("eventName", "CLIENT_INTO_GAME");
    payload.set("params", params);
    Json theirs = {{"eventName", "CLIENT_INTO_GAME"},
                   {"params",
                    {{"server_id", "1001"},
                     {"server_name", "Quellhaven-01"},
                     {"role_id", "884422"},
                     {"role_name", "Aster"}}}};
    return {"Log payload", JsonValue(std::move(payload)), std::move(theirs), ""};
}

// Our side goes through ToDictionary() here, once, before any timing, so the measured calls cover
// only writing the finished map and not the conversion of the event.
Payload customEventPayload() {
    QuorinSDKNS::CustomEvent event;
    event.eventName = std::string("pay_success");
    event.eventTag = std::string("purchase");
    event.orderId = std::string("GPA.3374-1289-5521-00871");
    event.productId = std::string("com.quellhaven.gems.500");
    event.partnerParameter = std::make_shared<JsonMap>();
    event.partnerParameter->set("channel", "google_play");
    event.partnerParameter->set("level", 37);
    event.partnerParameter->set("vip", true);
    auto items = std::make_shared<JsonList>();
    for (int i = 0; i < 4; ++i) {
        JsonMap item;
        item.set("sku", "gem_pack_" + std::to_string(i));
        item.set("count", 100 * (i + 1));
        item.set("bonus", i % 2 == 0);
        items->push_back(std::move(item));
    }
    event.callbackParameter = std::make_shared<JsonMap>();
    event.callbackParameter->set("items", items);
    event.callbackParameter->set("session", "b3f1c2d4-77aa-4e1b-9c0d-2f5e6a7b8c9d");
    event.revenue = std::make_shared<JsonMap>();
    event.revenue->set("amount", 4.99);
    event.revenue->set("currency", "USD");
    event.logs = std::make_shared<JsonMap>();
    event.logs->set("price", "4.99");
    event.logs->set("currency", "USD");
    event.logs->set("stage", "checkout/confirm");

    // Repeats the formulas of the loop above, so both lists carry equal items: i = 3 gives
    // gem_pack_3, count 400 and bonus false on either side.
    Json itemsJson = Json::array();
    for (int i = 0; i < 4; ++i)
        itemsJson.push_back(
            {{"sku", "gem_pack_" + std::to_string(i)}, {"count", 100 * (i + 1)}, {"bonus", i % 2 == 0}});
    Json theirs = {
        {"eventName", "pay_success"},
        {"eventTag", "purchase"},
        {"orderId", "GPA.3374-1289-5521-00871"},
        {"productId", "com.quellhaven.gems.500"},
        {"partnerParameter", {{"channel", "google_play"}, {"level", 37}, {"vip", true}}},
        {"callbackParameter", {{"items", itemsJson}, {"session", "b3f1c2d4-77aa-4e1b-9c0d-2f5e6a7b8c9d"}}},
        {"revenue", {{"amount", 4.99}, {"currency", "USD"}}},
        {"logs", {{"price", 4.99}, {"currency", "USD"}, {"stage", "checkout/confirm"}}}};
    return {"CustomEvent", JsonValue(event.ToDictionary()), std::move(theirs), ""};
}

// Tries 15 digits first and reads the text back; only if that does not give the same double does
// it take 17, which always do. So 0.1 stays 0.1, while 0.1 + 0.2 reads back as 0.3 at 15 digits
// and becomes 0.30000000000000004. Whole values get no decimal point.
std::string printfGeneral(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    if (std::strtod(buffer, nullptr) != value) std::snprintf(buffer, sizeof buffer, "%.17G", value);
    return buffer;
}

// 200 items of an analytics batch: an id and six doubles each (a timestamp, coordinates, a ratio, a price).
Payload numbersPayload() {
    // The fixed seed makes each run of the same build write the same numbers, so sizes and times
    // can be compared between runs.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto items = std::make_shared<JsonList>();
    Json theirsItems = Json::array();
    std::string expected = "{\"event\":\"positions\",\"items\":[";
    for (int i = 0; i < 200; ++i) {
        // A braced list is evaluated left to right, so the random draws keep a fixed order. The
        // values vary in length: the time steps by an exact binary fraction (1767088800.125 at i =
        // 1) and the price is rounded to cents (a draw of 0.1234 gives 1234 / 100 = 12.34), while
        // raw coordinates usually need the 17-digit form.
        const double values[] = {
            1767088800.0 + i * 0.125, coordinate(random), coordinate(random),
            coordinate(random),       unit(random),       std::round(unit(random) * 9999) / 100};
        const char* keys[] = {"t", "x", "y", "z", "ratio", "price"};
        JsonMap item;
        Json theirsItem = Json::object();
        item.set("id", i);
        theirsItem["id"] = i;
        // The expected text is put together by hand, without spaces and with keys in the order
        // they are set, so the check in main also fails if the writer reorders keys or adds white
        // space. Only items after the first get a leading comma.
        expected += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i);
        for (int k = 0; k < 6; ++k) {
            item.set(keys[k], values[k]);
            theirsItem[keys[k]] = values[k];
            expected += std::string(",\"") + keys[k] + "\":" + printfGeneral(values[k]);
        }
        expected += '}';
        items->push_back(std::move(item));
        theirsItems.push_back(std::move(theirsItem));
    }
    expected += "]}";
    JsonMap payload;
    payload.set("event", "positions");
    payload.set("items", items);
    Json theirs = {{"event", "positions"}, {"items", std::move(theirsItems)}};
    return {"200 doubles", JsonValue(std::move(payload)), std::move(theirs), std::move(expected)};
}

// Only differences between two readings are meaningful. The clock covers the calling thread alone,
// so work handed to another thread would go uncounted.
double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Nanoseconds per call over `calls` calls.
template <class Write>
double timePerCall(Write write, int calls, std::size_t& sink) {
    // Adding up the returned sizes keeps every result in use, so the compiler cannot drop the
    // calls. For example, 0.002 s over 1000 calls gives 2000 ns per call.
    const double start = threadSeconds();
    for (int i = 0; i < calls; ++i)
        sink += write();
    return (threadSeconds() - start) * 1e9 / calls;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::size_t sink = 0;
    int status = 0;
    for (const Payload& payload : {logPayload(), customEventPayload(), numbersPayload()}) {
        // Written once outside the timing, for the format check and for its length, which sets the
        // number of calls: 250 bytes give 2,000,000 / 1000 = 2000 calls, and from 25,000 bytes on
        // the minimum of 20 applies.
        const std::string text = engine::JsonWriter::write(payload.ours);
        // A mismatch does not stop the run: the payload is still timed, and the failure shows in
        // the exit status.
        if (!payload.expected.empty() && text != payload.expected) {
            std::printf("%s: output differs from the promised format\n", payload.name);
            status = 1;
        }
        // About 2 ms per side and round.
        const int calls = std::max(20, static_cast<int>(2'000'000 / (text.size() * 4)));
        // Both lambdas build a whole string and free it within the timed call, so allocation
        // counts for both sides alike.
        auto ours = [&] { return engine::JsonWriter::write(payload.ours).size(); };
        auto theirs = [&] { return payload.theirs.dump().size(); };
        timePerCall(ours, calls, sink); // warm-up
        timePerCall(theirs, calls, sink);
        const auto times = benchsupport::alternateRounds(
            rounds, 1, [&] { return timePerCall(ours, calls, sink); },
            [&] { return timePerCall(theirs, calls, sink); });
        const auto o = spreadOf(times.first);
        const auto t = spreadOf(times.second);
        // The sides are swapped here so that a larger number favours ours: 3000 ns against 1500 ns
        // gives 2.00.
        const auto r = spreadOf(benchsupport::ratiosOf(times.second, times.first));
        std::printf(
            "%-12s %6zu bytes  ours median %9.1f ns (min %.1f, max %.1f)  nlohmann dump median %9.1f ns "
            "(min %.1f, max %.1f)\n",
            payload.name, text.size(), o.median, o.min, o.max, t.median, t.min, t.max);
        // The percent signs in the last argument are printed as they stand, because that text is
        // passed through %s and is not part of the format.
        std::printf("%-12s ratio nlohmann / ours: median %.2f (min %.2f, max %.2f)%s\n", "", r.median, r.min,
                    r.max, payload.expected.empty() ? "" : ", output checked against printf %.15G/%.17G");
        if (text.size() < 400) std::printf("  %s\n", text.c_str());
    }
    // Printing the sum is what makes it observable, and with it the work of the timed calls; it
    // includes the warm-up calls.
    std::printf("%d rounds per payload, sides alternating (checksum %zu)\n", rounds, sink);
    return status;
}
