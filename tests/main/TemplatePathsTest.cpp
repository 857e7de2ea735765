// The built-in templates in content/builtin against the names the code finds their parts by.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Main/StartUp/PatchLogic/PatchWindow.h"
#include "Main/Support/TemplatePaths.h"
#include "platform/engine/Button.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/TextLabel.h"

namespace {

using engine::Json;

// A child path and the component type its object must carry ("" for the object alone).
struct Part {
    std::string path;
    std::string_view component;
};

// 'text' (built by appending: g++ 12 warns wrongly on a literal put in front of a string).
std::string inQuotes(std::string_view text) {
    std::string out(1, '\'');
    out.append(text);
    out.push_back('\'');
    return out;
}

std::string joined(std::string_view parent, std::string_view child) {
    return std::string(parent) + "/" + std::string(child);
}

std::vector<Part> patchWindowParts() {
    using P = PatchWindowPaths;
    return {
        {std::string(P::Content), ""},
        {std::string(P::Slider), engine::Slider::TypeName},
        {std::string(P::Tips), engine::TextLabel::TypeName},
        {std::string(P::MessageBox), ""},
        {joined(P::MessageBox, P::BoxText), engine::TextLabel::TypeName},
        {joined(P::MessageBox, P::BoxOk), engine::Button::TypeName},
        {joined(P::MessageBox, P::BoxOkLabel), engine::TextLabel::TypeName},
    };
}

std::vector<Part> messageBoxParts() {
    using M = MessageBoxPaths;
    return {
        {std::string(M::Title), engine::TextLabel::TypeName},
        {std::string(M::Content), engine::TextLabel::TypeName},
        {std::string(M::OkLabel), engine::RichTextLabel::TypeName},
        {std::string(M::NoLabel), engine::RichTextLabel::TypeName},
        {std::string(M::Ok), engine::Button::TypeName},
        {std::string(M::No), engine::Button::TypeName},
    };
}

Json readTemplate(std::string_view name) {
    std::ifstream in(std::filesystem::path(QH_BUILTIN_DIR) / (std::string(name) + ".template.json"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return engine::JsonReader::parse(text);
}

const Json& childrenOf(const Json& object) {
    static const Json none = Json::array();
    const auto children = object.find("children");
    return children == object.end() ? none : *children;
}

bool carries(const Json& object, std::string_view component) {
    if (component.empty()) return true;
    for (const Json& c : object.value("components", Json::array()))
        if (c.value("type", "") == component) return true;
    return false;
}

// What is wrong with `root` for these parts: a path segment missing or given to two siblings, or a part
// without its component.
std::vector<std::string> problems(const Json& root, std::string_view rootComponent,
                                  const std::vector<Part>& parts) {
    std::vector<std::string> found;
    if (!carries(root, rootComponent))
        found.push_back(std::string("the template has no ").append(rootComponent));
    for (const Part& part : parts) {
        const Json* at = &root;
        std::string_view rest = part.path;
        while (at && !rest.empty()) {
            const std::string segment(rest.substr(0, rest.find('/')));
            rest.remove_prefix(std::min(rest.size(), segment.size() + 1));
            const Json* next = nullptr;
            int named = 0;
            for (const Json& child : childrenOf(*at))
                if (child.value("name", "") == segment && named++ == 0) next = &child;
            if (named > 1) found.push_back(inQuotes(part.path) + ": two children named " + inQuotes(segment));
            at = next;
        }
        if (!at)
            found.push_back(inQuotes(part.path) + " is missing");
        else if (!carries(*at, part.component))
            found.push_back(inQuotes(part.path) + " has no " + std::string(part.component));
    }
    return found;
}

TEST(TemplatePaths, TheShippedTemplatesHaveEveryPartTheCodeNames) {
    const Json window = readTemplate(PatchWindowPaths::Template);
    EXPECT_EQ(window.value("name", ""), PatchWindowPaths::Template);
    EXPECT_EQ(problems(window, PatchWindow::TypeName, patchWindowParts()), std::vector<std::string>());
    const Json dialog = readTemplate(MessageBoxPaths::Template);
    EXPECT_EQ(dialog.value("name", ""), MessageBoxPaths::Template);
    EXPECT_EQ(problems(dialog, "", messageBoxParts()), std::vector<std::string>());
}

Json& childNamed(Json& object, std::string_view name) {
    for (Json& child : object["children"])
        if (child["name"] == name) return child;
    throw std::runtime_error("no child " + std::string(name));
}

TEST(TemplatePaths, ATemplateThatDriftedFromTheNamesIsCaught) {
    using P = PatchWindowPaths;
    const auto missing = [](const std::string& path) { return inQuotes(path) + " is missing"; };
    Json window = readTemplate(P::Template);
    childNamed(childNamed(window, P::Content), P::BoxName)["name"] = "MessageBox"; // the spelling "fixed"
    EXPECT_EQ(problems(window, PatchWindow::TypeName, patchWindowParts()),
              (std::vector<std::string>{
                  missing(std::string(P::MessageBox)), missing(joined(P::MessageBox, P::BoxText)),
                  missing(joined(P::MessageBox, P::BoxOk)), missing(joined(P::MessageBox, P::BoxOkLabel))}));

    using M = MessageBoxPaths;
    Json dialog = readTemplate(M::Template);
    const std::string buttonsName(M::Ok.substr(0, M::Ok.find('/')));
    const std::string okName(M::Ok.substr(M::Ok.find('/') + 1));
    Json& buttons = childNamed(dialog, buttonsName);
    buttons["children"].push_back(childNamed(buttons, okName)); // a second OK button
    childNamed(buttons, M::No.substr(M::No.find('/') + 1))["components"] =
        Json::array(); // No without its button
    const std::string twice = ": two children named " + inQuotes(okName);
    EXPECT_EQ(problems(dialog, "", messageBoxParts()),
              (std::vector<std::string>{inQuotes(M::OkLabel) + twice, inQuotes(M::Ok) + twice,
                                        inQuotes(M::No) + " has no Button"}));
}

} // namespace
