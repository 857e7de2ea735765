#include "Main/StartUp/PatchLogic/FsmNode/FileOffsetDecryption.h"

std::shared_ptr<respkg::Bundle>
FileOffsetDecryption::LoadAssetBundle(respkg::DecryptFileInfo fileInfo,
                                      std::shared_ptr<respkg::FileStream>& managedStream) {
    managedStream = nullptr;
    return respkg::BundleLoader::loadFromFile(fileInfo.fileLoadPath, fileInfo.contentCrc, GetFileOffset());
}

std::shared_ptr<respkg::BundleLoadRequest>
FileOffsetDecryption::LoadAssetBundleAsync(respkg::DecryptFileInfo fileInfo,
                                           std::shared_ptr<respkg::FileStream>& managedStream) {
    managedStream = nullptr;
    return respkg::BundleLoader::loadFromFileAsync(fileInfo.fileLoadPath, fileInfo.contentCrc,
                                                   GetFileOffset());
}
