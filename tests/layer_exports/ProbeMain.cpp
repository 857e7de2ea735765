// Game code that references one symbol of each object file of the layer: it loads only into a host that
// exports them all. In the hot-update scene it takes the place of the sample's entry component, logs how
// many symbols resolved and quits.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"
#include "tests/layer_exports/LayerSymbols.h"

namespace {

class LayerProbe : public engine::Component {
public:
    std::string greeting;
    int quitAfterFrames = 0;

protected:
    void onStart() override {
        std::size_t resolved = 0;
        for (const LayerSymbol& symbol : layerSymbols()) {
            if (symbol.address)
                ++resolved;
            else
                engine::log::error(std::string("layer probe: unresolved symbol of ") + symbol.source);
        }
        engine::log::info("layer probe: " + std::to_string(resolved) + " of " +
                          std::to_string(layerSymbols().size()) + " symbols resolved");
        engine::Engine::current().application().quit();
    }
};

} // namespace

extern "C" void quellhaven_assembly_main(engine::ComponentRegistry& components) {
    components.add<LayerProbe>("HotUpdateMain")
        .field("greeting", &LayerProbe::greeting)
        .field("quitAfterFrames", &LayerProbe::quitAfterFrames);
}
