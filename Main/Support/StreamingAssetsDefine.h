// Names of the streaming-assets folders that the resource package system reads.
#pragma once

#include "platform/respkg/ResourceSystem.h"

class StreamingAssetsDefine {
public:
    // Folder of the built-in package files under the streaming assets.
    static constexpr const char* RootFolderName = respkg::builtinFolderName;
};
