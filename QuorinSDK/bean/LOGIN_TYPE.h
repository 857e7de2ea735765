// The account type; it crosses to Java as the member's name, so the names are wire format (DoNotRename on
// the enumeration and on each member).
#pragma once

#include <cstdint>
#include <string>

#include "QuorinSDK/DoNotRename.h"

namespace QuorinSDKNS {

// DoNotRename
enum class LOGIN_TYPE : std::int32_t {
    DEVICE = 0,      // DoNotRename
    FACEBOOK = 1,    // DoNotRename
    GOOGLE_PLAY = 2, // DoNotRename
    GAME_CENTER = 3, // DoNotRename
};

// The member's name; a value that names no member gives its decimal digits.
std::string toString(LOGIN_TYPE type);

class LOGIN_TYPE_HELPER {
public:
    LOGIN_TYPE_HELPER() = default;
    // The platform's own sign-in type.
    static LOGIN_TYPE GetLoginTypeWithSyste() { return LOGIN_TYPE::GOOGLE_PLAY; }
};

} // namespace QuorinSDKNS
