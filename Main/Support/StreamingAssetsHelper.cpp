#include "Main/Support/StreamingAssetsHelper.h"

#include "Main/Support/BuildinFileManifest.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

void StreamingAssetsHelper::Init() {
    if (_isInit) return;
    _isInit = true;
    auto& engine = engine::Engine::current();
    if (!engine.records().find("BuildinFileManifest")) BuildinFileManifest::Register(engine.records());
    std::shared_ptr<BuildinFileManifest> manifest;
    try {
        manifest = engine.builtins().load<BuildinFileManifest>("BuildinFileManifest");
    } catch (const engine::Error& error) {
        // A damaged list counts as none, like a missing one, but says why.
        engine::log::error(std::string("BuildinFileManifest: ") + error.what());
        return;
    }
    if (!manifest) return;
    for (const auto& name : manifest->BuildinFiles)
        _cacheData.insert(name);
}

bool StreamingAssetsHelper::FileExists(const std::string& /*packageName*/, const std::string& fileName) {
    if (!_isInit) Init();
    return _cacheData.contains(fileName);
}
