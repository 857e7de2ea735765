#include "Main/StartUp/PatchLogic/BootHostServer.h"

#include "Main/StartUp/Boot.h"

HostServerSettings BootHostServer() {
    // After the application quit there is no Boot: an absent text counts as empty.
    const Boot* boot = Boot::Instance();
    if (!boot) return {};
    return {boot->ResServerAddress, boot->AppVersion};
}
