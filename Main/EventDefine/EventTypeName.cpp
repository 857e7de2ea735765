#include "Main/EventDefine/EventTypeName.h"

#include <typeinfo>

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/EventDefine/UserEventDefine.h"

namespace {

template <class... Messages>
std::string nameAmong(const engine::Message& message) {
    std::string name;
    const auto match = [&](const std::type_info& type, std::string_view typeName) {
        if (name.empty() && typeid(message) == type) name = typeName;
    };
    (match(typeid(Messages), Messages::TypeName), ...);
    return name.empty() ? typeid(message).name() : name;
}

} // namespace

std::string EventTypeName(const engine::Message& message) {
    using P = PatchEventDefine;
    using U = UserEventDefine;
    return nameAmong<P::InitializeFailed, P::PatchStatesChange, P::FoundUpdateFiles,
                     P::DownloadProgressUpdate, P::PackageVersionUpdateFailed, P::PatchManifestUpdateFailed,
                     P::WebFileDownloadFailed, U::UserTryInitialize, U::UserBeginDownloadWebFiles,
                     U::UserTryUpdatePackageVersion, U::UserTryUpdatePatchManifest,
                     U::UserTryDownloadWebFiles>(message);
}
