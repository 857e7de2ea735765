// The player's command line: flags, their values and the usage text. A flag that is unknown, lacks its
// value or has a bad one throws OptionError naming the flag.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

struct PlayerOptions {
    std::filesystem::path content;
    std::filesystem::path data; // <content>/data when not given
    std::string server;         // empty: Boot's own default source
    std::string sdkClassPath;   // empty: $QUELLHAVEN_SDK_CLASS_PATH, else the sample's SDK stand-in
    long long frames = 0;       // frame limit; 0: none
    bool autoConfirm = false;
    bool help = false;
};

class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

extern const char* const PlayerUsage;

// `args` without the program name; `defaultContent` is the content folder when --content is not given.
PlayerOptions parsePlayerOptions(const std::vector<std::string>& args, std::filesystem::path defaultContent);
