// Times the compact writer and nlohmann's dump() on the same analytics payloads (the Log payload and a
// CustomEvent with nested maps) and prints ours against theirs as a ratio (above 1 means ours is faster).
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "QuorinSDK/bean/CustomEvent.h"
#include "platform/engine/JsonWriter.h"

namespace {

using engine::JsonList;
using engine::JsonMap;
using engine::JsonValue;
using Json = nlohmann::ordered_json;

struct Payload {
    const char* name;
    JsonValue ours;
    Json theirs;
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
    return {"Log payload", JsonValue(std::move(payload)), std::move(theirs)};
}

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
    return {"CustomEvent", JsonValue(event.ToDictionary()), std::move(theirs)};
}

// Best of several rounds, in nanoseconds per call.
double timePerCall(const std::function<std::size_t()>& write, int calls) {
    double best = 1e30;
    std::size_t sink = 0;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            sink += write();
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / calls);
    }
    if (sink == 0) std::puts("");
    return best;
}

} // namespace

int main() {
    const int calls = 200000;
    double oursTotal = 0;
    double theirsTotal = 0;
    for (const Payload& payload : {logPayload(), customEventPayload()}) {
        const double ours =
            timePerCall([&] { return engine::JsonWriter::write(payload.ours).size(); }, calls);
        const double theirs = timePerCall([&] { return payload.theirs.dump().size(); }, calls);
        oursTotal += ours;
        theirsTotal += theirs;
        std::printf("%-12s ours %7.1f ns  nlohmann dump %7.1f ns  ratio %.2f\n  %s\n", payload.name, ours,
                    theirs, theirs / ours, engine::JsonWriter::write(payload.ours).c_str());
    }
    std::printf("overall ratio (nlohmann time / ours): %.2f\n", theirsTotal / oursTotal);
    return 0;
}
