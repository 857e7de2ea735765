#include "Main/EventDefine/UserEventDefine.h"

void UserEventDefine::UserTryInitialize::SendEventMessage() {
    engine::messageBus().post(UserTryInitialize());
}

void UserEventDefine::UserBeginDownloadWebFiles::SendEventMessage() {
    engine::messageBus().post(UserBeginDownloadWebFiles());
}

void UserEventDefine::UserTryUpdatePackageVersion::SendEventMessage() {
    engine::messageBus().post(UserTryUpdatePackageVersion());
}

void UserEventDefine::UserTryUpdatePatchManifest::SendEventMessage() {
    engine::messageBus().post(UserTryUpdatePatchManifest());
}

void UserEventDefine::UserTryDownloadWebFiles::SendEventMessage() {
    engine::messageBus().post(UserTryDownloadWebFiles());
}
