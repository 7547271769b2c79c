#include "platform/desktop/MeshData.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/base/StdCompat.h"

namespace bg {
namespace {

void vertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
}

std::uint32_t base(const MeshData& m) { return static_cast<std::uint32_t>(m.vertexCount()); }

// A quad from four corners, counter-clockwise seen from the side the normal points to.
void quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    std::uint32_t i = base(m);
    vertex(m, a, n, {0, 0});
    vertex(m, b, n, {1, 0});
    vertex(m, c, n, {1, 1});
    vertex(m, d, n, {0, 1});
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

MeshData cube() {
    MeshData m;
    const float h = 0.5f;
    quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
    quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
    quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    return m;
}

MeshData sphere() {
    MeshData m;
    const int rings = 16, segments = 24;
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / rings, phi = v * glm::pi<float>();
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / segments, theta = u * glm::two_pi<float>();
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            vertex(m, n * 0.5f, n, {u, 1 - v});
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = r * (segments + 1) + s, b = a + segments + 1;
            m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    return m;
}

MeshData cylinder() {
    MeshData m;
    const int segments = 24;
    for (int s = 0; s <= segments; ++s) {
        float u = float(s) / segments, theta = u * glm::two_pi<float>();
        glm::vec3 n(std::cos(theta), 0, std::sin(theta));
        vertex(m, n * 0.5f + glm::vec3(0, -0.5f, 0), n, {u, 0});
        vertex(m, n * 0.5f + glm::vec3(0, 0.5f, 0), n, {u, 1});
    }
    for (std::uint32_t s = 0; s < segments; ++s) {
        std::uint32_t a = s * 2;
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    for (float y : {0.5f, -0.5f}) {
        glm::vec3 n(0, y > 0 ? 1 : -1, 0);
        std::uint32_t centre = base(m);
        vertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float theta = float(s) / segments * glm::two_pi<float>();
            vertex(m, {0.5f * std::cos(theta), y, 0.5f * std::sin(theta)}, n,
                   {0.5f + 0.5f * std::cos(theta), 0.5f + 0.5f * std::sin(theta)});
        }
        for (std::uint32_t s = 0; s < segments; ++s) {
            if (y > 0) m.indices.insert(m.indices.end(), {centre, centre + s + 2, centre + s + 1});
            else m.indices.insert(m.indices.end(), {centre, centre + s + 1, centre + s + 2});
        }
    }
    return m;
}

bool readFloat(std::string_view word, float& out) {
    auto [end, ec] = fromChars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A 1-based (or negative, from the end) OBJ index into a list of `count`; -1 if out of range.
long resolveIndex(std::string_view word, std::size_t count) {
    long value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value == 0) return -1;
    long i = value > 0 ? value - 1 : static_cast<long>(count) + value;
    return i >= 0 && static_cast<std::size_t>(i) < count ? i : -1;
}

}  // namespace

MeshData makeShape(std::string_view shape) {
    if (shape == "sphere") return sphere();
    if (shape == "cylinder") return cylinder();
    if (shape == "plane") {
        MeshData m;
        quad(m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
        return m;
    }
    if (shape == "quad") {
        MeshData m;
        quad(m, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, -1});
        return m;
    }
    return cube();
}

std::optional<MeshData> parseObj(std::string_view text, std::string& error) {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    MeshData m;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> w = words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        if (w[0] == "v" || w[0] == "vn" || w[0] == "vt") {
            std::size_t need = w[0] == "vt" ? 2 : 3;
            if (w.size() < need + 1) return fail("\"" + std::string(w[0]) + "\" needs " + std::to_string(need) + " numbers");
            float f[3] = {0, 0, 0};
            for (std::size_t i = 0; i < need; ++i)
                if (!readFloat(w[i + 1], f[i])) return fail("\"" + std::string(w[i + 1]) + "\" is not a number");
            if (w[0] == "v") positions.emplace_back(f[0], f[1], f[2]);
            else if (w[0] == "vn") normals.push_back(glm::length(glm::vec3(f[0], f[1], f[2])) > 0 ? glm::normalize(glm::vec3(f[0], f[1], f[2])) : glm::vec3(0, 1, 0));
            else uvs.emplace_back(f[0], f[1]);
        } else if (w[0] == "f") {
            if (w.size() < 4) return fail("a face needs at least three corners");
            struct Corner { long p, t, n; };
            std::vector<Corner> corners;
            for (std::size_t i = 1; i < w.size(); ++i) {
                std::string_view c = w[i];
                std::size_t s1 = c.find('/');
                std::string_view pw = c.substr(0, s1), tw, nw;
                if (s1 != std::string_view::npos) {
                    std::size_t s2 = c.find('/', s1 + 1);
                    tw = c.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
                    if (s2 != std::string_view::npos) nw = c.substr(s2 + 1);
                }
                Corner k{resolveIndex(pw, positions.size()), tw.empty() ? -2 : resolveIndex(tw, uvs.size()),
                         nw.empty() ? -2 : resolveIndex(nw, normals.size())};
                if (k.p < 0 || k.t == -1 || k.n == -1) return fail("corner \"" + std::string(c) + "\" refers to no vertex");
                corners.push_back(k);
            }
            glm::vec3 faceNormal = glm::cross(positions[corners[1].p] - positions[corners[0].p],
                                              positions[corners[2].p] - positions[corners[0].p]);
            faceNormal = glm::length(faceNormal) > 0 ? glm::normalize(faceNormal) : glm::vec3(0, 1, 0);
            std::uint32_t first = base(m);
            for (const Corner& k : corners)
                vertex(m, positions[k.p], k.n >= 0 ? normals[k.n] : faceNormal, k.t >= 0 ? uvs[k.t] : glm::vec2(0));
            for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) m.indices.insert(m.indices.end(), {first, first + i, first + i + 1});
        }
        // Other statements (o, g, s, usemtl, mtllib, ...) do not change the geometry.
        if (end == text.size()) break;
    }
    if (m.indices.empty()) {
        error = "the file has no faces";
        return std::nullopt;
    }
    return m;
}

}  // namespace bg
