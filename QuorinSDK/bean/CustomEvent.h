// An analytics event that the game fills and sends; ToDictionary gives its value map (sharing the event's
// own maps) and ToJson that map as compact JSON. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/JsonValue.h"

namespace QuorinSDKNS {

class CustomEvent {
public:
    // Texts that are empty count as none: a blank text is left out of the map either way.
    std::string eventName;
    std::string eventTag;
    std::shared_ptr<engine::JsonMap> partnerParameter;
    std::shared_ptr<engine::JsonMap> callbackParameter;
    std::shared_ptr<engine::JsonMap> revenue;
    std::string callbackId;
    std::string orderId;
    std::string productId;
    std::string purchaseToken;
    std::shared_ptr<engine::JsonMap> logs;

    // For the commerce tags a "price" text in logs becomes a number in the device language's format; one
    // that does not parse is logged as an error and left out.
    engine::JsonMap ToDictionary() const;
    std::string ToJson() const;
};

} // namespace QuorinSDKNS
