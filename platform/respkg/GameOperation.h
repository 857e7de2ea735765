// Base of caller-defined operations: ResourceSystem::startOperation runs OnStart inside the call, then
// OnUpdate once per frame until the operation reports success or failure (succeed()/fail()). Main thread
// only.
#pragma once

#include "platform/respkg/Operation.h"

namespace respkg {

class GameOperation : public Operation {
public:
    // Calls OnAbort and ends the operation as failed; nothing when it is already done.
    void abort();
    void update() override;

protected:
    virtual void OnStart() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnAbort() = 0;

private:
    friend class ResourceSystem;
    void start();
};

} // namespace respkg
