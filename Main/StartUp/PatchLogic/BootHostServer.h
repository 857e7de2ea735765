// Where the update flow reads the resource server's base address and the application version by default:
// the start-up driver's single instance. Main thread only.
#pragma once

#include "Main/StartUp/PatchLogic/PatchOperation.h"

// ResServerAddress and AppVersion of Boot.Instance.
HostServerSettings BootHostServer();
