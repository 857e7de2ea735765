/*
 * Checks a relative path, reads the file and reports the outcome through an operation. The read
 * itself happens inside the readAsync call; only success or failure is posted to the engine, so
 * the caller holds the operation before it completes.
 */
#include "platform/engine/StreamingAssets.h"

#include <fstream>
#include <iterator>

#include "platform/engine/Engine.h"

namespace engine {
namespace {

bool staysInside(const std::string& relativePath) {
    if (relativePath.empty() || relativePath.front() == '/' || relativePath.find('\\') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The bound includes the size so that a trailing slash counts as an empty segment: "a/" is
    // rejected, while "a/b" passes.
    while (start <= relativePath.size()) {
        auto end = relativePath.find('/', start);
        if (end == std::string::npos) end = relativePath.size();
        std::string segment = relativePath.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::filesystem::path StreamingAssets::path() {
    return Engine::current().settings().streamingAssetsRoot;
}

std::shared_ptr<ReadFileOperation> StreamingAssets::readAsync(const std::string& relativePath) {
    auto operation = std::shared_ptr<ReadFileOperation>(new ReadFileOperation());
    operation->setProcessing();
    std::string error;
    if (!staysInside(relativePath)) {
        error = "streaming asset path is not inside the folder: " + relativePath;
    } else {
        std::ifstream in(path() / relativePath, std::ios::binary);
        if (!in)
            error = "cannot read streaming asset " + relativePath;
        else
            operation->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The lambda shares ownership, keeping the operation alive even if the caller drops it. An
    // empty error text means success.
    Engine::current().post([operation, error] {
        if (error.empty())
            operation->succeed();
        else
            operation->fail(error);
    });
    return operation;
}

} // namespace engine
