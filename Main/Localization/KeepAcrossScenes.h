// Keep-alive component: content attaches it to a top-level object that must survive scene loads.
// Main thread only.
#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

class KeepAcrossScenes : public engine::Component {
public:
    static constexpr std::string_view TypeName = "KeepAcrossScenes";

    static void Register(engine::ComponentRegistry& components);

protected:
    void onCreate() override;
};
