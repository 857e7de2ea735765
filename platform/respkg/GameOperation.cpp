#include "platform/respkg/GameOperation.h"

namespace respkg {

void GameOperation::start() {
    setProcessing();
    OnStart();
}

void GameOperation::update() {
    if (!isDone()) OnUpdate();
}

void GameOperation::abort() {
    if (isDone()) return;
    OnAbort();
    if (!isDone()) fail("user abort");
}

} // namespace respkg
