/*
 * Keeps the latest report and delivers it to the listener, whichever of the two arrives first.
 * Once a listener call has returned, hasCall stops further deliveries, and later reports are just
 * stored.
 */
#include "QuorinSDK/AttributionHelper.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/WhiteSpace.h"

namespace QuorinSDKNS {
AttributionHelper& AttributionHelper::GetInstance() {
    static AttributionHelper instance;
    return instance;
}

void AttributionHelper::SetAttributionInfo(const std::optional<AttributionInfo>& newInfo) {
    info = newInfo;
    callListener();
}

void AttributionHelper::SetAttributionInfoListener(AttributionInfoDelegate newDelegate) {
    attributionInfoDelegate = std::move(newDelegate);
    if (info) callListener();
}

std::optional<AttributionInfo> AttributionHelper::GetAttributionInfo() {
    if (info) return info;
    engine::Preferences& preferences = engine::Engine::current().preferences();
    const std::string key(AttributionPreferenceKey);
    if (preferences.hasKey(key)) {
        const std::string saved = preferences.getString(key);
        // The report read here is kept for later calls, but the listener is not called.
        if (!engine::isBlank(saved)) info = AttributionInfo::FromJson(saved);
    }
    return info;
}

void AttributionHelper::CallOnce() {
    callListener();
}

void AttributionHelper::callListener() {
    if (hasCall) return;
    if (auto listener = attributionInfoDelegate) {
        listener(info);
        // Set after the call, so a listener that throws can be called again.
        hasCall = true;
    }
}

} // namespace QuorinSDKNS
