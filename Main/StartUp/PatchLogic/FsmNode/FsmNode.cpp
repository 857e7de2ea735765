/*
 * Logs the text for a missing blackboard key as a warning and returns it for the caller's failure
 * callback.
 */
#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"

#include "platform/engine/Log.h"

std::string FsmNodeBase::ReportMissing(std::string_view key) {
    std::string text = "blackboard value '" + std::string(key) + "' is not set";
    engine::log::warning(text);
    return text;
}
