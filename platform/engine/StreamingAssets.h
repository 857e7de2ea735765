// Reads of files in the read-only streaming-assets folder (EngineSettings::streamingAssetsRoot). A read is
// an asynchronous operation that completes on the main thread at the frame loop's next drain; a missing
// file, or a path that leaves the folder (absolute, "..", empty segment), fails with an error text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Utf8.h"

namespace engine {

class ReadFileOperation : public AsyncOperation {
public:
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // The bytes as UTF-8 text, without a leading byte-order mark.
    std::string text() const {
        return std::string(withoutByteOrderMark(
            std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size())));
    }

private:
    friend class StreamingAssets;
    std::vector<std::uint8_t> bytes_;
};

class StreamingAssets {
public:
    // The folder's path.
    static std::filesystem::path path();
    // Starts reading `relativePath` ("/"-separated) below the folder.
    static std::shared_ptr<ReadFileOperation> readAsync(const std::string& relativePath);
};

} // namespace engine
