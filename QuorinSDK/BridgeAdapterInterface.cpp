/*
 * Turns ad requests into bridge calls and stores the listeners for the events that come back.
 * Requests go out through the bridge; for events, the getters hand out the listener held at that
 * moment. No ad state is kept here, so an answer such as HasReward() is the bridge's own at the
 * time of the call.
 */
#include "QuorinSDK/BridgeAdapterInterface.h"

#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"

namespace QuorinSDKNS {

// A null bridge is accepted here and shows up at a later forwarded call. The member is const, so
// an adapter made without a bridge never gets one.
BridgeAdapterInterface::BridgeAdapterInterface(std::shared_ptr<QuorinSDKBridge> inputBridge)
    : bridge(std::move(inputBridge)) {}

QuorinSDKBridge& BridgeAdapterInterface::requireBridge() const {
    return QuorinSDKBridgeFactory::require(bridge, "BridgeAdapterInterface: the ad adapter");
}

void BridgeAdapterInterface::ShowAppOpenWithTimeout(float timeout) {
    if (bridge) bridge->ShowAppOpenWithTimeout(timeout);
}

bool BridgeAdapterInterface::IsWebAdReady() {
    return requireBridge().IsWebAdReady();
}

void BridgeAdapterInterface::ShowUrl() {
    requireBridge().ShowUrl();
}

bool BridgeAdapterInterface::HasInterstitial() {
    // An explicit empty string, not std::nullopt: the bridge receives an entry that is present but
    // empty.
    return HasInterstitial(std::string());
}

bool BridgeAdapterInterface::HasInterstitial(const Text& adEntry) {
    return requireBridge().HasInterstitial(adEntry);
}

void BridgeAdapterInterface::ShowInterstitial(const Text& adEntry) {
    requireBridge().ShowInterstitial(adEntry);
}

bool BridgeAdapterInterface::HasReward() {
    return HasReward(std::string());
}

bool BridgeAdapterInterface::HasReward(const Text& adEntry) {
    return requireBridge().HasReward(adEntry);
}

void BridgeAdapterInterface::ShowReward(const Text& adEntry) {
    requireBridge().ShowReward(adEntry);
}

void BridgeAdapterInterface::SetBannerBackgroundColor(float red, float green, float blue, float alpha) {
    requireBridge().SetBannerBackgroundColor(red, green, blue, alpha);
}

void BridgeAdapterInterface::ShowOrReShowBanner(BannerPos pos) {
    requireBridge().ShowOrReShowBanner(pos);
}

void BridgeAdapterInterface::HideBanner() {
    requireBridge().HideBanner();
}

void BridgeAdapterInterface::RemoveBanner() {
    requireBridge().RemoveBanner();
}

engine::JsonTextMap BridgeAdapterInterface::GetLoadingStatusSummary() {
    return requireBridge().GetLoadingStatusSummary();
}

void BridgeAdapterInterface::SetAdvertisingActiveListenter(TextAction action) {
    advertisingActiveListenter = std::move(action);
}

// The reference follows the slot, so copy the function before calling it: a handler that sets a
// new one would otherwise be replaced while it runs.
const BridgeAdapterInterface::TextAction& BridgeAdapterInterface::GetAdvertisingActiveListenter() const {
    return advertisingActiveListenter;
}

void BridgeAdapterInterface::SetquorinSDKWebAdListener(
    std::shared_ptr<QuorinSDKNS::QuorinSDKWebAdListener> listener) {
    // Stored before the bridge call, so that an event sent at once finds the listener. Without a
    // bridge the next line throws, but the listener stays stored.
    quorinSDKWebAdListener = std::move(listener);
    requireBridge().SetWebAdListener();
}

std::shared_ptr<QuorinSDKWebAdListener> BridgeAdapterInterface::getQuorinSDKWebAdListener() const {
    return quorinSDKWebAdListener;
}

// No bridge call is made; a null listener empties the slot. The type is written with QuorinSDKNS::
// because the member of the same name hides the class name inside this class.
void BridgeAdapterInterface::SetQuorinSDKAppOpenAdListener(
    std::shared_ptr<QuorinSDKNS::QuorinSDKAppOpenAdListener> listener) {
    QuorinSDKAppOpenAdListener = std::move(listener);
}

std::shared_ptr<QuorinSDKNS::QuorinSDKAppOpenAdListener>
BridgeAdapterInterface::GetQuorinSDKAppOpenAdListener() const {
    return QuorinSDKAppOpenAdListener;
}

void BridgeAdapterInterface::SetQuorinSDKBannerAdListener(
    std::shared_ptr<QuorinSDKNS::QuorinSDKBannerAdListener> listener) {
    QuorinSDKBannerAdListener = std::move(listener);
}

std::shared_ptr<QuorinSDKNS::QuorinSDKBannerAdListener>
BridgeAdapterInterface::GetQuorinSDKBannerAdListener() const {
    return QuorinSDKBannerAdListener;
}

void BridgeAdapterInterface::SetQuorinSDKInterstitialAdListener(
    std::shared_ptr<QuorinSDKNS::QuorinSDKInterstitialAdListener> listener) {
    QuorinSDKInterstitialAdListener = std::move(listener);
}

std::shared_ptr<QuorinSDKNS::QuorinSDKInterstitialAdListener>
BridgeAdapterInterface::GetQuorinSDKInterstitialAdListener() const {
    return QuorinSDKInterstitialAdListener;
}

void BridgeAdapterInterface::SetQuorinSDKRewardedVideoListener(
    std::shared_ptr<QuorinSDKNS::QuorinSDKRewardedVideoListener> listener) {
    QuorinSDKRewardedVideoListener = std::move(listener);
}

// Returns a share of its own, so the listener outlives an event in which it replaces itself in the
// slot.
std::shared_ptr<QuorinSDKNS::QuorinSDKRewardedVideoListener>
BridgeAdapterInterface::GetQuorinSDKRewardedVideoListener() const {
    return QuorinSDKRewardedVideoListener;
}

} // namespace QuorinSDKNS
