// The full name of a message on the bus, for errors about messages a listener does not handle: the
// TypeName of the flow's own messages, the compiler's type name of any other.
#pragma once

#include <string>

#include "platform/engine/MessageBus.h"

std::string EventTypeName(const engine::Message& message);
