#include "Main/Support/StreamingAssetsHelper.h"

#include <algorithm>
#include <fstream>

#include "Main/Support/BuildinFileListReader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"

void StreamingAssetsHelper::Init() {
    if (_isInit) return;
    _isInit = true;
    const auto& root = engine::Engine::current().builtins().root();
    if (root.empty()) return;
    // Read by a reader of its own rather than as a general record: the list runs to tens of thousands of
    // names, read inside one frame.
    std::ifstream in(root / "BuildinFileManifest.record.json", std::ios::binary | std::ios::ate);
    if (!in) return;
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!in) return; // a damaged list counts as a missing one
    try {
        _cacheData = BuildinFileListReader::Read(text);
    } catch (const engine::JsonError& error) {
        engine::log::warning(std::string(error.what()) + "; no file counts as built in");
    }
}

bool StreamingAssetsHelper::FileExists(const std::string& /*packageName*/, const std::string& fileName) {
    if (!_isInit) Init();
    return _cacheData.contains(fileName);
}
