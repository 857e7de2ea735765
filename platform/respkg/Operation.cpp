/*
 * Runs a deferred step once, cleared first so it can schedule another.
 */
#include "platform/respkg/Operation.h"

namespace respkg {

void Operation::update() {
    if (auto step = std::move(next_)) {
        next_ = nullptr;
        step();
    }
}

} // namespace respkg
