/*
 * Account operations over one bridge. Direct calls such as isLogin hand back the bridge's answer
 * at once, while the operations with handlers first move the pair into their own slots and then
 * send the request. The request carries no handler, so the slots are the only link between it and
 * its later answer. The bridge is looked up through requireBridge at each call.
 */
#include "QuorinSDK/QuorinSDKUserAccount.h"

#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"

namespace QuorinSDKNS {

std::shared_ptr<QuorinSDKUserAccount>& QuorinSDKUserAccount::instance() {
    // Made on first use, so the shared bridge (a static of another file) exists by then.
    static std::shared_ptr<QuorinSDKUserAccount> service =
        std::make_shared<QuorinSDKUserAccount>(QuorinSDKBridgeFactory::instance);
    // This is the pointer itself, not a copy, so an assignment by a caller changes what later
    // callers get. The initialiser runs once: a pointer reset to none stays none.
    return service;
}

// The bridge member is const, so a service keeps the bridge it was built with; using another one
// takes a new service.
QuorinSDKUserAccount::QuorinSDKUserAccount(std::shared_ptr<QuorinSDKBridge> b) : bridge(std::move(b)) {}

QuorinSDKBridge& QuorinSDKUserAccount::requireBridge() const {
    return QuorinSDKBridgeFactory::require(bridge, "QuorinSDKUserAccount: the account service");
}

bool QuorinSDKUserAccount::isLogin() {
    return requireBridge().isLogin();
}

std::int64_t QuorinSDKUserAccount::getGameAccountId() {
    return requireBridge().getGameAccountId();
}

// The optional passes through as it is, so a caller must test for none before reading the text.
QuorinSDKUserAccount::Text QuorinSDKUserAccount::getSessionToken() {
    return requireBridge().getSessionToken();
}

// Leaves the slots alone: handlers stored by earlier operations stay in place after a logout.
void QuorinSDKUserAccount::Logout() {
    requireBridge().Logout();
}

void QuorinSDKUserAccount::SignOut(Handler<SignOutResult> success, StateHandler failed) {
    // Stored before the request so that an answer finds the new pair. If requireBridge throws, the
    // new pair stays and the earlier one is already gone.
    signOutSuccess = std::move(success);
    signOutFailed = std::move(failed);
    requireBridge().SignOut();
}

void QuorinSDKUserAccount::autoLoginAsync(bool needGooglePlay, Handler<AutoLoginResult> success,
                                          StateHandler fail) {
    autoLoginAsyncSuccess = std::move(success);
    autoLoginAsyncFail = std::move(fail);
    requireBridge().autoLoginAsync(needGooglePlay);
}

void QuorinSDKUserAccount::checkLoginAsync(Handler<CheckLoginResult> success, StateHandler fail) {
    checkLoginAsyncSuccess = std::move(success);
    checkLoginAsyncFail = std::move(fail);
    requireBridge().checkLoginAsync();
}

// The slots belong to the operation, not to the account type: a FACEBOOK login followed by a
// GOOGLE_PLAY one leaves only the second call's handlers.
void QuorinSDKUserAccount::loginWithTypeAsync(LOGIN_TYPE loginType, Handler<LoginResult> success,
                                              StateHandler fail) {
    loginWithTypeAsyncSuccess = std::move(success);
    loginWithTypeAsyncFail = std::move(fail);
    requireBridge().loginWithTypeAsync(loginType);
}

void QuorinSDKUserAccount::bindWithTypeAsync(LOGIN_TYPE loginType, Handler<UserInfoResult> success,
                                             StateHandler fail) {
    bindWithTypeAsyncSuccess = std::move(success);
    bindWithTypeAsyncFail = std::move(fail);
    requireBridge().bindWithTypeAsync(loginType);
}

// Shares its result type with binding and user info but has its own slots, so the three do not
// replace each other's handlers.
void QuorinSDKUserAccount::unbindWithTypeAsync(LOGIN_TYPE loginType, Handler<UserInfoResult> success,
                                               StateHandler fail) {
    unbindWithTypeAsyncSuccess = std::move(success);
    unbindWithTypeAsyncFail = std::move(fail);
    requireBridge().unbindWithTypeAsync(loginType);
}

void QuorinSDKUserAccount::getUserInfoAsync(Handler<UserInfoResult> success, StateHandler fail) {
    getUserInfoAsyncSuccess = std::move(success);
    getUserInfoAsyncFail = std::move(fail);
    requireBridge().getUserInfoAsync();
}

void QuorinSDKUserAccount::GetBindTransferCode(Handler<GetBindTransferCodeResult> success,
                                               StateHandler fail) {
    getBindTransferCodeSuccess = std::move(success);
    getBindTransferCodeFail = std::move(fail);
    requireBridge().getBindTransferCode();
}

void QuorinSDKUserAccount::GenerateTransferCode(Handler<GenerateTransferCodeResult> success,
                                                StateHandler fail) {
    generateTransferCodeSuccess = std::move(success);
    generateTransferCodeFail = std::move(fail);
    requireBridge().generateTransferCode();
}

// The code goes to the bridge as given, none included; nothing is checked here.
void QuorinSDKUserAccount::BindTransferCode(const Text& transferCode, Handler<BindTransferCodeResult> success,
                                            StateHandler fail) {
    bindTransferCodeSuccess = std::move(success);
    bindTransferCodeFail = std::move(fail);
    requireBridge().bindTransferCode(transferCode);
}

} // namespace QuorinSDKNS
