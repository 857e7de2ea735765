/*
 * Combines two sources of failure, the scene-load listener and the stop error that Boot holds,
 * into the one answer that failure() gives when polled.
 */
#include "StartUpWatch.h"

#include "Main/StartUp/Boot.h"
#include "platform/engine/Log.h"
#include "platform/respkg/Handles.h"
#include "platform/respkg/ResourceSystem.h"

StartUpWatch::~StartUpWatch() {
    // The listener captures this, so it must be replaced before the object goes, provided the
    // package system still exists.
    if (listening_ && respkg::ResourceSystem::exists())
        respkg::ResourceSystem::current().setSceneLoadListener({});
}

// The package system is made by the start-up sequence's first step, so the watch listens once it exists.
void StartUpWatch::listen() {
    if (listening_ || !respkg::ResourceSystem::exists()) return;
    listening_ = true;
    respkg::ResourceSystem::current().setSceneLoadListener([this](const respkg::SceneHandle& load) {
        if (sceneLoaded_ || load.location() != Boot::HOT_UPDATE_SCENE) return;
        if (load.status() == engine::OperationStatus::Succeeded)
            sceneLoaded_ = true;
        else {
            sceneError_ =
                "player: the hot-update scene " + load.location() + " did not load: " + load.error();
            engine::log::error(sceneError_);
        }
    });
}

std::string StartUpWatch::failure() {
    listen();
    // Tested first, so a successful load outranks an earlier load error as well as a later stop of
    // Boot.
    if (sceneLoaded_) return {};
    if (!sceneError_.empty()) return sceneError_;
    const Boot* boot = Boot::TryGetInstance();
    return boot ? boot->StopError() : std::string();
}
