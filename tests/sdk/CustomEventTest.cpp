#include <gtest/gtest.h>

#include "QuorinSDK/bean/CustomEvent.h"
#include "platform/engine/JsonWriter.h"
#include "platform/engine/Locale.h"
#include "platform/engine/Log.h"

namespace {

using engine::JsonMap;
using QuorinSDKNS::CustomEvent;

class CustomEventTest : public testing::Test {
protected:
    CustomEventTest() : scoped(sink), saved(engine::Locale::numberFormat()) {
        engine::Locale::setNumberFormat({".", ","});
    }
    ~CustomEventTest() override { engine::Locale::setNumberFormat(saved); }

    static std::shared_ptr<JsonMap>
    logsOf(std::initializer_list<std::pair<std::string, engine::JsonValue>> entries) {
        auto map = std::make_shared<JsonMap>();
        for (const auto& [key, value] : entries)
            map->set(key, value);
        return map;
    }

    engine::CapturingLogSink sink;
    engine::ScopedLogSink scoped;
    engine::NumberFormat saved;
};

TEST_F(CustomEventTest, BareEventIsEmptyObject) {
    EXPECT_EQ(CustomEvent().ToJson(), "{}");
    CustomEvent blank;
    blank.eventName = std::string(1, ' ');
    blank.eventTag = std::string(2, '\t');
    EXPECT_EQ(blank.ToJson(), "{}");
    blank.eventName = "\u3000";
    blank.eventTag = "\u00a0\u3000";
    blank.orderId = "\u2003";
    EXPECT_EQ(blank.ToJson(), "{}");
}

TEST_F(CustomEventTest, PurchasePriceTextBecomesNumber) {
    CustomEvent event;
    event.eventTag = "purchase";
    event.eventName = "pay";
    event.logs = logsOf({{"price", "4.99"}, {"currency", "USD"}});
    EXPECT_EQ(event.ToJson(),
              R"({"eventName":"pay","eventTag":"purchase","logs":{"price":4.99,"currency":"USD"}})");
    EXPECT_TRUE(sink.entries.empty());
}

TEST_F(CustomEventTest, PriceInADecimalCommaLanguage) {
    engine::Locale::setNumberFormat({",", "."});
    CustomEvent event;
    event.eventTag = "subscription";
    event.logs = logsOf({{"price", "1.234,5"}});
    EXPECT_EQ(event.ToJson(), R"({"eventTag":"subscription","logs":{"price":1234.5}})");
}

TEST_F(CustomEventTest, PriceStaysTextForOtherTags) {
    CustomEvent event;
    event.eventTag = "Purchase";
    event.logs = logsOf({{"price", "4.99"}});
    EXPECT_EQ(event.ToJson(), R"({"eventTag":"Purchase","logs":{"price":"4.99"}})");
}

TEST_F(CustomEventTest, UnparsablePriceIsLoggedAndLeftOut) {
    CustomEvent event;
    event.eventTag = "add_to_cart";
    event.logs = logsOf({{"price", "cheap"}});
    EXPECT_EQ(event.ToJson(), R"({"eventTag":"add_to_cart","logs":{}})");
    EXPECT_EQ(sink.texts(engine::LogLevel::Error),
              std::vector<std::string>{"Unable to parse the string to a double. add_to_cart:cheap"});
}

TEST_F(CustomEventTest, NumericPriceAndOtherEntriesStayAsTheyAre) {
    CustomEvent event;
    event.eventTag = "init_checkout";
    event.logs = logsOf({{"n", nullptr}, {"price", 3}, {"Price", "x"}});
    EXPECT_EQ(event.ToJson(), R"({"eventTag":"init_checkout","logs":{"n":null,"price":3,"Price":"x"}})");
}

TEST_F(CustomEventTest, CommerceEventWithoutLogsHasNoLogsMember) {
    CustomEvent event;
    event.eventTag = "purchase";
    EXPECT_EQ(event.ToJson(), R"({"eventTag":"purchase"})");
}

TEST_F(CustomEventTest, MembersFollowTheirFixedOrder) {
    const CustomEvent event{.eventName = "name",
                            .eventTag = "tag",
                            .partnerParameter = logsOf({{"p", true}}),
                            .callbackParameter = std::make_shared<JsonMap>(),
                            .revenue = logsOf({{"r", 2.5f}}),
                            .callbackId = "c",
                            .orderId = "o",
                            .productId = "p",
                            .purchaseToken = "t",
                            .logs = logsOf({{"l", 1}})};
    EXPECT_EQ(event.ToJson(),
              R"({"eventName":"name","eventTag":"tag","callbackId":"c","orderId":"o","productId":"p",)"
              R"("purchaseToken":"t","partnerParameter":{"p":true},"callbackParameter":{},)"
              R"("revenue":{"r":2.5},"logs":{"l":1}})");
}

TEST_F(CustomEventTest, DictionarySharesTheEventsMaps) {
    CustomEvent event;
    event.logs = logsOf({{"a", 1}});
    const JsonMap map = event.ToDictionary();
    event.logs->set("b", 2);
    EXPECT_EQ(engine::JsonWriter::write(map), R"({"logs":{"a":1,"b":2}})");
}

} // namespace
