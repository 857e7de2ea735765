// The ad adapter: forwards every ad request to its bridge at once, and keeps the registry of the listeners
// that receive the ad events (one per ad kind, and one ad-active handler). Main thread only. A listener is
// the game's object; the adapter holds it (shared) until the slot is set again. Bridge errors reach the
// caller; an adapter made without a bridge throws engine::Error from every forwarding operation except
// ShowAppOpenWithTimeout, which then does nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QuorinSDK/AdapterInterface.h"
#include "QuorinSDK/QuorinSDKAppOpenAdListener.h"
#include "QuorinSDK/QuorinSDKWebAdListener.h"
#include "QuorinSDK/bridge/QuorinSDKBridge.h"

namespace QuorinSDKNS {

class QuorinSDKCallback;

class BridgeAdapterInterface : public AdapterInterface {
public:
    using TextAction = std::function<void(const std::string&)>;

    explicit BridgeAdapterInterface(std::shared_ptr<QuorinSDKBridge> inputBridge);

    void ShowAppOpenWithTimeout(float timeout);
    bool IsWebAdReady();
    // Shows the web ad.
    void ShowUrl();
    // HasInterstitial("").
    bool HasInterstitial() override;
    bool HasInterstitial(const Text& adEntry);
    void ShowInterstitial(const Text& adEntry) override;
    // HasReward("").
    bool HasReward() override;
    bool HasReward(const Text& adEntry);
    void ShowReward(const Text& adEntry) override;
    void SetBannerBackgroundColor(float red, float green, float blue, float alpha);
    void ShowOrReShowBanner(BannerPos pos) override;
    void HideBanner() override;
    void RemoveBanner() override;
    // A fresh map on every call.
    engine::JsonTextMap GetLoadingStatusSummary() override;

    // Replaces the ad-active handler; no bridge call.
    void SetAdvertisingActiveListenter(TextAction action);
    // Stores the web ad listener, then asks the Java side to send web ad events (on every call).
    void SetquorinSDKWebAdListener(std::shared_ptr<QuorinSDKNS::QuorinSDKWebAdListener> listener);
    std::shared_ptr<QuorinSDKNS::QuorinSDKWebAdListener> getQuorinSDKWebAdListener() const;
    void SetQuorinSDKAppOpenAdListener(std::shared_ptr<QuorinSDKNS::QuorinSDKAppOpenAdListener> listener);
    std::shared_ptr<QuorinSDKNS::QuorinSDKAppOpenAdListener> GetQuorinSDKAppOpenAdListener() const;
    void
    SetQuorinSDKBannerAdListener(std::shared_ptr<QuorinSDKNS::QuorinSDKBannerAdListener> listener) override;
    std::shared_ptr<QuorinSDKNS::QuorinSDKBannerAdListener> GetQuorinSDKBannerAdListener() const;
    void SetQuorinSDKInterstitialAdListener(
        std::shared_ptr<QuorinSDKNS::QuorinSDKInterstitialAdListener> listener) override;
    std::shared_ptr<QuorinSDKNS::QuorinSDKInterstitialAdListener> GetQuorinSDKInterstitialAdListener() const;
    void SetQuorinSDKRewardedVideoListener(
        std::shared_ptr<QuorinSDKNS::QuorinSDKRewardedVideoListener> listener) override;
    std::shared_ptr<QuorinSDKNS::QuorinSDKRewardedVideoListener> GetQuorinSDKRewardedVideoListener() const;

private:
    friend class QuorinSDKCallback;

    // The ad-active handler, or none; read by the callback receiver.
    const TextAction& GetAdvertisingActiveListenter() const;
    // The bridge, or engine::Error when the adapter has none.
    QuorinSDKBridge& requireBridge() const;

    const std::shared_ptr<QuorinSDKBridge> bridge;
    TextAction advertisingActiveListenter;
    std::shared_ptr<QuorinSDKNS::QuorinSDKWebAdListener> quorinSDKWebAdListener;
    std::shared_ptr<QuorinSDKNS::QuorinSDKAppOpenAdListener> QuorinSDKAppOpenAdListener;
    std::shared_ptr<QuorinSDKNS::QuorinSDKBannerAdListener> QuorinSDKBannerAdListener;
    std::shared_ptr<QuorinSDKNS::QuorinSDKInterstitialAdListener> QuorinSDKInterstitialAdListener;
    std::shared_ptr<QuorinSDKNS::QuorinSDKRewardedVideoListener> QuorinSDKRewardedVideoListener;
};

} // namespace QuorinSDKNS
