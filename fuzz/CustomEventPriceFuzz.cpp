// Fuzzes the custom event's price parsing: the first input byte picks the number format of the device
// language and whether the tag is a commerce tag, the rest is the "price" text of the event's logs. The
// price becomes exactly the number the locale reads from it, or is left out with an error entry.
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "QuorinSDK/bean/CustomEvent.h"
#include "fuzz/FuzzCheck.h"
#include "platform/engine/Locale.h"
#include "platform/engine/Log.h"

namespace {

const engine::NumberFormat formats[] = {{".", ","},           {",", "."}, {",", "\u00a0"},
                                        {"\u066b", "\u066c"}, {".", "'"}, {",", " "}};

const engine::JsonMap& mapOf(const engine::JsonValue& value) {
    const auto* map = std::get_if<std::shared_ptr<const engine::JsonMap>>(&value.variant());
    fuzz::check(map && *map, "logs is not a map");
    return **map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const engine::NumberFormat& format = formats[(data[0] & 0x7F) % std::size(formats)];
    const bool commerce = data[0] & 0x80;
    const std::string price(reinterpret_cast<const char*>(data + 1), size - 1);
    engine::Locale::setNumberFormat(format);
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture(log);

    QuorinSDKNS::CustomEvent event;
    event.eventName = "fuzz";
    event.eventTag = commerce ? "purchase" : "level_up";
    event.logs = std::make_shared<engine::JsonMap>();
    event.logs->set("price", price);
    event.logs->set("count", 3);
    const engine::JsonMap map = event.ToDictionary();
    const engine::JsonMap& logs = mapOf(*map.find("logs"));
    fuzz::check(logs.contains("count"), "other log entries were lost");
    const engine::JsonValue* written = logs.find("price");
    if (!commerce) {
        fuzz::check(written && written->text() && *written->text() == price, "a plain tag changed its price");
    } else if (const auto parsed = engine::Locale::parseDouble(price, format)) {
        const double* number = written ? std::get_if<double>(&written->variant()) : nullptr;
        fuzz::check(number != nullptr, "a readable price was not made a number");
        fuzz::check(*number == *parsed || (std::isnan(*number) && std::isnan(*parsed)),
                    "price number differs");
        fuzz::check(log.texts(engine::LogLevel::Error).empty(), "a readable price logged an error");
    } else {
        fuzz::check(written == nullptr, "an unreadable price was kept");
        fuzz::check(log.texts(engine::LogLevel::Error).size() == 1, "an unreadable price logged no error");
    }
    (void)event.ToJson();
    return 0;
}
