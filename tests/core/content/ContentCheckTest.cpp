// The scene view the content checks read: a reference resolves in every form the loader reads, and
// the components of a type are found in every scene, their fields at hand.
#include <gtest/gtest.h>

#include "core/content/ContentCheck.h"

namespace bg {
namespace {

CheckedScene scene(const char* file, const char* text) {
    CheckedScene s;
    s.file = file;
    s.doc = json::parse(text);
    s.index(s.doc["objects"], "");
    return s;
}

TEST(ContentCheck, ReferencesResolveInEveryFormTheLoaderReads) {
    const CheckedScene s = scene("scenes/a.json", R"({"objects": [
        {"name": "Canvas", "children": [{"name": "Panel", "id": "panel"}]}]})");
    struct Case {
        const char* ref;
        const char* path;  // "" when the reference names nothing
    };
    const Case cases[] = {
        {R"("Canvas/Panel")", "Canvas/Panel"},
        {R"({"id": "panel"})", "Canvas/Panel"},
        {R"({"object": "Canvas", "component": "Image"})", "Canvas"},
        {R"({"object": {"id": "panel"}, "component": "Image", "index": 1})", "Canvas/Panel"},
        {R"("Canvas/Missing")", ""},
        {R"("Panel")", ""},
        {R"({"id": "nothing"})", ""},
        {R"({"id": "panel", "tag": "UI"})", ""},
        {R"(3)", ""},
        {R"(null)", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(s.resolve(json::parse(c.ref)), c.path) << c.ref;
}

TEST(ContentCheck, ComponentsOfATypeAreFoundInEveryScene) {
    std::vector<ContentProblem> problems;
    ContentCheck check(problems);
    check.scenes().push_back(scene("scenes/a.json", R"({"objects": [
        {"name": "Wallet", "components": [{"type": "Coins", "fields": {"amounts": [1, -2]}}]}]})"));
    check.scenes().push_back(scene("scenes/b.json", R"({"objects": [
        {"name": "Shop", "children": [{"name": "Till", "components": [{"type": "Image"}, {"type": "Coins"}]}]}]})"));
    std::vector<FoundComponent> found = check.componentsOfType("Coins");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].scene->file, "scenes/a.json");
    EXPECT_EQ(found[0].path, "Wallet");
    EXPECT_EQ(found[0].count("amounts"), 2u);
    EXPECT_EQ(found[1].scene->file, "scenes/b.json");
    EXPECT_EQ(found[1].path, "Shop/Till");
    EXPECT_EQ(found[1].count("amounts"), 0u);  // no fields: an empty list, not a fault
    EXPECT_TRUE(found[1].field("amounts").is_null());

    for (const FoundComponent& f : found) check.nonNegative(f, "Coins", "amounts", "an amount");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text(), "scenes/a.json: Wallet: Coins.amounts[1]: an amount is -2; it must not be negative");
}

}  // namespace
}  // namespace bg
