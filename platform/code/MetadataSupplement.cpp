#include "platform/code/MetadataSupplement.h"

#include <dlfcn.h>

namespace coderuntime {

namespace {

constexpr std::string_view magicLine = "QHMETA 1";
constexpr std::string_view assemblyPrefix = "assembly ";
constexpr std::string_view symbolPrefix = "symbol ";

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool validName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

} // namespace

std::string_view resultName(SupplementResult result) {
    switch (result) {
    case SupplementResult::Ok:
        return "Ok";
    case SupplementResult::BadFormat:
        return "BadFormat";
    case SupplementResult::InvalidMode:
        return "InvalidMode";
    case SupplementResult::AssemblyNotFound:
        return "AssemblyNotFound";
    case SupplementResult::SymbolMissing:
        return "SymbolMissing";
    }
    return "";
}

std::optional<MetadataBlob> MetadataBlob::parse(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    const auto lines = splitLines(text);
    if (lines.empty() || lines.front() != magicLine) return std::nullopt;
    MetadataBlob blob;
    bool haveAssembly = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || line.front() == '#') continue;
        if (line.starts_with(assemblyPrefix) && !haveAssembly) {
            const auto name = line.substr(assemblyPrefix.size());
            if (!validName(name)) return std::nullopt;
            blob.assembly = std::string(name);
            haveAssembly = true;
        } else if (line.starts_with(symbolPrefix)) {
            const auto name = line.substr(symbolPrefix.size());
            if (!validName(name)) return std::nullopt;
            blob.symbols.emplace_back(name);
        } else {
            return std::nullopt;
        }
    }
    if (!haveAssembly) return std::nullopt;
    return blob;
}

std::string MetadataBlob::write() const {
    std::string text = std::string(magicLine) + "\n" + std::string(assemblyPrefix) + assembly + "\n";
    for (const auto& symbol : symbols)
        text += std::string(symbolPrefix) + symbol + "\n";
    return text;
}

bool symbolResolves(const std::string& symbol) {
    return ::dlsym(RTLD_DEFAULT, symbol.c_str()) != nullptr;
}

SupplementResult supplementMetadata(std::span<const std::uint8_t> bytes, MetadataMode mode) {
    if (mode != MetadataMode::Consistent && mode != MetadataMode::SuperSet)
        return SupplementResult::InvalidMode;
    const auto blob = MetadataBlob::parse(bytes);
    if (!blob) return SupplementResult::BadFormat;
    std::size_t resolved = 0;
    for (const auto& symbol : blob->symbols)
        if (symbolResolves(symbol)) ++resolved;
    if (resolved == 0) return SupplementResult::AssemblyNotFound;
    if (mode == MetadataMode::Consistent && resolved != blob->symbols.size())
        return SupplementResult::SymbolMissing;
    return SupplementResult::Ok;
}

} // namespace coderuntime
