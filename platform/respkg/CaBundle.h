// The CA certificates that TLS peers are verified against: the system's roots plus an extra PEM file named
// in the settings. Read once, when the network thread is made; any thread.
#pragma once

#include <string>

#include "platform/respkg/HttpClient.h"

namespace respkg {

// The system's roots followed by the extra file's certificates, so that the extra file adds to them; empty
// when no extra file is set or the system's roots cannot be read. Throws engine::Error naming the extra file
// when it cannot be read or holds no PEM certificate ("-----BEGIN CERTIFICATE-----" with a base64 body).
std::string combinedCaBundle(const HttpSettings& settings);

} // namespace respkg
