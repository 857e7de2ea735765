/*
 * Looks for an acceptable text in a routine that awaits one file read at a time. GetConfig stores
 * the callback before it starts the routine, and an accepted text reaches that callback through
 * RunAfterReadFile. When nothing is accepted, the callback is not called.
 */
#include "QuorinSDK/QuorinSDKConfig.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/StreamingAssets.h"
#include "platform/engine/WhiteSpace.h"

namespace QuorinSDKNS {
namespace {

using engine::isBlank;

} // namespace

void QuorinSDKConfig::GetConfig(engine::Component& component, ConfigCallback callback) {
    // A second call before the first search ends replaces the callback, so both searches then
    // report to the later one.
    configCallback = std::move(callback);
    component.startRoutine(ReadStreamAssetsFile(fileNames, RunAfterReadFile));
}

engine::Routine QuorinSDKConfig::ReadStreamAssetsFile(std::vector<std::string> names,
                                                      ConfigCallback fileContent) {
    co_await engine::nextFrame();
    std::optional<std::string> accepted;
    for (const std::string& name : names) {
        engine::log::info("filePath: " + (engine::StreamingAssets::path() / name).string());
        auto read = engine::StreamingAssets::readAsync(name);
        co_await read;
        if (!isBlank(read->error())) continue;
        std::string text = Normalise(read->text());
        read.reset();
        // One brace is enough to pass a file over: "{a" and "b}" are both skipped. The first text
        // that gets past this ends the search.
        if (text.starts_with('{') || text.ends_with('}')) continue;
        accepted = std::move(text);
        break;
    }
    if (isBlank(accepted)) {
        engine::log::error("missing config file - QuorinSDKConfig");
        co_return;
    }
    engine::log::info("ConfigString: " + Redacted(accepted));
    if (fileContent) fileContent(accepted);
}

void QuorinSDKConfig::RunAfterReadFile(const std::optional<std::string>& fileContent) {
    if (!configCallback) return;
    engine::log::info("config load finish and callback");
    configCallback(fileContent);
}

std::string QuorinSDKConfig::Normalise(const std::string& text) {
    std::string result(engine::trimWhiteSpace(text));
    // Trimming leaves inner line feeds: " ab\ncd " becomes "ab\ncd", then "abcd". Inner spaces
    // stay.
    std::erase(result, '\n');
    return result;
}

std::string QuorinSDKConfig::Redacted(const std::optional<std::string>& text) {
    // A text of 12 bytes gives "<12 characters, not shown>"; none counts as 0.
    std::string note = std::to_string(text ? text->size() : 0);
    note.append(" characters, not shown>");
    note.insert(note.begin(), '<');
    return note;
}

} // namespace QuorinSDKNS
