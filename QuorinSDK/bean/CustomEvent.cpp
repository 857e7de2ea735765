/*
 * Turns an analytics event into a value map and then into JSON text. ToDictionary leaves out blank
 * texts and absent maps, and converts the price in logs for commerce tags only; ToJson writes
 * whatever ToDictionary returns.
 */
#include "QuorinSDK/bean/CustomEvent.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/engine/JsonWriter.h"
#include "platform/engine/Locale.h"
#include "platform/engine/Log.h"
#include "platform/engine/WhiteSpace.h"

namespace QuorinSDKNS {
namespace {

// The comparison is exact, so "Purchase" does not count as a commerce tag.
bool isCommerceTag(std::string_view tag) {
    constexpr std::array<std::string_view, 4> tags{"add_to_cart", "init_checkout", "purchase",
                                                   "subscription"};
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// logs with a "price" text turned into a number; a text that does not parse is logged and left out.
engine::JsonMap withParsedPrice(const engine::JsonMap& logs, const std::string& eventTag) {
    // A fresh map, so the event's own logs keep their price text.
    engine::JsonMap result;
    for (const auto& [key, value] : logs) {
        // text() gives null for a value that is not a text, so a price that is already a number is
        // kept as it is.
        const std::string* text = value.text();
        if (key != "price" || !text) {
            result.set(key, value);
            continue;
        }
        // In a language with a decimal point "4.99" becomes 4.99; "abc" is logged with the event
        // tag and gets no entry.
        if (const std::optional<double> price = engine::Locale::parseDouble(*text)) {
            result.set(key, *price);
            continue;
        }
        std::string line = "Unable to parse the string to a double. ";
        line += eventTag;
        line += ':';
        line += *text;
        engine::log::error(line);
    }
    return result;
}

} // namespace

engine::JsonMap CustomEvent::ToDictionary() const {
    engine::JsonMap map;
    const std::pair<const char*, const std::string*> texts[] = {
        {"eventName", &eventName}, {"eventTag", &eventTag},   {"callbackId", &callbackId},
        {"orderId", &orderId},     {"productId", &productId}, {"purchaseToken", &purchaseToken}};
    for (const auto& [key, text] : texts)
        if (!engine::isBlank(*text)) map.set(key, *text);
    const std::pair<const char*, const std::shared_ptr<engine::JsonMap>*> maps[] = {
        {"partnerParameter", &partnerParameter},
        {"callbackParameter", &callbackParameter},
        {"revenue", &revenue}};
    for (const auto& [key, shared] : maps)
        if (*shared) map.set(key, *shared);
    // Logs come last because they need the tag check; without them the map is already complete.
    if (!logs) return map;
    if (isCommerceTag(eventTag))
        map.set("logs", withParsedPrice(*logs, eventTag));
    else
        map.set("logs", logs);
    return map;
}

std::string CustomEvent::ToJson() const {
    return engine::JsonWriter::write(ToDictionary());
}

} // namespace QuorinSDKNS
