#include "Main/StartUp/PatchLogic/FsmNode/FileStreamDecryption.h"

#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"

namespace {

std::shared_ptr<BundleStream> openScrambled(const respkg::DecryptFileInfo& fileInfo) {
    return std::make_shared<BundleStream>(fileInfo.fileLoadPath, respkg::FileMode::Open,
                                          respkg::FileAccess::Read, respkg::FileShare::Read);
}

} // namespace

std::shared_ptr<respkg::Bundle>
FileStreamDecryption::LoadAssetBundle(respkg::DecryptFileInfo fileInfo,
                                      std::shared_ptr<respkg::FileStream>& managedStream) {
    auto stream = openScrambled(fileInfo);
    managedStream = stream;
    return respkg::BundleLoader::loadFromStream(*stream, fileInfo.contentCrc, GetManagedReadBufferSize());
}

std::shared_ptr<respkg::BundleLoadRequest>
FileStreamDecryption::LoadAssetBundleAsync(respkg::DecryptFileInfo fileInfo,
                                           std::shared_ptr<respkg::FileStream>& managedStream) {
    auto stream = openScrambled(fileInfo);
    managedStream = stream;
    return respkg::BundleLoader::loadFromStreamAsync(stream, fileInfo.contentCrc, GetManagedReadBufferSize());
}
