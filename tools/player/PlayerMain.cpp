// The player executable: the application's real start-up. It builds the engine with the content's built-in
// resources, streaming assets and a data root, registers the start-up layer's types, loads the built-in
// first scene (LogoController and Boot) and runs the frame loop at 60 frames a second, with the engine
// log and the update window's status area on the terminal, until the game code (or the user) asks to quit
// (exit 0), the start-up fails: the sequence stops with an error or the hot-update scene does not load
// (exit 1, at once), the input has ended while a box or dialog waits for an answer (exit 1), or the frame
// limit (--frames, none by default) is reached (exit 1). Ctrl-C or SIGTERM ends the run after the current
// frame, shutting the package system down so that no half-written download stays behind (exit 128 + the
// signal's number).
// Usage and input: PlayerOptions.cpp.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleInput.h"
#include "DialogAutoConfirm.h"
#include "DownloadFailureLog.h"
#include "Main/MainComponents.h"
#include "Main/StartUp/Boot.h"
#include "PlayerJava.h"
#include "PlayerOptions.h"
#include "QuorinSDK/QuorinSDKComponents.h"
#include "StartUpWatch.h"
#include "StatusArea.h"
#include "StatusLines.h"
#include "StatusView.h"
#include "UpdateWindowButtons.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourceSystem.h"

namespace {

enum class RunEnd { Quit, StartUpFailed, Unanswerable, FrameLimit, Interrupted };

// The signal that asks the run to end, set by the handler: the one state a signal handler may touch.
volatile std::sig_atomic_t stopSignal = 0;

// A second signal ends the process at once, should the shutdown hang.
void askToStop(int signal) {
    stopSignal = signal;
    std::signal(signal, SIG_DFL);
}

struct RunResult {
    RunEnd end;
    long long longestFrameMs; // the longest frame's work
};

// What the frame loop watches besides the engine.
struct RunWatch {
    StatusArea& area;
    ConsoleInput& input;
    StartUpWatch& startUp;
    bool autoConfirm;
    long long frameLimit; // 0: none
};

RunResult runFrames(engine::Engine& engine, RunWatch watch) {
    const auto frameTime = std::chrono::microseconds(1'000'000 / 60);
    auto next = std::chrono::steady_clock::now();
    auto longest = std::chrono::steady_clock::duration::zero();
    const auto result = [&](RunEnd end) {
        return RunResult{end, std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()};
    };
    while (watch.frameLimit == 0 || engine.frameLoop().frameCount() < watch.frameLimit) {
        if (stopSignal != 0) return result(RunEnd::Interrupted);
        const auto start = std::chrono::steady_clock::now();
        engine.frameLoop().step();
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        if (const int columns = StatusArea::columnsNow(); columns > 0) watch.area.setColumns(columns);
        watch.area.show(statusLines(readStatusView(engine)));
        watch.area.showTyped(watch.input.typed());
        if (!watch.startUp.failure().empty()) return result(RunEnd::StartUpFailed);
        if (watch.input.ended() && !watch.autoConfirm)
            if (const std::string waiting = ConsoleInput::waitingForAnswer(engine); !waiting.empty()) {
                engine::log::error("player: the input has ended and " + waiting + " waits for an answer");
                return result(RunEnd::Unanswerable);
            }
        if (engine.application().quitRequested()) return result(RunEnd::Quit);
        next += frameTime;
        std::this_thread::sleep_until(next);
    }
    return result(RunEnd::FrameLimit);
}

int run(const PlayerOptions& options) {
    engine::EngineSettings settings;
    settings.builtinRoot = options.content / "builtin";
    settings.streamingAssetsRoot = options.content / "streaming";
    settings.dataRoot = options.data;
    StatusArea::Terminal terminal = StatusArea::detect();
    // On a terminal that shows the area, the player echoes the typed line itself, below the area.
    const bool editsLines = terminal.inPlace && terminal.echoesInput;
    if (editsLines) terminal.echoesInput = false;
    StatusArea area(terminal, std::cout, std::cerr);
    engine::Engine engine(settings);
    registerMainComponents(engine.components());
    QuorinSDKNS::registerQuorinSDKComponents(engine.components());
    // Boot again, made with the player's settings: --server wins over the environment.
    Boot::Settings boot = Boot::SettingsFromEnvironment();
    if (!options.server.empty()) boot.ResServerAddress = options.server;
    Boot::Register(engine.components(), boot);
    registerMainRecords(engine.records());

    int exitCode = EXIT_FAILURE;
    try {
        PlayerJava java(engine, sdkClassPath(options.sdkClassPath));
        auto firstScene = engine.builtins().load<engine::SceneDescription>("FirstScene");
        if (!firstScene)
            throw engine::Error("the built-in scene FirstScene is missing in " +
                                settings.builtinRoot.string());
        engine.scenes().loadSingle(*firstScene);
        ConsoleInput input(engine, {editsLines, !options.autoConfirm,
                                    [&area](const std::string& line) { area.inputEchoed(line); }});
        UpdateWindowButtons buttons(engine, options.autoConfirm);
        DialogAutoConfirm dialogs(engine, options.autoConfirm);
        DownloadFailureLog downloadFailures;
        StartUpWatch startUp;
        const RunResult run = runFrames(engine, {area, input, startUp, options.autoConfirm, options.frames});
        engine::log::info("frames run: " + std::to_string(engine.frameLoop().frameCount()) +
                          ", longest frame " + std::to_string(run.longestFrameMs) + " ms");
        if (run.end == RunEnd::Quit)
            exitCode = EXIT_SUCCESS;
        else if (run.end == RunEnd::FrameLimit)
            engine::log::error("player: the frame limit was reached before the game code quit");
        else if (run.end == RunEnd::Interrupted) {
            engine::log::info(std::string("player: stopped by ") +
                              (stopSignal == SIGINT ? "Ctrl-C" : "SIGTERM"));
            exitCode = 128 + stopSignal;
        }
    } catch (const std::exception& error) {
        engine::log::error(std::string("player: ") + error.what());
    }
    engine.shutdown();
    respkg::ResourceSystem::destroy();
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    PlayerOptions options;
    try {
        options = parsePlayerOptions(std::vector<std::string>(argv + 1, argv + argc), QH_CONTENT_DIR);
    } catch (const OptionError& error) {
        std::cerr << "player: " << error.what() << "\n" << PlayerUsage;
        return 2;
    }
    if (options.help) {
        std::cout << PlayerUsage;
        return EXIT_SUCCESS;
    }
    std::signal(SIGINT, askToStop);
    std::signal(SIGTERM, askToStop);
    return run(options);
}
