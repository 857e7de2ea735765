// The banner position of the ad adapter; sent to Java as its number.
#pragma once

#include <cstdint>

namespace QuorinSDKNS {

enum class BannerPos : std::int32_t { TOP = 0, BOTTOM = 1, SAFE_TOP = 2, SAFE_BOTTOM = 3 };

} // namespace QuorinSDKNS
