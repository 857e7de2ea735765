/*
 * Turns the argument strings into a PlayerOptions in one pass from left to right. A switch only
 * sets its field, while an option with a value consumes the next argument too. A bad argument
 * throws OptionError at once, so the caller gets a complete set of options or none.
 */
#include "PlayerOptions.h"

#include <charconv>

const char* const PlayerUsage =
    "usage: player [--content DIR] [--data DIR] [--server URL] [--frames N] [--auto-confirm]\n"
    "              [--sdk-class-path PATHS] [--help]\n"
    "  --content       folder with builtin/ and streaming/ (default: this build tree's content build)\n"
    "  --data          writable data root with the package cache (default: <content>/data)\n"
    "  --server        resource server base address (default: $QUELLHAVEN_RES_SERVER, else "
    "https://127.0.0.1:8443)\n"
    "  --frames        frame limit, a positive whole number (default: none, the run lasts until it ends)\n"
    "  --auto-confirm  presses the update window's OK buttons and answers dialogs with OK by itself\n"
    "  --sdk-class-path  the publisher SDK's Java classes, ':'-separated (default: "
    "$QUELLHAVEN_SDK_CLASS_PATH,\n"
    "                  else the sample's stand-in); the JVM is $JAVA_HOME's, else the build's\n"
    "  --help          prints this text\n"
    "Input lines: Enter answers the front box (or the front dialog with OK); y / n answer the front dialog;\n"
    "\"press PATH\" clicks the button at PATH as the status area shows it; \"quit\" quits; Ctrl-D ends the "
    "input.\n"
    "Exit status: 0 the game code or the user quit; 1 the start-up failed (the sequence stopped with an\n"
    "error, or the hot-update scene did not load), the input ended while a box or dialog waited for an\n"
    "answer, or the frame limit was reached; 2 a bad command line; 128+N stopped by signal N (Ctrl-C: "
    "130).\n";

namespace {

long long positiveNumber(const std::string& flag, const std::string& value) {
    long long number = 0;
    const char* last = value.data() + value.size();
    auto [end, error] = std::from_chars(value.data(), last, number);
    // The whole text must be the number: "12x" parses as 12 but stops before the x and is refused,
    // as are "0", "+5" and a value too large for long long.
    if (error != std::errc() || end != last || number <= 0)
        throw OptionError(flag + " needs a positive whole number, not '" + value + "'");
    return number;
}

} // namespace

PlayerOptions parsePlayerOptions(const std::vector<std::string>& args, std::filesystem::path defaultContent) {
    PlayerOptions options;
    options.content = std::move(defaultContent);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after the help flag, so a bad argument behind it still throws.
            options.help = true;
            continue;
        }
        if (flag == "--auto-confirm") {
            options.autoConfirm = true;
            continue;
        }
        // Checked before the value, so an unknown flag is reported as such even when it comes
        // last; it also leaves --frames as the only case for the final else below.
        if (flag != "--content" && flag != "--data" && flag != "--server" && flag != "--frames" &&
            flag != "--sdk-class-path")
            throw OptionError("unknown option '" + flag + "'");
        // A following flag is not taken as a value: "--data --help" throws. A single dash passes,
        // so "--frames -5" is refused later by positiveNumber.
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0)
            throw OptionError(flag + " needs a value");
        // The increment skips the value in the loop; when an option is repeated, the last value
        // wins.
        const std::string& value = args[++i];
        if (flag == "--content")
            options.content = value;
        else if (flag == "--data")
            options.data = value;
        else if (flag == "--server")
            options.server = value;
        else if (flag == "--sdk-class-path")
            options.sdkClassPath = value;
        else
            options.frames = positiveNumber(flag, value);
    }
    // Derived after the loop, so the order of --content and --data does not matter: "--content /c"
    // alone gives /c/data.
    if (options.data.empty()) options.data = options.content / "data";
    return options;
}
