// Shared helpers of the fuzz targets: a check that aborts (so libFuzzer records the input) and a reader
// that splits one fuzz input into the pieces a target needs. Single-threaded, one input at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// Stops the run with a message when `ok` is false; libFuzzer keeps the input as a crash.
inline void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Takes bytes off the front of a fuzz input.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    // The text up to the next `separator` byte (or the end).
    std::string textUntil(char separator) {
        std::string out;
        while (size_ > 0) {
            const char c = static_cast<char>(byte());
            if (c == separator) break;
            out.push_back(c);
        }
        return out;
    }
    std::string rest() {
        std::string out(reinterpret_cast<const char*>(data_), size_);
        data_ += size_;
        size_ = 0;
        return out;
    }
    bool empty() const { return size_ == 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

} // namespace fuzz
