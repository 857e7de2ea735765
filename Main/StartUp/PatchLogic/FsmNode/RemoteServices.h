// The remote address service of the update flow's package initialisation: a package file's main and
// fallback address on the resource server. Immutable after construction.
#pragma once

#include <string>

#include "platform/respkg/Services.h"

class RemoteServices : public respkg::RemoteAddressService {
public:
    RemoteServices(std::string defaultHostServer, std::string fallbackHostServer);

    // The base address, "/" and the file name, joined as they are.
    std::string GetRemoteMainURL(const std::string& fileName) override;
    std::string GetRemoteFallbackURL(const std::string& fileName) override;

private:
    const std::string _defaultHostServer;
    const std::string _fallbackHostServer;
};
