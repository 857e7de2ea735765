/*
 * Builds the PEM text of trusted certificates by joining the system's roots with the configured
 * extra file. The extra file is read and checked first, so a bad one throws before the system file
 * is looked at. The check covers the block markers and the alphabet of the bodies only; no
 * certificate is decoded here.
 */
#include "platform/respkg/CaBundle.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include <curl/curl.h>

#include "platform/engine/Error.h"

namespace respkg {
namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// Whitespace is skipped but does not count as content, so an empty or blank body answers false.
bool isBase64Body(std::string_view body) {
    bool any = false;
    for (const char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isspace(byte)) continue;
        if (!std::isalnum(byte) && c != '+' && c != '/' && c != '=') return false;
        any = true;
    }
    return any;
}

// True when `text` holds at least one certificate block and every certificate block has a base64 body.
bool holdsPemCertificates(std::string_view text) {
    bool found = false;
    for (const std::string_view label : {"CERTIFICATE", "TRUSTED CERTIFICATE"}) {
        const std::string begin = "-----BEGIN " + std::string(label) + "-----";
        const std::string end = "-----END " + std::string(label) + "-----";
        // The two labels give distinct markers, so a trusted block is not found by the plain
        // search. Each search resumes after the closing marker; one unclosed or malformed block
        // rejects the whole text.
        for (std::size_t at = text.find(begin); at != std::string_view::npos; at = text.find(begin, at)) {
            at += begin.size();
            const std::size_t close = text.find(end, at);
            if (close == std::string_view::npos || !isBase64Body(text.substr(at, close - at))) return false;
            found = true;
            at = close + end.size();
        }
    }
    return found;
}

} // namespace

std::string combinedCaBundle(const HttpSettings& settings) {
    if (settings.extraCaFile.empty()) return "";
    // Cleared so that a stale value from an earlier call is not reported; a stream that fails
    // without setting errno is reported as EIO.
    errno = 0;
    auto extra = readFile(settings.extraCaFile);
    if (!extra)
        throw engine::Error("the extra CA file " + settings.extraCaFile +
                            " cannot be read: " + std::strerror(errno != 0 ? errno : EIO));
    if (!holdsPemCertificates(*extra))
        throw engine::Error("the extra CA file " + settings.extraCaFile +
                            " is not a PEM file of certificates (no \"-----BEGIN CERTIFICATE-----\" block "
                            "with a base64 body)");
    std::string systemFile = settings.systemCaFile;
    if (systemFile.empty()) {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        if (info->cainfo != nullptr) systemFile = info->cainfo;
    }
    // With no system file known the roots count as empty text and the extra certificates stand
    // alone, whereas a named file that cannot be read gives an empty result.
    auto system = systemFile.empty() ? std::optional<std::string>("") : readFile(systemFile);
    if (!system) return "";
    // The newline between the parts keeps an end marker and the next begin marker on separate
    // lines when the system file lacks a final newline.
    return *system + "\n" + *extra + "\n";
}

} // namespace respkg
