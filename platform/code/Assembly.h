// Game code loaded from bytes: the bytes of a shared library are put in an anonymous memory file and
// opened from there (no file is written); the library's entry point then registers its component types.
// A loaded assembly stays mapped (with its memory file open) for the life of the process, because objects
// of its types may live anywhere; the handle only names it. Main thread only (the entry point touches the
// engine's registry).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/Error.h"
#include "platform/engine/TypeRegistry.h"

namespace coderuntime {

// The entry point every game-code library exports with C linkage.
inline constexpr const char* assemblyEntryPoint = "quellhaven_assembly_main";
using AssemblyEntry = void (*)(engine::ComponentRegistry& components);

// The bytes are not a loadable library, or it has no entry point, or its entry point failed.
class AssemblyLoadError : public engine::Error {
public:
    using Error::Error;
};

class Assembly {
public:
    const std::string& name() const { return name_; }
    std::size_t byteSize() const { return byteSize_; }
    // The address of a symbol the library exports; nullptr when it has none of that name.
    void* findSymbol(const std::string& symbol) const;

    // Loads `bytes` as a shared library and calls its entry point with `components`.
    // Throws AssemblyLoadError with the reason; nothing stays loaded then, unless the entry point itself
    // failed (the types it registered may be in use).
    static std::shared_ptr<Assembly> load(std::span<const std::uint8_t> bytes,
                                          engine::ComponentRegistry& components,
                                          const std::string& name = "HotUpdate");

    Assembly(const Assembly&) = delete;
    Assembly& operator=(const Assembly&) = delete;

private:
    Assembly(void* library, std::string name, std::size_t byteSize)
        : library_(library), name_(std::move(name)), byteSize_(byteSize) {}

    void* library_; // never closed: see the header comment
    std::string name_;
    std::size_t byteSize_;
};

} // namespace coderuntime
