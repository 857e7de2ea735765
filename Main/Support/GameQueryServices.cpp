/*
 * Answers built-in file queries by passing both names to StreamingAssetsHelper, whose lookup
 * ignores the package.
 */
#include "Main/Support/GameQueryServices.h"

#include "Main/Support/StreamingAssetsHelper.h"

bool GameQueryServices::Query(const std::string& packageName, const std::string& fileName,
                              const std::string& /*fileCRC*/) {
    return StreamingAssetsHelper::FileExists(packageName, fileName);
}
