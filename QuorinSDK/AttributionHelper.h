// The attribution store: the last install attribution report of the process, handed once to one listener,
// and read back from the preferences when no report has arrived in this run. One instance for the process
// (GetInstance); main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "QuorinSDK/AttributionInfo.h"

namespace QuorinSDKNS {

class AttributionHelper {
public:
    using AttributionInfoDelegate = std::function<void(const std::optional<AttributionInfo>&)>;

    // The preference key under which the callback receiver saves the raw text of the last non-blank report.
    static constexpr std::string_view AttributionPreferenceKey = "QuorinSDK_AttributionInfo";

    static AttributionHelper& GetInstance();

    // Stores the report (none included) and calls the listener if it has not been called yet.
    void SetAttributionInfo(const std::optional<AttributionInfo>& info);
    // Replaces the listener; calls it at once when a report is kept and no listener was called yet.
    void SetAttributionInfoListener(AttributionInfoDelegate attributionInfoDelegate);
    // The kept report, or the one saved by an earlier run; throws engine::JsonError for a damaged saved text.
    std::optional<AttributionInfo> GetAttributionInfo();
    // Calls the listener with the kept report (none included) if it has not been called yet.
    void CallOnce();

protected:
    AttributionHelper() = default; // the one instance is GetInstance's; derived test stores make fresh ones

    std::optional<AttributionInfo> info;

private:
    void callListener();

    AttributionInfoDelegate attributionInfoDelegate;
    bool hasCall = false;
};

} // namespace QuorinSDKNS
