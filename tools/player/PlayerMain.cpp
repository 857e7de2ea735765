// The player executable: the application's real start-up. It builds the engine with the content's built-in
// resources, streaming assets and a data root, registers the start-up layer's types, loads the built-in
// first scene (LogoController and Boot) and runs the frame loop at 60 frames a second until the game code
// asks to quit or the frame limit is reached.
//
// usage: player [--content DIR] [--data DIR] [--server URL] [--frames N] [--auto-confirm]
//   --content       folder with builtin/ and streaming/ (default: this build tree's content build)
//   --data          writable data root with the package cache (default: <content>/data)
//   --server        resource server base address; sets QUELLHAVEN_RES_SERVER, which Boot reads
//   --frames        frame limit (default 3600)
//   --auto-confirm  presses the update window's OK buttons by itself
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleInput.h"
#include "Main/MainComponents.h"
#include "Main/StartUp/Boot.h"
#include "UpdateWindowButtons.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourceSystem.h"

namespace {

struct Options {
    std::filesystem::path content = QH_CONTENT_DIR;
    std::filesystem::path data;
    std::string server;
    long long frames = 3600;
    bool autoConfirm = false;
};

bool parse(int argc, char** argv, Options& options) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--auto-confirm") {
            options.autoConfirm = true;
            continue;
        }
        if (i + 1 >= args.size()) return false;
        const std::string& value = args[++i];
        if (flag == "--content")
            options.content = value;
        else if (flag == "--data")
            options.data = value;
        else if (flag == "--server")
            options.server = value;
        else if (flag == "--frames")
            options.frames = std::atoll(value.c_str());
        else
            return false;
    }
    if (options.data.empty()) options.data = options.content / "data";
    return options.frames > 0;
}

// Runs the frames; answers the longest frame's work in milliseconds.
long long runFrames(engine::Engine& engine, long long frameLimit) {
    const auto frameTime = std::chrono::microseconds(1'000'000 / 60);
    auto next = std::chrono::steady_clock::now();
    auto longest = std::chrono::steady_clock::duration::zero();
    while (!engine.application().quitRequested() && engine.frameLoop().frameCount() < frameLimit) {
        const auto start = std::chrono::steady_clock::now();
        engine.frameLoop().step();
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        next += frameTime;
        std::this_thread::sleep_until(next);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest).count();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr
            << "usage: player [--content DIR] [--data DIR] [--server URL] [--frames N] [--auto-confirm]\n";
        return 2;
    }
    if (!options.server.empty()) ::setenv(Boot::ServerAddressVariable, options.server.c_str(), 1);

    engine::EngineSettings settings;
    settings.builtinRoot = options.content / "builtin";
    settings.streamingAssetsRoot = options.content / "streaming";
    settings.dataRoot = options.data;
    engine::Engine engine(settings);
    registerMainComponents(engine.components());
    registerMainRecords(engine.records());

    int exitCode = EXIT_FAILURE;
    try {
        auto firstScene = engine.builtins().load<engine::SceneDescription>("FirstScene");
        if (!firstScene)
            throw engine::Error("the built-in scene FirstScene is missing in " +
                                settings.builtinRoot.string());
        engine.scenes().loadSingle(*firstScene);
        ConsoleInput input(engine);
        UpdateWindowButtons buttons(engine, options.autoConfirm);
        const long long longest = runFrames(engine, options.frames);
        engine::log::info("frames run: " + std::to_string(engine.frameLoop().frameCount()) +
                          ", longest frame " + std::to_string(longest) + " ms");
        if (engine.application().quitRequested())
            exitCode = EXIT_SUCCESS;
        else
            engine::log::error("player: the frame limit was reached before the game code quit");
    } catch (const std::exception& error) {
        engine::log::error(std::string("player: ") + error.what());
    }
    engine.shutdown();
    respkg::ResourceSystem::destroy();
    return exitCode;
}
