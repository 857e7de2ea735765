// The player's answers to the update flow, posted by the update window's buttons; PatchOperation changes
// state on each. TypeName is the message's full name, "UserEventDefine+<message>". Main thread only.
#pragma once

#include <string_view>

#include "platform/engine/MessageBus.h"

class UserEventDefine {
public:
    // Retry the package initialisation.
    class UserTryInitialize : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "UserEventDefine+UserTryInitialize";
        static void SendEventMessage();
    };

    // Begin downloading the files found.
    class UserBeginDownloadWebFiles : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "UserEventDefine+UserBeginDownloadWebFiles";
        static void SendEventMessage();
    };

    // Retry the version request.
    class UserTryUpdatePackageVersion : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "UserEventDefine+UserTryUpdatePackageVersion";
        static void SendEventMessage();
    };

    // Retry the manifest update.
    class UserTryUpdatePatchManifest : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "UserEventDefine+UserTryUpdatePatchManifest";
        static void SendEventMessage();
    };

    // Retry the download (counts the missing files again first).
    class UserTryDownloadWebFiles : public engine::Message {
    public:
        static constexpr std::string_view TypeName = "UserEventDefine+UserTryDownloadWebFiles";
        static void SendEventMessage();
    };
};
