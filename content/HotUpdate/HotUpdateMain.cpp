/*
 * Runs one sequence of checks as a coroutine and logs each outcome through say. onStart only
 * launches Play, which awaits the asset and dialog steps in turn, so each finishes before the next
 * begins, while the boot report and the singleton step run straight through without suspending.
 * The steps pass no results to one another; what they share is the component's own fields and the
 * services reached through static accessors.
 */
#include "content/HotUpdate/HotUpdateMain.h"

#include "Main/StartUp/AssetManager.h"
#include "Main/StartUp/Boot.h"
#include "Main/Support/MessageBox.h"
#include "content/HotUpdate/DemoSingletons.h"
#include "platform/code/Assembly.h"
#include "platform/engine/Destroy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

void say(const std::string& text) {
    engine::log::info("HotUpdateMain: " + text);
}

} // namespace

void HotUpdateMain::onStart() {
    say("game code running: " + greeting);
    startRoutine(Play());
}

engine::Routine HotUpdateMain::Play() {
    reportBoot();
    co_await UseAssets();
    UseSingletons();
    co_await AskToStart();
    // Zero, the field's default, or a negative count ends the routine here and leaves the
    // application running.
    if (quitAfterFrames <= 0) co_return;
    // Counting starts once the dialog is answered: with quitAfterFrames at 3, three frames are
    // awaited, then quit is requested.
    for (int i = 0; i < quitAfterFrames; ++i)
        co_await engine::nextFrame();
    say("done, quitting");
    engine::Engine::current().application().quit();
}

void HotUpdateMain::reportBoot() const {
    const Boot* boot = Boot::TryGetInstance();
    // The order matters: boot is tested before its members are read, and the lines below
    // dereference both results. Returning skips only this report; Play carries on.
    if (!boot || !boot->AssetPackage() || !boot->HotUpdateAssembly()) {
        say("Boot has no package or game code");
        return;
    }
    say("Boot.AssetPackage is " + boot->AssetPackage()->packageName() + " " +
        boot->AssetPackage()->packageVersion());
    say("Boot.HotUpdateAssembly is " + boot->HotUpdateAssembly()->name() + " (" +
        std::to_string(boot->HotUpdateAssembly()->byteSize()) + " bytes)");
}

engine::Routine HotUpdateMain::UseAssets() {
    AssetManager& assets = *AssetManager::Instance();
    auto text = co_await assets.LoadAssetAsync<engine::TextResource>(textLocation);
    say(std::string("AssetManager loaded the text ") + textLocation + ": " +
        (text ? text->text() : "(none)"));

    auto sheet = co_await assets.LoadSubAssetsHandleAsync(sheetLocation);
    auto coin = sheet->getSubAssetObject<engine::Sprite>("coin");
    say(std::string("AssetManager loaded the sprite coin of ") + sheetLocation + ": " +
        (coin ? std::to_string(coin->width) + "x" + std::to_string(coin->height) : "(none)"));
    // Comes after the sprite's size is read, since the coin belongs to this sheet.
    sheet->release();

    auto instance = co_await assets.LoadTemplateAndInstantiateAsync(templateLocation);
    say(std::string("AssetManager instantiated ") + templateLocation + " as " +
        (instance ? instance->name() : "(none)"));
    // The instance goes before its template is unloaded below.
    if (instance) engine::destroy(*instance);
    assets.UnloadAsset(textLocation);
    assets.UnloadAsset(templateLocation);
    say("AssetManager released the text, the sprite sheet and the template");
}

void HotUpdateMain::UseSingletons() {
    DemoSceneService* service = DemoSceneService::Instance();
    say("SceneSingleton DemoSceneService lives on the object " +
        (service ? service->sceneObject().name() : std::string("(none)")));
    const bool one = DemoSettings::Instance() == DemoSettings::Instance();
    say(std::string("Singleton DemoSettings answers ") + (one ? "one instance" : "two instances") +
        ", difficulty " + DemoSettings::Instance()->difficulty);
    engine::SceneObject::create("DemoMarker")->addComponent<DemoMarker>();
    // Read in the same call as addComponent, with no frame between, so the marker must have set
    // Instance by then.
    say(std::string("TempSingleton DemoMarker ") +
        (DemoMarker::Instance ? "announced itself" : "did not announce itself"));
}

engine::Routine HotUpdateMain::AskToStart() {
    auto dialog = MessageBox::Show("Quellhaven", "Start the adventure?", "OK", "No");
    co_await dialog;
    // Any outcome other than OK is logged as No.
    say(std::string("the dialog was answered with ") + (dialog->isOk() ? "OK" : "No"));
}
