// The sample game code's single-instance classes, one on each base: a scene service found or made on first
// use, a plain settings object, and a marker component that announces itself while it exists. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "Main/Singleton/SceneSingleton.h"
#include "Main/Singleton/Singleton.h"
#include "Main/Singleton/TempSingleton.h"

class DemoSceneService : public SceneSingleton<DemoSceneService> {
public:
    static constexpr std::string_view TypeName = "DemoSceneService";
};

class DemoSettings : public Singleton<DemoSettings> {
public:
    std::string difficulty = "normal";
};

class DemoMarker : public TempSingleton<DemoMarker> {
public:
    static constexpr std::string_view TypeName = "DemoMarker";
};
