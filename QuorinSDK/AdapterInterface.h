// The ad operations every ad adapter offers; BridgeAdapterInterface is the one implementation.
#pragma once

#include <memory>

#include "QuorinSDK/BannerPos.h"
#include "QuorinSDK/QuorinSDKBannerAdListener.h"
#include "QuorinSDK/QuorinSDKInterstitialAdListener.h"
#include "QuorinSDK/QuorinSDKRewardedVideoListener.h"
#include "platform/engine/JsonValue.h"

namespace QuorinSDKNS {

// Callers that hold this type reach only the operations listed here; app-open ads, web ads and the
// banner colour are offered by BridgeAdapterInterface itself.
class AdapterInterface {
public:
    using Text = std::optional<std::string>;

    // Deleting an adapter through this type must run the derived destructor, which releases its
    // bridge and listeners.
    virtual ~AdapterInterface() = default;

    virtual void
    SetQuorinSDKRewardedVideoListener(std::shared_ptr<QuorinSDKRewardedVideoListener> listener) = 0;
    virtual void
    SetQuorinSDKInterstitialAdListener(std::shared_ptr<QuorinSDKInterstitialAdListener> listener) = 0;
    virtual void SetQuorinSDKBannerAdListener(std::shared_ptr<QuorinSDKBannerAdListener> listener) = 0;
    // Takes no entry, unlike ShowReward(); BridgeAdapterInterface asks its bridge with an empty
    // one.
    virtual bool HasReward() = 0;
    virtual void ShowReward(const Text& adEntry) = 0;
    virtual bool HasInterstitial() = 0;
    virtual void ShowInterstitial(const Text& adEntry) = 0;
    virtual void ShowOrReShowBanner(BannerPos pos) = 0;
    virtual void HideBanner() = 0;
    virtual void RemoveBanner() = 0;
    virtual engine::JsonTextMap GetLoadingStatusSummary() = 0;
};

} // namespace QuorinSDKNS
