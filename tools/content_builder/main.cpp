// content_builder: builds one package version from a content folder (see ContentBuilder.h).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"
#include "tools/content_builder/ContentBuilder.h"

namespace {

void usage() {
    std::cerr
        << "usage: content_builder --content DIR --version V --output DIR [--package NAME]\n"
           "         [--encrypt FOLDER_PREFIX]... [--streaming-assets DIR [--builtin FOLDER_PREFIX]...\n"
           "          [--builtin-resources DIR] [--pipeline NAME]]\n"
           "  Building a second version into the same --output keeps the first one's files.\n";
}

} // namespace

int main(int argc, char** argv) {
    contentbuilder::BuildOptions options;
    options.key = BundleStream::KEY;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (i + 1 >= args.size()) {
            usage();
            return 2;
        }
        const std::string& value = args[++i];
        if (flag == "--content")
            options.contentRoot = value;
        else if (flag == "--version")
            options.version = value;
        else if (flag == "--output")
            options.outputDir = value;
        else if (flag == "--package")
            options.packageName = value;
        else if (flag == "--encrypt")
            options.encryptPrefixes.push_back(value);
        else if (flag == "--streaming-assets")
            options.streamingAssetsRoot = value;
        else if (flag == "--builtin")
            options.builtinPrefixes.push_back(value);
        else if (flag == "--builtin-resources")
            options.builtinResourcesRoot = value;
        else if (flag == "--pipeline")
            options.buildPipeline = value;
        else {
            usage();
            return 2;
        }
    }
    if (options.contentRoot.empty() || options.version.empty() || options.outputDir.empty()) {
        usage();
        return 2;
    }
    try {
        const auto manifest = contentbuilder::build(options);
        std::cout << "built " << manifest.packageName << " " << manifest.version << ": "
                  << manifest.bundles.size() << " bundles, " << manifest.assetCount() << " assets\n";
    } catch (const std::exception& error) {
        std::cerr << "content_builder: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
