// The built-in file query of the update flow's package initialisation: a file counts as built in by its
// name alone, for any package and CRC. Main thread only.
#pragma once

#include "platform/respkg/Services.h"

class GameQueryServices : public respkg::BuiltinFileQueryService {
public:
    bool Query(const std::string& packageName, const std::string& fileName,
               const std::string& fileCRC) override;
};
