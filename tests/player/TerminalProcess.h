// The player tests' child process on a pseudo-terminal: the shared one of tests/support.
#pragma once

#include "tests/support/ChildProcess.h"

namespace playertest {
using TerminalProcess = testsupport::TerminalProcess;
} // namespace playertest
