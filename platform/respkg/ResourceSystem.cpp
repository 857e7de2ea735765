/*
 * Owns the named packages, the running operations and the HTTP client, and moves them forward one
 * frame at a time. The constructor claims currentSystem and the destructor gives it up, so
 * current() and the one-system rule hold for a system made by hand as well as for the one kept in
 * processSystem(). Work enters through createPackage(), startOperation() and track(); update()
 * then pumps the network first, steps the packages next and the operations last, so that what has
 * just arrived can be used in the same frame.
 */
#include "platform/respkg/ResourceSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Error.h"
#include "platform/respkg/Handles.h"
#include "platform/respkg/PackageInternals.h"
#include "platform/respkg/PackagePaths.h"

namespace respkg {
namespace {

// The system that exists now, and the one initialize() made for the process.
ResourceSystem* currentSystem = nullptr;
std::unique_ptr<ResourceSystem>& processSystem() {
    static std::unique_ptr<ResourceSystem> system;
    return system;
}

} // namespace

ResourceSystem::ResourceSystem(SystemSettings settings)
    : settings_(std::move(settings)), http_(settings_.http) {
    // A throw here leaves currentSystem on the first system, because the destructor does not run
    // for an object whose constructor failed.
    if (currentSystem != nullptr) throw engine::Error("the resource package system is already initialized");
    currentSystem = this;
}

ResourceSystem::~ResourceSystem() {
    // frameService_ stays 0 for a system made without initialize(). The engine may also be gone by
    // now, and then there is nothing to deregister from.
    if (frameService_ != 0 && engine::Engine::exists())
        engine::Engine::current().removeFrameService(frameService_);
    // A step that never ran may hold its own operation: dropping it lets the operation go.
    for (const auto& operation : operations_)
        operation->next_ = nullptr;
    // currentSystem is reset last, so destructors that run while these are released can still
    // reach current().
    operations_.clear();
    packages_.clear();
    default_.reset();
    currentSystem = nullptr;
}

ResourceSystem& ResourceSystem::current() {
    if (currentSystem == nullptr) throw engine::Error("the resource package system is not initialized");
    return *currentSystem;
}

bool ResourceSystem::exists() {
    return currentSystem != nullptr;
}

SystemSettings ResourceSystem::settingsFor(const std::filesystem::path& dataRoot,
                                           const std::filesystem::path& streamingAssetsRoot) {
    SystemSettings settings;
    settings.dataRoot = dataRoot;
    settings.builtinPackagesRoot = streamingAssetsRoot / builtinFolderName;
    settings.simulationRoot = streamingAssetsRoot / simulationFolderName;
    return settings;
}

ResourceSystem& ResourceSystem::initialize(HttpSettings http) {
    auto& engine = engine::Engine::current();
    SystemSettings settings = settingsFor(engine.settings().dataRoot, engine.settings().streamingAssetsRoot);
    settings.http = std::move(http);
    auto system = std::make_unique<ResourceSystem>(std::move(settings));
    // The service holds a raw pointer, so the destructor removes it. Registration follows
    // construction, so a second initialize() throws before it adds a service.
    system->frameService_ = engine.addFrameService([raw = system.get()] { raw->update(); });
    processSystem() = std::move(system);
    return *processSystem();
}

void ResourceSystem::destroy() {
    processSystem().reset();
}

std::shared_ptr<ResourcePackage> ResourceSystem::tryGetPackage(const std::string& name) const {
    auto it = packages_.find(name);
    return it == packages_.end() ? nullptr : it->second;
}

std::shared_ptr<ResourcePackage> ResourceSystem::getPackage(const std::string& name) const {
    auto package = tryGetPackage(name);
    if (!package) throw engine::Error("resource package not found: " + name);
    return package;
}

std::shared_ptr<ResourcePackage> ResourceSystem::createPackage(const std::string& name) {
    checkNameSegment(name, "package name");
    if (packages_.contains(name)) throw engine::Error("resource package already exists: " + name);
    auto package = std::make_shared<ResourcePackage>(*this, name);
    packages_.emplace(name, package);
    return package;
}

std::shared_ptr<ResourcePackage> ResourceSystem::defaultPackage() const {
    if (!default_) throw engine::Error("no default resource package is set");
    return default_;
}

void ResourceSystem::startOperation(std::shared_ptr<GameOperation> operation) {
    if (!operation) throw engine::Error("startOperation: no operation");
    track(operation);
    operation->start();
}

void ResourceSystem::track(std::shared_ptr<Operation> operation) {
    // Tracking an operation twice keeps one entry, so it is not updated twice in a frame.
    if (std::find(operations_.begin(), operations_.end(), operation) == operations_.end())
        operations_.push_back(std::move(operation));
}

void ResourceSystem::update() {
    http_.pump();
    std::vector<std::shared_ptr<ResourcePackage>> packages;
    for (const auto& [name, package] : packages_)
        packages.push_back(package);
    for (const auto& package : packages)
        PackageInternals::update(*package);
    // Looping over a copy lets an operation call track(), which may reallocate operations_; the
    // newcomer gets its first update in the next frame.
    const auto snapshot = operations_;
    for (const auto& operation : snapshot)
        if (!operation->isDone()) operation->update();
    // Must run before the erase below, which drops ended loads so that the next frame does not
    // report them again. The fresh copy takes in operations tracked during the loop above.
    if (sceneLoadEnded_) {
        const auto ended = operations_;
        for (const auto& operation : ended)
            if (const auto* scene = dynamic_cast<const SceneHandle*>(operation.get());
                scene && scene->isDone())
                sceneLoadEnded_(*scene);
    }
    std::erase_if(operations_, [](const auto& operation) { return operation->isDone(); });
}

} // namespace respkg
