// Fuzzes the search for the SDK configuration text: the input holds up to three file texts (split at NUL
// bytes; the first byte says which of "QuorinSDKConfig.txt", ".json" and the bare name exist) in a
// streaming-assets folder of its own, and the search runs in the frame loop. It hands on at most one text,
// never blank, without line feeds, neither opening nor closing with a brace, the normalised text of one
// of the files; or it logs that the file is missing. The folder is removed when the run ends.
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "QuorinSDK/QuorinSDKConfig.h"
#include "fuzz/FuzzCheck.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Destroy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace {

namespace fs = std::filesystem;

const std::array<std::string, 3> names = {"QuorinSDKConfig.txt", "QuorinSDKConfig.json", "QuorinSDKConfig"};

// The run's engine over a fresh streaming-assets folder, removed with it at exit.
struct World {
    World() : folder(makeFolder()), capture(log), engine(settings(folder, clock)) {}
    ~World() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static fs::path makeFolder() {
        std::string pattern = (fs::temp_directory_path() / "qh-fuzz-config-XXXXXX").string();
        fuzz::check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        return pattern;
    }
    static engine::EngineSettings settings(const fs::path& folder,
                                           const std::shared_ptr<engine::ManualClock>& clock) {
        engine::EngineSettings s;
        s.streamingAssetsRoot = folder;
        s.clock = clock;
        return s;
    }
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    fs::path folder;
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture;
    engine::Engine engine;
};

struct Host : engine::Component {};

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    fuzz::Input input(data, size);
    const std::uint8_t present = input.byte();
    std::array<std::optional<std::string>, 3> texts;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string text = input.textUntil('\0');
        fs::remove(world.folder / names[i]);
        if (!(present & (1u << i))) continue;
        std::ofstream(world.folder / names[i], std::ios::binary) << text;
        // Files are read as text, which drops a leading UTF-8 byte-order mark.
        texts[i] = text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
    }
    world.log.clear();
    int calls = 0;
    std::optional<std::string> handed;
    auto object = engine::SceneObject::create("Search");
    auto& host = object->addComponent<Host>();
    host.startRoutine(QuorinSDKNS::QuorinSDKConfig::ReadStreamAssetsFile(
        {names.begin(), names.end()}, [&](const std::optional<std::string>& text) {
            ++calls;
            handed = text;
        }));
    for (int frame = 0; frame < 12; ++frame) {
        world.clock->advance(1.0 / 60);
        world.engine.frameLoop().step();
    }
    engine::destroyImmediate(*object);

    const bool missing = world.log.contains("missing config file - QuorinSDKConfig");
    fuzz::check(calls <= 1, "the text was handed on twice");
    fuzz::check((calls == 1) != missing, "neither a text nor the missing-file error, or both");
    if (calls == 0) return 0;
    fuzz::check(handed.has_value(), "none handed on");
    const std::string& text = *handed;
    fuzz::check(!text.empty() && !isSpace(text.front()) && !isSpace(text.back()), "text not trimmed");
    fuzz::check(text.find('\n') == std::string::npos, "line feed handed on");
    fuzz::check(text.front() != '{' && text.back() != '}', "brace text handed on");
    bool fromAFile = false;
    for (const auto& file : texts)
        fromAFile = fromAFile || (file && QuorinSDKNS::QuorinSDKConfig::Normalise(*file) == text);
    fuzz::check(fromAFile, "handed text is no file's text");
    for (const auto& entry : world.log.entries)
        fuzz::check(entry.text.starts_with("filePath: ") ||
                        entry.text == "ConfigString: " + QuorinSDKNS::QuorinSDKConfig::Redacted(text),
                    "the text reached the log");
    return 0;
}
