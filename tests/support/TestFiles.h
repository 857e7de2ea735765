// Files for tests: a fresh temporary folder (and one that removes itself), and whole-file text reads and
// writes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testfiles {

namespace fs = std::filesystem;

// A new empty folder under the system's temporary folder, named `prefix` plus a unique suffix.
inline fs::path makeTempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    return made;
}

// A new empty temporary folder, removed with everything in it when this object goes, also after a failed
// assertion or an exception.
class TempDir {
public:
    explicit TempDir(const std::string& prefix) : path_(makeTempDir(prefix)) {}
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    operator const fs::path&() const { return path_; }

private:
    fs::path path_;
};

// Writes `text` to `path`, making its folders.
inline void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace testfiles
