// Registers the SDK's component types by the names that content uses. Call once at start-up, main thread.
#pragma once

#include "platform/engine/TypeRegistry.h"

namespace QuorinSDKNS {

void registerQuorinSDKComponents(engine::ComponentRegistry& registry);

} // namespace QuorinSDKNS
