// docs/cooked-scenes.md's complete example: its scene, cooked, gives its bytes, byte for byte, and
// those bytes build the scene.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sstream>

#include "core/base/Files.h"
#include "core/content/CookedScene.h"
#include "core/content/Reflect.h"
#include "core/content/SceneFile.h"
#include "core/SceneObject.h"
#include "support/TestLog.h"

namespace bg {
namespace {

// The component the example describes.
class DocLamp : public Component {
public:
    float brightness = 1;
    bool on = true;
    Weak<SceneObject> target;
    static void describe(TypeBuilder<DocLamp>& t) {
        t.field("brightness", &DocLamp::brightness);
        t.field("on", &DocLamp::on);
        t.field("target", &DocLamp::target);
        t.op("toggle", [](DocLamp& l) { l.on = !l.on; });
    }
};

// The text of the fenced block of this language that follows `heading`.
std::string block(const std::string& markdown, const std::string& heading, const std::string& language) {
    std::size_t at = markdown.find(heading);
    if (at == std::string::npos) return {};
    std::size_t open = markdown.find("```" + language + "\n", at);
    std::size_t close = open == std::string::npos ? open : markdown.find("\n```", open);
    if (close == std::string::npos) return {};
    const std::size_t from = open + 4 + language.size();
    return markdown.substr(from, close - from);
}

// Hex byte pairs, each line up to its '#' comment.
std::string bytesOf(const std::string& dump) {
    std::string out;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            for (std::size_t i = 0; i + 1 < word.size(); i += 2)
                out.push_back(static_cast<char>(std::stoi(word.substr(i, 2), nullptr, 16)));
    }
    return out;
}

std::string hexOf(const std::string& bytes) {
    std::string out;
    char two[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(bytes[i]));
        out += two;
        out += (i % 16 == 15) ? "\n" : " ";
    }
    return out;
}

TEST(CookedSceneDoc, TheCompleteExampleCooksToItsBytesAndBuilds) {
    registerType<DocLamp>("DocLamp");
    test::ScopedLogCapture log;
    auto doc = readFile(std::string(BABYGAME_SOURCE_DIR) + "/docs/cooked-scenes.md", 1 << 20);
    ASSERT_TRUE(doc);
    const std::string scene = block(*doc, "## Complete example", "json");
    const std::string expected = bytesOf(block(*doc, "## Complete example", "text"));
    ASSERT_FALSE(scene.empty());

    AssetLibrary assets;
    std::vector<ContentProblem> problems;
    std::string cooked, uncookable;
    // A content folder without assets.json: its asset hash is that of no text.
    ASSERT_TRUE(cookSceneText(scene, "scenes/room.json", assets, sceneContentHash(scene, hash64("")), problems,
                              cooked, uncookable));
    EXPECT_EQ(hexOf(cooked), hexOf(expected));
    EXPECT_EQ(cookedMismatch(expected, sceneContentHash(scene, hash64(""))), "");
    EXPECT_EQ(typeTableHash({&TypeRegistry::global().of<DocLamp>()}),
              hash64("type DocLamp\n  field brightness float\n  field on bool\n  field target object\n"
                     "  op toggle none\n"));

    World world;
    std::string why;
    std::vector<SceneObject*> roots;
    ASSERT_TRUE(buildCookedScene(world, expected, assets, why, &roots)) << why;
    ASSERT_EQ(roots.size(), 1u);
    SceneObject* lamp = world.find("Room/Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(roots[0]->tag(), "Level");
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_EQ(lamp->transform().localPosition, glm::vec3(0, 2, 0));
    auto* l = lamp->getComponent<DocLamp>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->brightness, 0.5f);
    EXPECT_TRUE(l->on);
    EXPECT_EQ(l->target.get(), roots[0]);
}

}  // namespace
}  // namespace bg
