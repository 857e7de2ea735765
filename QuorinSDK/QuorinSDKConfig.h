// The search for the SDK configuration text in the streaming assets: "QuorinSDKConfig.txt",
// "QuorinSDKConfig.json" and "QuorinSDKConfig", tried in this order one frame after GetConfig. The text is
// opaque (it may hold app keys): it is handed on unchanged and never written to the log. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"

namespace engine {
class Component;
}

namespace QuorinSDKNS {

class QuorinSDKConfig {
public:
    using ConfigCallback = std::function<void(const std::optional<std::string>&)>;

    QuorinSDKConfig() = default;

    // Stores configCallback (replacing the earlier one) and starts the search as a routine of `component`.
    static void GetConfig(engine::Component& component, ConfigCallback configCallback);
    // The search: hands the first acceptable text to fileContent; logs an error when there is none.
    static engine::Routine ReadStreamAssetsFile(std::vector<std::string> fileNames,
                                                ConfigCallback fileContent);
    // Hands the text to the stored callback, if one is stored.
    static void RunAfterReadFile(const std::optional<std::string>& fileContent);

    // The text with white space trimmed from both ends and every line feed removed.
    static std::string Normalise(const std::string& text);
    // Describes a configuration text for the log without showing it.
    static std::string Redacted(const std::optional<std::string>& text);

private:
    static inline const std::vector<std::string> fileNames = {"QuorinSDKConfig.txt", "QuorinSDKConfig.json",
                                                              "QuorinSDKConfig"};
    static inline ConfigCallback configCallback;
};

} // namespace QuorinSDKNS
