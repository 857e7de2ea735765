// Writing a whole file so that readers see the old bytes or the new ones, never a torn file; failures
// name the path and the system's reason ("No space left on device"). Any thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Writes `bytes` to `path` through "<path>.tmp<pid>" and a rename, creating the parent folders; throws
// engine::Error "cannot write PATH: REASON" and removes the temporary file when it cannot.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace engine
