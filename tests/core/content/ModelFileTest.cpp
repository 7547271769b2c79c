// Model files as the game reads them: the shipped baby (its names, the game's axes, the winding),
// posing its skeleton with a clip, and files that are not models.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "core/content/ModelFile.h"
#include "support/TempFolder.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

const std::string kBaby = std::string(BABYGAME_SOURCE_DIR) + "/content/game/models/baby.glb";

const ModelFile& baby() {
    static const ModelFile file = [] {
        std::string error;
        std::optional<ModelFile> f = loadModelFile(kBaby, error);
        EXPECT_TRUE(f) << error;
        return f ? std::move(*f) : ModelFile{};
    }();
    return file;
}

int jointNamed(const ModelFile& f, const char* name) {
    for (std::size_t i = 0; i < f.joints.size(); ++i)
        if (f.joints[i].name == name) return int(i);
    return -1;
}

glm::vec3 at(const float* v) { return {v[0], v[1], v[2]}; }

TEST(ModelFile, TheBabyHasItsMeshesSlotsSkeletonAndClips) {
    const ModelFile& f = baby();
    const ModelFile::Mesh* body = f.mesh("Baby");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->skinned);
    const std::vector<std::string> slots = body->slots();
    for (const char* slot : {"Face", "Dress", "Eye"}) EXPECT_NE(std::find(slots.begin(), slots.end(), slot), slots.end()) << slot;
    EXPECT_NE(f.mesh("HairCap"), nullptr);
    EXPECT_EQ(f.mesh("Cape"), nullptr);
    EXPECT_EQ(f.joints.size(), 13u);
    ASSERT_EQ(f.jointOrder.size(), f.joints.size());
    for (std::size_t k = 0; k < f.jointOrder.size(); ++k) {  // parents come before their children
        const int parent = f.joints[std::size_t(f.jointOrder[k])].parent;
        if (parent >= 0) {
            EXPECT_LT(std::find(f.jointOrder.begin(), f.jointOrder.end(), parent) - f.jointOrder.begin(), std::ptrdiff_t(k));
        }
    }
    struct Clip {
        const char* name;
        float length;
    };
    for (Clip c : {Clip{"idle", 2.0f}, Clip{"walk", 0.8f}, Clip{"run", 0.5f}, Clip{"crawl", 1.0f}, Clip{"crawlFast", 0.6f}}) {
        const ModelFile::Clip* clip = f.clip(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_NEAR(clip->length, c.length, 1e-3f) << c.name;
    }
}

// glTF is right-handed, the game is not: the baby faces +Z with its left hand at -X, and every
// triangle still turns counter-clockwise around its outward normal (the rule the renderer culls by).
TEST(ModelFile, ModelsArriveInTheGamesAxesWithOutwardWinding) {
    const ModelFile& f = baby();
    const ModelFile::Mesh* body = f.mesh("Baby");
    ASSERT_NE(body, nullptr);
    glm::vec3 eyes(0.0f);
    int eyeVertices = 0, agree = 0, triangles = 0;
    for (const ModelFile::Part& p : body->parts) {
        for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
            const float* a = &p.vertices[p.indices[i] * ModelFile::kFloatsPerVertex];
            const float* b = &p.vertices[p.indices[i + 1] * ModelFile::kFloatsPerVertex];
            const float* c = &p.vertices[p.indices[i + 2] * ModelFile::kFloatsPerVertex];
            const glm::vec3 n = glm::cross(at(b) - at(a), at(c) - at(a));
            if (glm::length(n) < 1e-9f) continue;
            ++triangles;
            agree += glm::dot(n, at(a + 3) + at(b + 3) + at(c + 3)) > 0;
        }
        if (p.material == "Eye")
            for (std::size_t v = 0; v < p.vertexCount(); ++v, ++eyeVertices) eyes += at(&p.vertices[v * ModelFile::kFloatsPerVertex]);
    }
    ASSERT_GT(eyeVertices, 0);
    EXPECT_GT(eyes.z / float(eyeVertices), 0.1f);  // the eyes are on the front
    EXPECT_GT(agree, triangles * 99 / 100);

    std::vector<glm::mat4> rest;
    f.pose(nullptr, 0, rest);
    const int left = jointNamed(f, "UpperArm.L");
    ASSERT_GE(left, 0);
    // A joint's bind position: the inverse of its inverse bind matrix.
    EXPECT_LT(glm::inverse(f.joints[std::size_t(left)].inverseBind)[3].x, 0.0f);
}

TEST(ModelFile, PosingFollowsTheClipAndWrapsAtItsLength) {
    const ModelFile& f = baby();
    std::vector<glm::mat4> rest, crawl, later;
    f.pose(nullptr, 0, rest);
    for (const glm::mat4& m : rest)  // the rest pose is the bind pose: no vertex moves
        for (int c = 0; c < 4; ++c) EXPECT_LT(glm::length(m[c] - glm::mat4(1.0f)[c]), 1e-4f);

    const ModelFile::Clip* clip = f.clip("crawl");
    ASSERT_NE(clip, nullptr);
    f.pose(clip, 0.3, crawl);
    f.pose(clip, 0.3 + 2 * double(clip->length), later);
    const int head = jointNamed(f, "Head");
    ASSERT_GE(head, 0);
    // On all fours the head comes down and forward.
    const glm::vec3 crown(0, 0.85f, 0);
    const glm::vec3 moved = glm::vec3(crawl[std::size_t(head)] * glm::vec4(crown, 1));
    EXPECT_LT(moved.y, 0.6f);
    EXPECT_GT(moved.z, 0.1f);
    for (std::size_t j = 0; j < crawl.size(); ++j)
        for (int c = 0; c < 4; ++c) EXPECT_LT(glm::length(crawl[j][c] - later[j][c]), 1e-4f);
}

TEST(ModelFile, FilesThatAreNotModelsAreRefusedWithAReason) {
    const test::TempFolder folder("model-file-test");
    const fs::path dir = folder.path();
    std::ifstream in(kBaby, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* name;
        std::string content;
    };
    for (const Case& c : {Case{"text.glb", "not a model"}, Case{"cut.glb", bytes.substr(0, bytes.size() / 2)},
                          Case{"empty.glb", ""}}) {
        const std::string path = (dir / c.name).string();
        std::ofstream(path, std::ios::binary) << c.content;
        std::string error;
        EXPECT_FALSE(loadModelFile(path, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    EXPECT_FALSE(sharedModelFile((dir / "missing.glb").string(), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace bg
