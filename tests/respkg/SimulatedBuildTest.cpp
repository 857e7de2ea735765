// The simulated build's file: written and read by one field table, faults named by member.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/JsonReader.h"
#include "platform/respkg/PackageManifest.h"
#include "platform/respkg/SimulatedBuild.h"

namespace {

// B is added before A, yet A is expected first: the assets are written in order of location, not
// of insertion.
TEST(SimulatedBuild, WritesEveryKeyAndReadsItBack) {
    respkg::SimulatedBuild build;
    build.packageName = "DefaultPackage";
    build.version = "Simulate";
    build.root = "/abs/content";
    build.assets["Assets/B"] = {engine::AssetKind::Text, "b.txt"};
    build.assets["Assets/A"] = {engine::AssetKind::Scene, "Scenes/a.scene.json"};
    const std::string text = build.write();
    // Parsing and dumping again removes differences in white space, while the order of the members
    // still counts.
    EXPECT_EQ(engine::Json::parse(text).dump(),
              R"({"format":1,"package":"DefaultPackage","version":"Simulate","root":"/abs/content",)"
              R"("assets":[{"location":"Assets/A","kind":"scene","file":"Scenes/a.scene.json"},)"
              R"({"location":"Assets/B","kind":"text","file":"b.txt"}]})");
    // Comparing the rewritten text covers each written member without comparing the structs field
    // by field.
    const auto back = respkg::SimulatedBuild::parse(text);
    EXPECT_EQ(back.write(), text);
}

TEST(SimulatedBuild, FaultsNameTheMember) {
    // Leaves the object open, so that each case adds its own assets and the closing brace.
    const std::string head = R"({"package":"P","version":"V","root":"/r",)";
    struct Case {
        std::string json;
        std::string error;
    };
    // Indexes in the messages start at 0, so a fault in the second entry is named assets[1]. That
    // entry lacks its kind and file too, but location is reported first.
    const std::vector<Case> cases = {
        {R"({"package":"P","version":"V","assets":[]})", R"(JSON member "root" is missing)"},
        {head + R"("assets":{}})", R"(JSON member "assets" is not an array)"},
        {head + R"("assets":[{"location":"L","kind":"text"}]})",
         R"(JSON member "assets[0].file" is missing)"},
        {head + R"("assets":[{"location":"L","kind":"text","file":"a.txt"},{"location":5}]})",
         R"(JSON member "assets[1].location" is not a string)"},
        {"[]", "JSON text is not an object"},
    };
    for (const Case& c : cases) {
        try {
            respkg::SimulatedBuild::parse(c.json);
            ADD_FAILURE() << c.json;
        } catch (const respkg::ManifestError& error) {
            EXPECT_EQ(error.what(), "simulated build manifest is malformed: " + c.error);
        }
    }
    // This entry is complete and of the right types; it is refused because its file leads out of
    // the root.
    EXPECT_THROW(
        respkg::SimulatedBuild::parse(head + R"("assets":[{"location":"L","kind":"text","file":"../x"}]})"),
        respkg::ManifestError);
}

} // namespace
