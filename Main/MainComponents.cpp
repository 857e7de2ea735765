#include "Main/MainComponents.h"

#include "Main/StartUp/PatchLogic/PatchWindow.h"

#include "Main/AOTMetaConfig/AOTAssembliesConfig.h"
#include "Main/Localization/KeepAcrossScenes.h"
#include "Main/StartUp/Boot.h"
#include "Main/StartUp/LogoController.h"
#include "Main/Support/BuildinFileManifest.h"

void registerMainComponents(engine::ComponentRegistry& registry) {
    registry.add<PatchWindow>("PatchWindow");
    Boot::Register(registry);
    LogoController::Register(registry);
    KeepAcrossScenes::Register(registry);
}

void registerMainRecords(engine::RecordRegistry& registry) {
    Main::AOTMetaConfig::AOTAssembliesConfig::Register(registry);
    BuildinFileManifest::Register(registry);
}
