#include "Main/Support/StreamingAssetsHelper.h"

#include "Main/Support/BuildinFileManifest.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Error.h"

void StreamingAssetsHelper::Init() {
    if (_isInit) return;
    _isInit = true;
    auto& engine = engine::Engine::current();
    if (!engine.records().find("BuildinFileManifest")) BuildinFileManifest::Register(engine.records());
    std::shared_ptr<BuildinFileManifest> manifest;
    try {
        manifest = engine.builtins().load<BuildinFileManifest>("BuildinFileManifest");
    } catch (const engine::Error&) {
        return; // a damaged list counts as a missing one
    }
    if (!manifest) return;
    for (const auto& name : manifest->BuildinFiles)
        _cacheData.insert(name);
}

bool StreamingAssetsHelper::FileExists(const std::string& /*packageName*/, const std::string& fileName) {
    if (!_isInit) Init();
    return _cacheData.contains(fileName);
}
