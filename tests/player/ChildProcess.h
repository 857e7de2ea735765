// The player tests' child process on pipes: the shared one of tests/support.
#pragma once

#include "tests/support/ChildProcess.h"

namespace playertest {
using ChildProcess = testsupport::PipedProcess;
} // namespace playertest
