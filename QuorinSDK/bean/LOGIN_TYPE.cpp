/*
 * Gives the names under which account types cross to Java.
 */
#include "QuorinSDK/bean/LOGIN_TYPE.h"

namespace QuorinSDKNS {

std::string toString(LOGIN_TYPE type) {
    switch (type) {
    case LOGIN_TYPE::DEVICE:
        return "DEVICE";
    case LOGIN_TYPE::FACEBOOK:
        return "FACEBOOK";
    case LOGIN_TYPE::GOOGLE_PLAY:
        return "GOOGLE_PLAY";
    case LOGIN_TYPE::GAME_CENTER:
        return "GAME_CENTER";
    }
    // Reached only by a value cast from outside the enumeration: 7 gives "7".
    return std::to_string(static_cast<std::int32_t>(type));
}

} // namespace QuorinSDKNS
