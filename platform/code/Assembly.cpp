#include "platform/code/Assembly.h"

#include <cstring>
#include <exception>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

namespace coderuntime {

namespace {

constexpr std::uint8_t elfMagic[4] = {0x7f, 'E', 'L', 'F'};
// memfd_create refuses names longer than 249 bytes; the label only shows in /proc/self/maps.
constexpr std::size_t maxMemoryFileLabel = 249;

// An anonymous memory file, closed when it goes out of scope unless it is kept. A loaded library keeps its
// file open: the loader knows libraries by path, and a reused descriptor number ("/proc/self/fd/N") would
// make a later load answer the earlier library.
class MemoryFile {
public:
    explicit MemoryFile(const std::string& name)
        : fd_(::memfd_create(name.substr(0, maxMemoryFileLabel).c_str(), MFD_CLOEXEC)) {
        if (fd_ < 0)
            throw AssemblyLoadError("cannot create a memory file: " + std::string(std::strerror(errno)));
    }
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Leaves the file open for the rest of the process.
    void keep() { fd_ = -1; }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    void writeAll(std::span<const std::uint8_t> bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const auto n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                throw AssemblyLoadError("cannot write the memory file: " + std::string(std::strerror(errno)));
            done += static_cast<std::size_t>(n);
        }
    }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

std::string lastDlError() {
    const char* text = ::dlerror();
    return text ? text : "unknown error";
}

} // namespace

void* Assembly::findSymbol(const std::string& symbol) const {
    return ::dlsym(library_, symbol.c_str());
}

std::shared_ptr<Assembly> Assembly::load(std::span<const std::uint8_t> bytes,
                                         engine::ComponentRegistry& components, const std::string& name) {
    const std::string what = "assembly " + name + ": ";
    if (bytes.size() < sizeof elfMagic || std::memcmp(bytes.data(), elfMagic, sizeof elfMagic) != 0)
        throw AssemblyLoadError(what + "the bytes are not a shared library (" + std::to_string(bytes.size()) +
                                " bytes, no ELF header)");
    MemoryFile file(name);
    file.writeAll(bytes);
    ::dlerror();
    void* library = ::dlopen(file.path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) throw AssemblyLoadError(what + "the bytes are not a loadable library: " + lastDlError());
    auto entry = reinterpret_cast<AssemblyEntry>(::dlsym(library, assemblyEntryPoint));
    if (!entry) {
        ::dlclose(library);
        throw AssemblyLoadError(what + "the library has no entry point " + assemblyEntryPoint);
    }
    try {
        entry(components);
    } catch (const std::exception& error) {
        // Types it registered before failing may already be in use: keep the library and its file.
        file.keep();
        throw AssemblyLoadError(what + "the entry point failed: " + error.what());
    }
    file.keep();
    return std::shared_ptr<Assembly>(new Assembly(library, name, bytes.size()));
}

} // namespace coderuntime
