/*
 * Subscribes on construction to the failed-download message and writes one warning with file name
 * and error for each message received.
 */
#include "DownloadFailureLog.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "platform/engine/Log.h"

DownloadFailureLog::DownloadFailureLog() {
    listeners_.addListener<PatchEventDefine::WebFileDownloadFailed>(
        [](const PatchEventDefine::WebFileDownloadFailed& message) {
            engine::log::warning("player: download of " + message.FileName + " failed: " + message.Error);
        });
}
