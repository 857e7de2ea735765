/*
 * Ties the JSON names "key" and "value" to the members in one table, built at the first call.
 */
#include "QuorinSDK/bean/OnlineParamPair.h"

const engine::JsonFields<OnlineParamPair>& OnlineParamPair::jsonFields() {
    static const engine::JsonFields<OnlineParamPair> fields(
        [] { return OnlineParamPair(); }, {engine::jsonField("key", &OnlineParamPair::key),
                                           engine::jsonField("value", &OnlineParamPair::value)});
    return fields;
}
