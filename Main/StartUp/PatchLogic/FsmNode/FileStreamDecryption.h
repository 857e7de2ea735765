// The bundle decryption service of the update flow: opens a scrambled bundle through a BundleStream and
// hands the stream to the bundle loader; the package system owns the stream from then on. Main thread.
#pragma once

#include <cstdint>

#include "platform/respkg/Services.h"

class FileStreamDecryption : public respkg::BundleDecryptionService {
public:
    // Throws respkg::FileStreamError when the file cannot be opened; no stream is handed back then.
    std::shared_ptr<respkg::Bundle>
    LoadAssetBundle(respkg::DecryptFileInfo fileInfo,
                    std::shared_ptr<respkg::FileStream>& managedStream) override;
    std::shared_ptr<respkg::BundleLoadRequest>
    LoadAssetBundleAsync(respkg::DecryptFileInfo fileInfo,
                         std::shared_ptr<respkg::FileStream>& managedStream) override;

    // Size of the buffer through which the bundle loader reads the stream.
    static constexpr std::uint32_t ManagedReadBufferSize = 32 * 1024;

private:
    static std::uint32_t GetManagedReadBufferSize() { return ManagedReadBufferSize; }
};
