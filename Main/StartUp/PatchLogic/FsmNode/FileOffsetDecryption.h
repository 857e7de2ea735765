// A bundle decryption service for bundles stored FileOffset bytes into their file; nothing is descrambled
// and no stream is kept. Not given to the package system by the update flow. Main thread.
#pragma once

#include <cstdint>

#include "platform/respkg/Services.h"

class FileOffsetDecryption : public respkg::BundleDecryptionService {
public:
    std::shared_ptr<respkg::Bundle>
    LoadAssetBundle(respkg::DecryptFileInfo fileInfo,
                    std::shared_ptr<respkg::FileStream>& managedStream) override;
    std::shared_ptr<respkg::BundleLoadRequest>
    LoadAssetBundleAsync(respkg::DecryptFileInfo fileInfo,
                         std::shared_ptr<respkg::FileStream>& managedStream) override;

    // Bytes in front of the bundle in its file.
    static constexpr std::uint64_t FileOffset = 64;

private:
    static std::uint64_t GetFileOffset() { return FileOffset; }
};
