/*
 * Adds the component types to the registry; three do so through their own registerComponent, while
 * the consent helper is added directly under its TypeName.
 */
#include "QuorinSDK/QuorinSDKComponents.h"

#include "QuorinSDK/QuorinSDK.h"
#include "QuorinSDK/QuorinSDKGoogleUMP.h"
#include "QuorinSDK/bridge/QuorinSDKCallback.h"
#include "QuorinSDK/demo/QuorinSDKDemo.h"

namespace QuorinSDKNS {

void registerQuorinSDKComponents(engine::ComponentRegistry& registry) {
    QuorinSDK::registerComponent(registry);
    registry.add<QuorinSDKGoogleUMP>(std::string(QuorinSDKGoogleUMP::TypeName));
    QuorinSDKCallback::registerComponent(registry);
    QuorinSDKDemo::registerComponent(registry);
}

} // namespace QuorinSDKNS
