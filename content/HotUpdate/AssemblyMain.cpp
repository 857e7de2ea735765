// The game-code library's entry point: the code runtime calls it once the library is loaded, with the
// engine's component registry, and the library registers the component types its scenes name.
#include <string>

#include "content/HotUpdate/HotUpdateMain.h"
#include "platform/engine/TypeRegistry.h"

extern "C" void quellhaven_assembly_main(engine::ComponentRegistry& components) {
    components.add<HotUpdateMain>(std::string(HotUpdateMain::TypeName))
        .field("greeting", &HotUpdateMain::greeting)
        .field("quitAfterFrames", &HotUpdateMain::quitAfterFrames);
}
