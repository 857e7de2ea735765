#include "Main/Localization/KeepAcrossScenes.h"

#include <string>

#include "platform/engine/SceneObject.h"

void KeepAcrossScenes::onCreate() {
    sceneObject().keepAcrossSceneLoads();
}

void KeepAcrossScenes::Register(engine::ComponentRegistry& components) {
    components.add<KeepAcrossScenes>(std::string(TypeName));
}
