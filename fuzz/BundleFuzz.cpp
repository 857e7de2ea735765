// Fuzzes the bundle loader with bundle files: from a descrambling stream through a read buffer of a fuzzed
// size, and from a file offset. The first input byte picks the way and the buffer size; unless its top bit
// is set, the header is fixed up (magic, version, content CRC) so that the content parser is reached.
// Each load answers a bundle or throws BundleError/FileStreamError; a stream and a file load of the same
// bytes agree. The file is a memory file, so nothing is left on disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"
#include "Main/StartUp/PatchLogic/FsmNode/FileOffsetDecryption.h"
#include "fuzz/FuzzCheck.h"
#include "platform/respkg/Bundle.h"
#include "platform/respkg/BundleLoader.h"
#include "platform/respkg/Crc32.h"

namespace {

// One memory file for the whole run, rewritten for each input and read through its /proc path.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("bundle-fuzz", 0)) { fuzz::check(fd_ >= 0, "memfd_create"); }
    ~MemoryFile() { ::close(fd_); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    void write(const std::vector<std::uint8_t>& bytes) {
        fuzz::check(::ftruncate(fd_, 0) == 0, "ftruncate");
        std::size_t done = 0;
        while (done < bytes.size()) {
            const auto n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            fuzz::check(n > 0, "pwrite");
            done += static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
};

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The bundle bytes of an input: its content behind a valid header, or the raw bytes.
std::vector<std::uint8_t> bundleBytes(bool raw, const std::uint8_t* data, std::size_t size) {
    if (raw) return {data, data + size};
    std::vector<std::uint8_t> out(respkg::Bundle::headerSize);
    const std::string magic = "QHBUNDLE";
    std::copy(magic.begin(), magic.end(), out.begin());
    put32(out, 8, 1);
    out.insert(out.end(), data, data + size);
    put32(out, 12, respkg::crc32Of(std::span(out).subspan(respkg::Bundle::headerSize)));
    return out;
}

std::shared_ptr<respkg::Bundle> load(auto&& loader) {
    try {
        return loader();
    } catch (const respkg::BundleError&) {
    } catch (const respkg::FileStreamError&) {
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const bool raw = mode & 0x80;
    const std::uint32_t readBuffer = 1u + (mode & 0x7F) * 37u;
    const auto bytes = bundleBytes(raw, data + 1, size - 1);
    const std::uint32_t crc = bytes.size() >= 16 ? respkg::Bundle::contentCrcOf(bytes) : 0;

    std::vector<std::uint8_t> scrambled = bytes;
    for (auto& b : scrambled)
        b ^= BundleStream::KEY;
    file.write(scrambled);
    auto fromStream = load([&] {
        BundleStream stream(file.path(), respkg::FileMode::Open);
        return respkg::BundleLoader::loadFromStream(stream, crc, readBuffer);
    });

    std::vector<std::uint8_t> padded(FileOffsetDecryption::FileOffset, 0xEE);
    padded.insert(padded.end(), bytes.begin(), bytes.end());
    file.write(padded);
    auto fromOffset = load([&] {
        return respkg::BundleLoader::loadFromFile(file.path(), crc, FileOffsetDecryption::FileOffset);
    });

    fuzz::check(static_cast<bool>(fromStream) == static_cast<bool>(fromOffset),
                "stream and offset loads disagree");
    if (fromStream) {
        fuzz::check(fromStream->entries().size() == fromOffset->entries().size(), "entry counts differ");
        for (const auto& [location, entry] : fromStream->entries()) {
            const auto* other = fromOffset->find(location);
            fuzz::check(other && other->kind == entry.kind && other->bytes == entry.bytes, "entries differ");
        }
        fuzz::check(fromStream->contentCrc() == crc, "bundle CRC differs from the expected one");
    }
    return 0;
}
