// The built-in file list: a configuration record shipped as the built-in resource "BuildinFileManifest",
// naming the package files that ship inside the application. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/TypeRegistry.h"

class BuildinFileManifest : public engine::ConfigRecord {
public:
    std::vector<std::string> BuildinFiles;

    // Registers the record type "BuildinFileManifest" with its field "BuildinFiles".
    static void Register(engine::RecordRegistry& records);
};
