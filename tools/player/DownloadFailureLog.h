// Logs why a download run failed: the update window's box names only the file, so without this line a
// person at the player cannot tell a full disk from a server that went away. Main thread only; lives
// while the engine runs.
#pragma once

#include "platform/engine/MessageBus.h"

class DownloadFailureLog {
public:
    DownloadFailureLog();

private:
    engine::ListenerGroup listeners_;
};
