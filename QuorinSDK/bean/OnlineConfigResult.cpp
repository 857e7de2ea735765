/*
 * JSON field table of the online config answer; the type sits in the global namespace, outside
 * QuorinSDKNS.
 */
#include "QuorinSDK/bean/OnlineConfigResult.h"

const engine::JsonFields<OnlineConfigResult>& OnlineConfigResult::jsonFields() {
    static const engine::JsonFields<OnlineConfigResult> fields(
        [] { return OnlineConfigResult(); }, {engine::jsonField("isSuccess", &OnlineConfigResult::isSuccess),
                                              engine::jsonField("data", &OnlineConfigResult::data)});
    return fields;
}
