// The account service: login state, login, binding, user info, transfer codes, logout and sign-out over the
// shared bridge. An operation answered later stores its handler pair in its public slots (replacing the
// earlier pair) and then sends the request; the callback receiver calls the slot's handler with the parsed
// answer (none for an empty answer) at the main-thread dispatcher's next update. Main thread only; bridge
// errors reach the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QuorinSDK/bean/AutoLoginResult.h"
#include "QuorinSDK/bean/BindTransferCodeResult.h"
#include "QuorinSDK/bean/CheckLoginResult.h"
#include "QuorinSDK/bean/GenerateTransferCodeResult.h"
#include "QuorinSDK/bean/GetBindTransferCodeResult.h"
#include "QuorinSDK/bean/LOGIN_TYPE.h"
#include "QuorinSDK/bean/LoginResult.h"
#include "QuorinSDK/bean/SignOutResult.h"
#include "QuorinSDK/bean/State.h"
#include "QuorinSDK/bean/UserInfoResult.h"
#include "QuorinSDK/bridge/QuorinSDKBridge.h"

namespace QuorinSDKNS {

class QuorinSDKUserAccount {
public:
    using Text = std::optional<std::string>;
    template <class R>
    using Handler = std::function<void(const std::optional<R>&)>;
    using StateHandler = Handler<State>;

    // The account service, made over QuorinSDKBridgeFactory::instance on first use and kept for the
    // process. Writable: the receiver hands every answer to whatever it holds (none drops the answer).
    static std::shared_ptr<QuorinSDKUserAccount>& instance();

    // Throws engine::Error from every operation when `b` is none.
    explicit QuorinSDKUserAccount(std::shared_ptr<QuorinSDKBridge> b);

    bool isLogin();
    // Throws engine::Error when the SDK's answer is not a 64-bit decimal integer.
    std::int64_t getGameAccountId();
    Text getSessionToken();
    void Logout();
    void SignOut(Handler<SignOutResult> success, StateHandler failed);
    void autoLoginAsync(bool needGooglePlay, Handler<AutoLoginResult> success, StateHandler fail);
    void checkLoginAsync(Handler<CheckLoginResult> success, StateHandler fail);
    void loginWithTypeAsync(LOGIN_TYPE loginType, Handler<LoginResult> success, StateHandler fail);
    void bindWithTypeAsync(LOGIN_TYPE loginType, Handler<UserInfoResult> success, StateHandler fail);
    void unbindWithTypeAsync(LOGIN_TYPE loginType, Handler<UserInfoResult> success, StateHandler fail);
    void getUserInfoAsync(Handler<UserInfoResult> success, StateHandler fail);
    void GetBindTransferCode(Handler<GetBindTransferCodeResult> success, StateHandler fail);
    void GenerateTransferCode(Handler<GenerateTransferCodeResult> success, StateHandler fail);
    void BindTransferCode(const Text& transferCode, Handler<BindTransferCodeResult> success,
                          StateHandler fail);

    // The handler slots, one pair per operation; an answer leaves them in place.
    Handler<SignOutResult> signOutSuccess;
    StateHandler signOutFailed;
    Handler<AutoLoginResult> autoLoginAsyncSuccess;
    StateHandler autoLoginAsyncFail;
    Handler<CheckLoginResult> checkLoginAsyncSuccess;
    StateHandler checkLoginAsyncFail;
    Handler<LoginResult> loginWithTypeAsyncSuccess;
    StateHandler loginWithTypeAsyncFail;
    Handler<UserInfoResult> bindWithTypeAsyncSuccess;
    StateHandler bindWithTypeAsyncFail;
    Handler<UserInfoResult> unbindWithTypeAsyncSuccess;
    StateHandler unbindWithTypeAsyncFail;
    Handler<UserInfoResult> getUserInfoAsyncSuccess;
    StateHandler getUserInfoAsyncFail;
    Handler<GetBindTransferCodeResult> getBindTransferCodeSuccess;
    StateHandler getBindTransferCodeFail;
    Handler<GenerateTransferCodeResult> generateTransferCodeSuccess;
    StateHandler generateTransferCodeFail;
    Handler<BindTransferCodeResult> bindTransferCodeSuccess;
    StateHandler bindTransferCodeFail;

private:
    QuorinSDKBridge& requireBridge() const;

    const std::shared_ptr<QuorinSDKBridge> bridge;
};

} // namespace QuorinSDKNS
