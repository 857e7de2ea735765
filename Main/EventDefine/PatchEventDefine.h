// The messages the update flow posts on the message bus: status texts, files found, download progress and
// failures. Each SendEventMessage builds the message from its fields and posts it at once (delivered inside
// the call). TypeName is the message's full name, "PatchEventDefine+<message>". Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/MessageBus.h"

class PatchEventDefine {
public:
    // The package initialisation ended without success.
    class InitializeFailed : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "PatchEventDefine+InitializeFailed";
        static void SendEventMessage();
    };

    // A flow step began; Tips is its status text.
    class PatchStatesChange : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "PatchEventDefine+PatchStatesChange";
        std::string Tips;
        static void SendEventMessage(std::string tips);
    };

    // The new downloader has files to download.
    class FoundUpdateFiles : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "PatchEventDefine+FoundUpdateFiles";
        std::int32_t TotalCount = 0;
        std::int64_t TotalSizeBytes = 0;
        std::string Version;
        static void SendEventMessage(std::int32_t totalCount, std::int64_t totalSizeBytes,
                                     std::string version);
    };

    // Download progress; the sender has the downloader's progress callback signature.
    class DownloadProgressUpdate : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "PatchEventDefine+DownloadProgressUpdate";
        std::int32_t TotalDownloadCount = 0;
        std::int32_t CurrentDownloadCount = 0;
        std::int64_t TotalDownloadSizeBytes = 0;
        std::int64_t CurrentDownloadSizeBytes = 0;
        static void SendEventMessage(std::int32_t totalDownloadCount, std::int32_t currentDownloadCount,
                                     std::int64_t totalDownloadSizeBytes,
                                     std::int64_t currentDownloadSizeBytes);
    };

    // The version request failed.
    class PackageVersionUpdateFailed : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "PatchEventDefine+PackageVersionUpdateFailed";
        static void SendEventMessage();
    };

    // The manifest update failed.
    class PatchManifestUpdateFailed : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "PatchEventDefine+PatchManifestUpdateFailed";
        static void SendEventMessage();
    };

    // A download run failed; names its first failed file. The sender has the downloader's error callback
    // signature.
    class WebFileDownloadFailed : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "PatchEventDefine+WebFileDownloadFailed";
        std::string FileName;
        std::string Error;
        static void SendEventMessage(std::string fileName, std::string error);
    };
};
