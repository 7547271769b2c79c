#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

#include "core/SceneObject.h"
#include "core/World.h"
#include "core/base/Files.h"
#include "core/base/Log.h"
#include "core/content/ModelFile.h"
#include "core/models/Animation.h"
#include "core/models/Physics.h"
#include "core/models/Render.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/ImageData.h"
#include "platform/desktop/MeshData.h"

namespace bg {
namespace {

constexpr int kFloats = ModelFile::kFloatsPerVertex;

// The light: the sun's diffuse term and a sky-to-ground ambient, both darkened by the light baked
// into the vertex colour, in linear light. The result goes to the display's curve (about a 2.2
// power, the one material colours are decoded with); because that is a power, a texel as stored
// (display values) times the encoded light is the encoded product of the decoded texel and the
// light, so textures are sampled as stored and never decoded per pixel.
//
// Two ways of lighting a triangle:
//  - per vertex: the pixel only multiplies a texel by the interpolated colour, the cheapest thing
//    a software rasteriser can do with a texture. All still art is lit so (its light is mostly
//    baked into its vertex colours and changes slowly across its faces), and a character's flat
//    triangles (their vertex normals agree, so the light is the same at each of their points);
//  - per pixel, from the interpolated normal: a character's curved triangles, chosen when its
//    mesh is first drawn.
const char* kLight = R"(
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform int uLit;
uniform vec4 uColor;       // linear
// The lit colour in display values, with its alpha.
vec4 shade(vec3 n, vec4 baked) {
    vec3 light = vec3(1.0);
    if (uLit != 0) {
        float diffuse = max(dot(n, uLightDir), 0.0);
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        light = (ambient + uLightColor * (diffuse * (0.5 + 0.5 * baked.r))) * baked.rgb;
    }
    // The curve within 2% of the exact power, at a fraction of pow()'s cost per pixel.
    vec3 c = uColor.rgb * light;
    return vec4(1.055 * sqrt(c) - 0.055 * c, uColor.a * baked.a);
}
)";

const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec2 uTiling;
#if SKINNED
uniform mat4 uJoints[JOINTS];
#endif
out vec2 vUv;
#if PER_PIXEL
out vec3 vNormal;
out vec4 vColor;
#else
out vec4 vShade;
#endif
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 n = aNormal;
#if SKINNED
    mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
    p = skin * p;
    n = mat3(skin) * n;
#endif
#if PER_PIXEL
    vNormal = uNormal * n;
    vColor = aColor;
#else
    vShade = shade(normalize(uNormal * n), aColor);
#endif
    vUv = aUv * uTiling;
    gl_Position = uViewProj * (uModel * p);
}
)";

const char* kFragmentShader = R"(
in vec2 vUv;
#if PER_PIXEL
in vec3 vNormal;
in vec4 vColor;
#else
in vec4 vShade;
#endif
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#if PER_PIXEL
    vec4 c = shade(normalize(vNormal), vColor);
#else
    vec4 c = vShade;
#endif
#if TEXTURED
    c *= texture(uTex, vUv);
#endif
    fragColor = c;
}
)";

// A full-viewport triangle pair from the vertex index alone, sampling its texture as it is.
const char* kScaleVertexShader = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kScaleFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";

float toLinear(float c) { return std::pow(std::clamp(c, 0.0f, 1.0f), 2.2f); }
glm::vec4 linear(const Color& c) { return {toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a}; }

unsigned compile(GLenum kind, const std::string& source, std::string& error) {
    unsigned s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Objects in order (roots first, depth first), active ones only.
template <class Visit>
void walkActive(SceneObject& o, Visit& visit) {
    if (!o.activeInHierarchy() || o.destroyRequested()) return;
    visit(o);
    for (SceneObject* c : o.children()) walkActive(*c, visit);
}
template <class Visit>
void forEachActive(World& world, Visit&& visit) {
    for (SceneObject* root : world.roots()) walkActive(*root, visit);
}

// The largest factor by which a model matrix stretches a length.
float largestScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// Both kinds are stored as they are (display values; the light is encoded to match, see kLight).
// Interface images: clamped, no mipmaps. Scene textures: repeating, with mipmaps, so that a floor
// seen at a grazing angle does not shimmer (bilinear in the nearest level: blending two levels
// doubles the texel reads, the dearest part of a software rasteriser's floors and walls).
unsigned makeTexture(const ImageData& image, bool scene) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    if (scene) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, scene ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = scene ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

// A soft round shadow: opaque black at the centre fading to nothing at the rim.
ImageData blobImage() {
    ImageData image;
    image.width = image.height = 64;
    image.rgba.assign(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            image.rgba[(y * 64 + x) * 4 + 3] = static_cast<std::uint8_t>(255.0f * a * a * (3 - 2 * a));
        }
    return image;
}

// Built-in shapes and OBJ meshes in the model vertex layout: white baked light, no joints.
std::vector<float> widen(const MeshData& data, const glm::mat4& placement = glm::mat4(1.0f)) {
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(placement));
    std::vector<float> out(data.vertexCount() * kFloats, 0.0f);
    for (std::size_t i = 0; i < data.vertexCount(); ++i) {
        const float* v = &data.vertices[i * MeshData::kFloatsPerVertex];
        float* o = &out[i * kFloats];
        glm::vec3 p = glm::vec3(placement * glm::vec4(v[0], v[1], v[2], 1.0f));
        glm::vec3 n = normal * glm::vec3(v[3], v[4], v[5]);
        std::copy_n(glm::value_ptr(p), 3, o);
        std::copy_n(glm::value_ptr(n), 3, o + 3);
        o[6] = v[6];
        o[7] = v[7];
        std::fill_n(o + 8, 4, 1.0f);
    }
    return out;
}

float radiusOf(const std::vector<float>& vertices) {
    float r2 = 0;
    for (std::size_t i = 0; i + 2 < vertices.size(); i += kFloats)
        r2 = std::max(r2, vertices[i] * vertices[i] + vertices[i + 1] * vertices[i + 1] + vertices[i + 2] * vertices[i + 2]);
    return std::sqrt(r2);
}

// Whether a triangle's vertex normals agree (within about 2 degrees), so that light worked out at
// its corners is the light at each of its points.
bool flatTriangle(const std::vector<float>& vertices, const std::uint32_t* corner) {
    glm::vec3 n[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = std::size_t(corner[i]) * kFloats + 3;
        if (at + 3 > vertices.size()) return false;
        n[i] = glm::vec3(vertices[at], vertices[at + 1], vertices[at + 2]);
        const float length = glm::length(n[i]);
        if (!(length > 1e-6f)) return false;
        n[i] /= length;
    }
    constexpr float kAgree = 0.9994f;
    return glm::dot(n[0], n[1]) >= kAgree && glm::dot(n[1], n[2]) >= kAgree && glm::dot(n[0], n[2]) >= kAgree;
}

// The triangles reordered, flat ones first (in their order, then the curved ones in theirs);
// `flatCount` is the number of indices of the flat ones.
std::vector<std::uint32_t> flatFirst(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices,
                                     int& flatCount) {
    std::vector<std::uint32_t> flat, curved;
    flat.reserve(indices.size());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::vector<std::uint32_t>& to = flatTriangle(vertices, &indices[t]) ? flat : curved;
        to.insert(to.end(), &indices[t], &indices[t] + 3);
    }
    flatCount = int(flat.size());
    flat.insert(flat.end(), curved.begin(), curved.end());
    return flat;
}

// Whether, seen from `view`, every pixel of a flat triangle magnifies its texels or shows them
// about one to one, so that the mipmapped sampler would take the base level and the magnifying
// filter at each of them, and a sampler without mipmaps draws the same pixels.
//
// One pixel's step turns the view ray through a point by at most cos(a) / focal (a: the ray's angle
// to the view axis), which moves it along the triangle's plane by at most d / cos(t) times that
// (d: the point's distance, t: the ray's angle to the plane's normal, cos(t) = h / d with h the
// eye's distance to the plane): d * z / (focal * h) with z = d * cos(a), the point's view depth.
// Both are largest at a corner. One world unit along the triangle crosses at most `stretch`
// texels, the largest singular value of its texture mapping. The rasteriser estimates the step
// from neighbouring pixels, which may lie a pixel or two past the triangle's edge; and it takes
// the base level while that estimate stays below about 1.41: the bound must stay below 1.25.
bool magnified(const glm::vec3* corner, const glm::vec2* texel, const SceneRenderer::View& view) {
    const glm::vec3 e1 = corner[1] - corner[0], e2 = corner[2] - corner[0];
    const glm::vec3 across = glm::cross(e1, e2);
    const float area2 = glm::dot(across, across);  // the Gram determinant of the two edges
    if (!(area2 > 0)) return false;
    // The texel mapping on the plane is J = T (E^T E)^-1 E^T; stretch^2 is the larger eigenvalue
    // of J J^T = T adj(E^T E) T^T / det(E^T E), with T the texel changes along the edges E.
    const float a = glm::dot(e1, e1), b = glm::dot(e1, e2), c = glm::dot(e2, e2);
    const glm::vec2 t1 = texel[1] - texel[0], t2 = texel[2] - texel[0];
    const glm::vec2 u(t1.x, t2.x), v(t1.y, t2.y);
    auto form = [&](const glm::vec2& p, const glm::vec2& q) { return (p.x * (c * q.x - b * q.y) + p.y * (a * q.y - b * q.x)) / area2; };
    const float kxx = form(u, u), kyy = form(v, v), kxy = form(u, v);
    const float half = 0.5f * (kxx - kyy);
    const float stretch = std::sqrt(std::max(0.5f * (kxx + kyy) + std::sqrt(half * half + kxy * kxy), 0.0f));
    const float h = std::abs(glm::dot(across, corner[0] - view.eye)) / std::sqrt(area2);
    float far = 0, deep = 0;
    for (int i = 0; i < 3; ++i) {
        far = std::max(far, glm::length(corner[i] - view.eye));
        deep = std::max(deep, glm::dot(glm::vec3(view.depth), corner[i]) + view.depth.w);
    }
    if (deep <= 0) return true;  // wholly behind the eye: nothing is drawn
    const float reach = view.focal * h;
    const float step = far * deep / reach;  // the world length of a pixel's step, at most
    return stretch * (far + 2 * step) * (deep + 2 * step) <= 1.25f * reach;
}

// The animator that poses a skinned mesh: on its object or the nearest ancestor.
Animator* animatorOf(SceneObject& o) {
    for (SceneObject* at = &o; at; at = at->parent())
        if (Animator* a = at->getComponent<Animator>(); a && a->enabled()) return a;
    return nullptr;
}

}  // namespace

SceneRenderer::SceneRenderer(std::string contentDir) : contentDir_(std::move(contentDir)) {}

SceneRenderer::~SceneRenderer() {
    auto drop = [](GpuPart& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    };
    if (!programs_[0].id) return;  // never initialised: no context to talk to
    for (auto& [mesh, gpu] : meshes_)
        for (GpuPart& p : gpu.parts) drop(p);
    drop(quad_);
    drop(ground_);
    for (auto& [texture, made] : textures_) glDeleteTextures(1, &made.id);
    for (auto& [texture, id] : interfaceTextures_) glDeleteTextures(1, &id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &blob_);
    for (Program& p : programs_)
        if (p.id) glDeleteProgram(p.id);
    if (scaleProgram_) glDeleteProgram(scaleProgram_);
    if (scaleVao_) glDeleteVertexArrays(1, &scaleVao_);
    if (baseLevelSampler_) glDeleteSamplers(1, &baseLevelSampler_);
    if (frameIndices_) glDeleteBuffers(1, &frameIndices_);
}

bool SceneRenderer::makeProgram(Program& p, bool skinned, bool textured, bool perPixel, std::string& error) {
    const std::string header = std::string("#version 300 es\n#define SKINNED ") + (skinned ? "1" : "0") +
                               "\n#define TEXTURED " + (textured ? "1" : "0") + "\n#define PER_PIXEL " +
                               (perPixel ? "1" : "0") + "\n#define JOINTS " + std::to_string(ModelFile::kMaxJoints) +
                               "\n";
    // The light is worked out in the one stage that needs it (a uniform declared in both stages
    // would need the same precision in each).
    unsigned vs = compile(GL_VERTEX_SHADER, header + "precision highp float;\n" + (perPixel ? "" : kLight) + kVertexShader,
                          error);
    if (!vs) return false;
    unsigned fs = compile(GL_FRAGMENT_SHADER,
                          header + "precision mediump float;\n" + (perPixel ? kLight : "") + kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader program did not link";
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.uViewProj = at("uViewProj");
    p.uModel = at("uModel");
    p.uNormal = at("uNormal");
    p.uColor = at("uColor");
    p.uTex = at("uTex");
    p.uTiling = at("uTiling");
    p.uLightDir = at("uLightDir");
    p.uLightColor = at("uLightColor");
    p.uSky = at("uSky");
    p.uGround = at("uGround");
    p.uLit = at("uLit");
    p.uJoints = at("uJoints");
    glUseProgram(p.id);
    glUniform1i(p.uTex, 0);  // the sampler stays on unit 0
    glUseProgram(0);
    return true;
}

bool SceneRenderer::init(std::string& error) {
    for (int i = 0; i < 8; ++i) {
        if (!makeProgram(programs_[i], (i & 4) != 0, (i & 2) != 0, (i & 1) != 0, error)) {
            for (Program& p : programs_) {
                if (p.id) glDeleteProgram(p.id);
                p.id = 0;
            }
            return false;
        }
    }
    {
        unsigned vs = compile(GL_VERTEX_SHADER, kScaleVertexShader, error);
        unsigned fs = vs ? compile(GL_FRAGMENT_SHADER, kScaleFragmentShader, error) : 0;
        if (!fs) {
            if (vs) glDeleteShader(vs);
            return false;
        }
        scaleProgram_ = glCreateProgram();
        glAttachShader(scaleProgram_, vs);
        glAttachShader(scaleProgram_, fs);
        glLinkProgram(scaleProgram_);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(scaleProgram_, GL_LINK_STATUS, &ok);
        if (!ok) {
            error = "the scaling shader program did not link";
            return false;
        }
        glUseProgram(scaleProgram_);
        glUniform1i(glGetUniformLocation(scaleProgram_, "uTex"), 0);
        glUseProgram(0);
        glGenVertexArrays(1, &scaleVao_);
    }
    ImageData white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    white_ = makeTexture(white, false);
    blob_ = makeTexture(blobImage(), false);
    glGenSamplers(1, &baseLevelSampler_);
    glSamplerParameteri(baseLevelSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(baseLevelSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(baseLevelSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(baseLevelSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenBuffers(1, &frameIndices_);
    const MeshData quad = makeShape("quad"), plane = makeShape("plane");
    quad_ = upload(widen(quad), quad.indices);
    ground_ = upload(widen(plane), plane.indices);
    return true;
}

SceneRenderer::GpuPart SceneRenderer::upload(const std::vector<float>& vertices, const std::vector<std::uint32_t>& given,
                                             bool still) {
    GpuPart m;
    std::vector<std::uint32_t> indices = flatFirst(vertices, given, m.flatCount);
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = kFloats * sizeof(float);
    const int widths[] = {3, 3, 2, 4, 4, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, widths[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += std::size_t(widths[a]);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(indices.size());
    // The sphere around the box of its vertices: where it is drawn among the others.
    glm::vec3 low(0.0f), high(0.0f);
    for (std::size_t i = 0; i + 2 < vertices.size(); i += kFloats) {
        const glm::vec3 p(vertices[i], vertices[i + 1], vertices[i + 2]);
        low = i == 0 ? p : glm::min(low, p);
        high = i == 0 ? p : glm::max(high, p);
    }
    m.centre = (low + high) * 0.5f;
    m.radius = glm::length(high - low) * 0.5f;
    if (still) {
        const std::size_t count = vertices.size() / kFloats;
        m.positions.reserve(count);
        m.uvs.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const float* v = &vertices[i * kFloats];
            m.positions.emplace_back(v[0], v[1], v[2]);
            m.uvs.emplace_back(v[6], v[7]);
        }
        // Only triangles whose corners all exist are kept for the sampler choice (GL draws
        // nothing for the others either).
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
            if (std::max({indices[t], indices[t + 1], indices[t + 2]}) >= count) {
                m.positions.clear();
                m.uvs.clear();
                return m;
            }
        m.indices = std::move(indices);
    }
    return m;
}

const SceneRenderer::GpuMesh& SceneRenderer::meshFor(const std::shared_ptr<Mesh>& mesh) {
    if (auto it = meshes_.find(mesh); it != meshes_.end()) return it->second;
    GpuMesh gpu;
    auto shape = [&](const MeshData& data, bool closed) {
        std::vector<float> v = widen(data);
        GpuPart& part = gpu.parts.emplace_back(upload(v, data.indices));
        part.cull = closed;
        gpu.radius = radiusOf(v);
    };
    const std::string fallback = "; drawn as a " + mesh->shape;
    if (mesh->isModel()) {
        std::string error;
        std::shared_ptr<const ModelFile> file = sharedModelFile(joinPath(contentDir_, mesh->file), error);
        std::vector<const ModelFile::Mesh*> drawn;
        if (file && !mesh->fileMeshes.empty()) {
            for (const std::string& name : mesh->fileMeshes) {
                if (const ModelFile::Mesh* m = file->mesh(name)) drawn.push_back(m);
                else error = "the file has no mesh \"" + name + "\"";
            }
            if (!error.empty()) drawn.clear();
        } else if (file) {
            for (const ModelFile::Mesh& m : file->meshes)
                if (!m.skinned) drawn.push_back(&m);
        }
        for (const ModelFile::Mesh* m : drawn) {
            if (m->skinned) gpu.skin = file;
            gpu.radius = std::max(gpu.radius, m->radius);
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(m->placement));
            for (const ModelFile::Part& p : m->parts) {
                std::vector<float> v = p.vertices;
                if (m->placement != glm::mat4(1.0f))
                    for (std::size_t i = 0; i < v.size(); i += kFloats) {
                        glm::vec3 pos = glm::vec3(m->placement * glm::vec4(v[i], v[i + 1], v[i + 2], 1.0f));
                        glm::vec3 n = normal * glm::vec3(v[i + 3], v[i + 4], v[i + 5]);
                        std::copy_n(glm::value_ptr(pos), 3, &v[i]);
                        std::copy_n(glm::value_ptr(n), 3, &v[i + 3]);
                    }
                GpuPart& part = gpu.parts.emplace_back(upload(v, p.indices, !m->skinned));
                auto slot = std::find(mesh->slots.begin(), mesh->slots.end(), p.material);
                part.slot = slot == mesh->slots.end() ? -1 : int(slot - mesh->slots.begin());
                part.ownColor = p.baseColor;
                part.cull = !p.doubleSided;
                part.blend = p.blend;
            }
        }
        if (gpu.parts.empty()) {
            if (error.empty()) error = "the file has no mesh to draw";
            Log::error("Renderer: mesh \"" + mesh->name() + "\" (" + mesh->file + "): " + error + fallback);
            shape(makeShape(mesh->shape), mesh->shape != "plane" && mesh->shape != "quad");
        }
    } else if (!mesh->file.empty()) {
        std::string error;
        std::optional<std::string> text = readFile(joinPath(contentDir_, mesh->file), 16u << 20);
        std::optional<MeshData> parsed = text ? parseObj(*text, error) : std::nullopt;
        if (!text) error = "cannot read the file";
        if (parsed) shape(*parsed, false);
        else {
            Log::error("Renderer: mesh \"" + mesh->name() + "\" (" + mesh->file + "): " + error + fallback);
            shape(makeShape(mesh->shape), mesh->shape != "plane" && mesh->shape != "quad");
        }
    } else {
        shape(makeShape(mesh->shape), mesh->shape != "plane" && mesh->shape != "quad");
    }
    return meshes_.emplace(mesh, std::move(gpu)).first->second;
}

ImageData SceneRenderer::imageOf(const Texture& texture) {
    ImageData image;
    if (!texture.file.empty()) {
        std::string error;
        if (maxTextureSide_ == 0) {
            // What this context can hold; a texture past it would be drawn black with no word.
            GLint side = 0;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
            maxTextureSide_ = side > 0 ? std::min<int>(side, kMaxImageSide) : kMaxImageSide;
        }
        if (auto loaded = loadPng(joinPath(contentDir_, texture.file), error, maxTextureSide_))
            image = std::move(*loaded);
        else Log::error("Renderer: texture \"" + texture.name() + "\": " + error + "; drawn as its pattern");
    }
    if (image.empty()) image = makePattern(texture);
    return image;
}

unsigned SceneRenderer::textureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) return white_;
    if (auto it = interfaceTextures_.find(texture); it != interfaceTextures_.end()) return it->second;
    const ImageData image = imageOf(*texture);
    coverage_.emplace(texture, ImageCoverage(image));
    return interfaceTextures_.emplace(texture, makeTexture(image, false)).first->second;
}

const SceneRenderer::SceneTexture& SceneRenderer::sceneTextureFor(const std::shared_ptr<Texture>& texture) {
    if (auto it = textures_.find(texture); it != textures_.end()) return it->second;
    const ImageData image = imageOf(*texture);
    const SceneTexture made{makeTexture(image, true), glm::vec2(float(image.width), float(image.height))};
    return textures_.emplace(texture, made).first->second;
}

Camera* SceneRenderer::activeCamera(World& world) {
    Camera* found = nullptr;
    forEachActive(world, [&](SceneObject& o) {
        if (found) return;
        o.forEachComponent<Camera>([&](Camera& c) {
            if (c.enabled() && !found) found = &c;
        });
    });
    return found;
}

glm::mat4 SceneRenderer::viewMatrix(const Camera& camera) {
    const Transform& t = camera.object().transform();
    // View space is the camera's own: +X right, +Y up, +Z along the view (Camera's convention).
    return glm::toMat4(glm::inverse(t.rotation())) * glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 SceneRenderer::projectionMatrix(const Camera& camera) {
    float fov = glm::radians(std::clamp(camera.fieldOfView, 1e-3f, 179.0f));
    float nearClip = std::max(camera.nearClip, 1e-4f);
    float farClip = std::max(camera.farClip, nearClip * 1.001f);
    return glm::perspectiveLH_NO(fov, camera.aspect > 0 ? camera.aspect : 1.0f, nearClip, farClip);
}

void SceneRenderer::chooseSamplers(std::vector<DrawItem>& items, const View& view) {
    const std::size_t given = items.size();
    for (std::size_t i = 0; i < given; ++i) {
        const GpuPart& part = *items[i].part;
        if (!items[i].texture || items[i].joints >= 0 || part.indices.empty() || items[i].texels == glm::vec2(0.0f)) continue;
        corners_.resize(part.positions.size());
        for (std::size_t v = 0; v < corners_.size(); ++v) corners_[v] = glm::vec3(items[i].model * glm::vec4(part.positions[v], 1.0f));
        // The magnified triangles first, then the others, each in their order.
        const std::size_t at = frame_.indices.size();
        const auto first = part.indices.begin() + items[i].first, end = first + items[i].count;
        std::size_t plain = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (auto t = first; t + 2 < end; t += 3) {
                glm::vec3 corner[3];
                glm::vec2 texel[3];
                for (int k = 0; k < 3; ++k) {
                    corner[k] = corners_[t[k]];
                    texel[k] = part.uvs[t[k]] * items[i].texels;
                }
                if (magnified(corner, texel, view) != (pass == 0)) continue;
                frame_.indices.insert(frame_.indices.end(), t, t + 3);
                if (pass == 0) plain += 3;
            }
        const int count = items[i].count;
        if (plain == 0 || int(plain) == count) {
            // One sampler for the whole range: drawn from the part's own indices.
            frame_.indices.resize(at);
            items[i].baseLevel = plain != 0;
            continue;
        }
        items[i].ownIndices = true;
        items[i].baseLevel = true;
        items[i].first = int(at);
        items[i].count = int(plain);
        DrawItem rest = items[i];
        rest.baseLevel = false;
        rest.first = int(at + plain);
        rest.count = count - int(plain);
        items.push_back(rest);
    }
}

void SceneRenderer::beginDraws(const Recorded& scene, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(scene.clear.r, scene.clear.g, scene.clear.b, scene.clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // turned on per draw for closed parts
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    if (!scene.indices.empty()) {
        // Bound with no vertex array, whose element buffer is nobody's.
        glBindVertexArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frameIndices_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(scene.indices.size() * sizeof(std::uint32_t)), scene.indices.data(),
                     GL_STREAM_DRAW);
    }
    for (const Program& p : programs_) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, glm::value_ptr(scene.viewProj));
        glUniform3fv(p.uLightDir, 1, glm::value_ptr(scene.towardsLight));
        glUniform3fv(p.uLightColor, 1, glm::value_ptr(scene.lightColor));
        glUniform3fv(p.uSky, 1, glm::value_ptr(scene.sky));
        glUniform3fv(p.uGround, 1, glm::value_ptr(scene.ground));
    }
}

void SceneRenderer::drawItem(Bound& bound, const DrawItem& item, const Recorded& scene) {
    const bool skinned = item.joints >= 0;
    const Program& p = programs_[(skinned ? 4 : 0) + (item.texture ? 2 : 0) + (item.perPixel ? 1 : 0)];
    if (bound.program != &p) {
        glUseProgram(p.id);
        bound.program = &p;
        bound.lit = -1;  // uniforms belong to the program
        bound.joints = -2;
    }
    if (item.texture && bound.texture != item.texture) {
        glBindTexture(GL_TEXTURE_2D, item.texture);
        bound.texture = item.texture;
    }
    // The base-level sampler where every pixel magnifies: the same pixels without the
    // rasteriser's per-pixel mip choice. Otherwise the texture's own (mipmapped) sampling.
    if (const unsigned sampler = item.texture && item.baseLevel ? baseLevelSampler_ : 0; bound.sampler != sampler) {
        glBindSampler(0, sampler);
        bound.sampler = sampler;
    }
    if (bound.lit != int(item.lit)) {
        glUniform1i(p.uLit, item.lit ? 1 : 0);
        bound.lit = int(item.lit);
    }
    if (skinned && bound.joints != item.joints) {
        const GLsizei count = GLsizei(std::min<std::size_t>(scene.joints.size() - std::size_t(item.joints), ModelFile::kMaxJoints));
        glUniformMatrix4fv(p.uJoints, count, GL_FALSE, glm::value_ptr(scene.joints[std::size_t(item.joints)]));
        bound.joints = item.joints;
    }
    glUniformMatrix4fv(p.uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(p.uNormal, 1, GL_FALSE, glm::value_ptr(item.normal));
    glUniform4fv(p.uColor, 1, glm::value_ptr(item.color));
    if (item.texture) glUniform2fv(p.uTiling, 1, glm::value_ptr(item.tiling));
    if (bound.cull != int(item.part->cull)) {
        if (item.part->cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        bound.cull = int(item.part->cull);
    }
    if (item.part->cull && bound.mirrored != int(item.mirrored)) {
        // View space is left-handed, so outward counter-clockwise faces land clockwise on screen.
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);
        bound.mirrored = int(item.mirrored);
    }
    if (bound.vao != item.part->vao) {
        restoreIndices(bound);
        glBindVertexArray(item.part->vao);
        bound.vao = item.part->vao;
        bound.vaoIndices = bound.indices = item.part->ibo;
    }
    if (const unsigned indices = item.ownIndices ? frameIndices_ : item.part->ibo; bound.indices != indices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        bound.indices = indices;
    }
    glDrawElements(GL_TRIANGLES, item.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::size_t(item.first) * sizeof(std::uint32_t)));
}

void SceneRenderer::restoreIndices(Bound& bound) {
    // The element buffer belongs to the vertex array: give it back its own.
    if (bound.indices != bound.vaoIndices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bound.vaoIndices);
    bound.indices = bound.vaoIndices;
}

void SceneRenderer::drawAll(const Recorded& scene) {
    Bound bound;
    for (const DrawItem& item : scene.draws) drawItem(bound, item, scene);
    if (!scene.blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : scene.blended) drawItem(bound, item, scene);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    restoreIndices(bound);
}

void SceneRenderer::endDraws() {
    glBindSampler(0, 0);  // the interface's images sample as made
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
}

SceneRenderer::Stats SceneRenderer::render(World& world, int width, int height) {
    Stats stats;
    frame_.draws.clear();
    frame_.blended.clear();
    frame_.joints.clear();
    frame_.indices.clear();
    effects_.clear();
    // One walk: the first camera and light, the meshes, the shadows and the playing effects.
    Camera* camera = nullptr;
    Light* light = nullptr;
    forEachActive(world, [&](SceneObject& o) {
        if (!camera)
            o.forEachComponent<Camera>([&](Camera& c) {
                if (!camera && c.enabled()) camera = &c;
            });
        if (!light)
            if (Light* l = o.getComponent<Light>(); l && l->enabled()) light = l;
        o.forEachComponent<ParticleEffect>([&](ParticleEffect& p) {
            if (p.enabled() && p.isPlaying()) effects_.push_back(&p);
        });
        if (CharacterBody* body = o.getComponent<CharacterBody>(); body && body->enabled()) {
            // A soft disc on the ground under the character, a little wider than its body.
            DrawItem& item = frame_.blended.emplace_back();
            item.part = &ground_;
            item.count = ground_.indexCount;
            const glm::vec3 at = o.transform().position() + glm::vec3(0, 0.012f, 0);
            const float size = std::max(body->radius, 0.05f) * 3.2f;
            item.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size, 1, size));
            item.centre = glm::vec4(at, 1.0f);
            item.color = {0.0f, 0.0f, 0.0f, 0.45f};
            item.texture = blob_;
            item.lit = false;
            ++stats.shadowsDrawn;
        }
        MeshSlot* slot = o.getComponent<MeshSlot>();
        if (!slot || !slot->mesh) return;
        const GpuMesh* mesh = nullptr;
        int joints = -1;
        o.forEachComponent<Renderer>([&](Renderer& r) {
            if (!r.enabled()) return;
            if (!mesh) {
                mesh = &meshFor(slot->mesh);
                if (mesh->skin) {
                    if (const Animator* a = animatorOf(o)) a->sample(*mesh->skin, pose_);
                    else mesh->skin->pose(nullptr, 0.0, pose_);
                    joints = int(frame_.joints.size());
                    frame_.joints.insert(frame_.joints.end(), pose_.begin(), pose_.end());
                }
            }
            const glm::mat4 model = o.transform().worldMatrix();
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
            const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
            for (const GpuPart& part : mesh->parts) {
                glm::vec4 color = part.ownColor;
                unsigned texture = 0;
                glm::vec2 tiling(1.0f), texels(0.0f);
                const int index = part.slot;
                if (index >= 0 && std::size_t(index) < r.materials.size() && r.materials[std::size_t(index)]) {
                    const Material& m = *r.materials[std::size_t(index)];
                    color = linear(m.color);
                    tiling = m.tiling;
                    if (m.mainTexture) {
                        const SceneTexture& made = sceneTextureFor(m.mainTexture);
                        texture = made.id;
                        texels = made.size * glm::abs(tiling);
                    }
                }
                const bool blend = part.blend || color.a < 0.999f;
                ++stats.meshesDrawn;
                // A character's flat triangles, lit per vertex, then its curved ones, lit per pixel;
                // still art all at once, lit per vertex.
                const int flat = mesh->skin ? part.flatCount : part.indexCount;
                // Its own bounds (a skinned part's move with the pose: the mesh's bounds hold them).
                const float reach = (mesh->skin ? mesh->radius : part.radius) * largestScale(model);
                const glm::vec4 centre = mesh->skin ? model[3] : model * glm::vec4(part.centre, 1.0f);
                for (const bool perPixel : {false, true}) {
                    const int first = perPixel ? flat : 0;
                    const int count = perPixel ? part.indexCount - flat : flat;
                    if (count == 0) continue;
                    DrawItem& item = (blend ? frame_.blended : frame_.draws).emplace_back();
                    item.part = &part;
                    item.first = first;
                    item.count = count;
                    item.perPixel = perPixel;
                    item.model = model;
                    item.normal = normal;
                    item.mirrored = mirrored;
                    item.color = color;
                    item.texture = texture;
                    item.tiling = tiling;
                    item.texels = texels;
                    item.joints = joints;
                    item.centre = centre;
                    item.depth = reach;  // the view depth of the centre follows
                }
            }
        });
    });
    if (!camera) {
        stats = {};
        frame_.draws.clear();
        frame_.blended.clear();
        frame_.indices.clear();
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return stats;
    }
    stats.hadCamera = true;
    camera->aspect = height > 0 ? float(width) / float(height) : 1.0f;
    const Color& clear = camera->clearColor;
    frame_.clear = {clear.r, clear.g, clear.b, clear.a};
    const glm::mat4 view = viewMatrix(*camera);
    const glm::mat4 projection = projectionMatrix(*camera);
    frame_.viewProj = projection * view;

    glm::vec3 towardsLight;
    Color lightColor{1, 1, 1, 1};
    float ambient = 0.35f, intensity = 1.0f;
    if (light) {
        towardsLight = -light->object().transform().forward();
        lightColor = light->color;
        ambient = std::clamp(light->ambient, 0.0f, 1.0f);
        intensity = std::max(light->intensity, 0.0f);
    } else {
        const Transform& ct = camera->object().transform();
        towardsLight = glm::normalize(-ct.forward() + glm::vec3(0, 1.5f, 0));
    }
    if (glm::length(towardsLight) < 1e-6f) towardsLight = {0, 1, 0};
    frame_.towardsLight = glm::normalize(towardsLight);
    const glm::vec3 sun = glm::vec3(linear(lightColor)) * intensity;
    frame_.lightColor = sun * (1.0f - ambient);
    // The sky a little cooler and brighter than the light, the ground bounce warmer and dimmer.
    frame_.sky = sun * ambient * glm::vec3(0.95f, 1.0f, 1.08f) * 1.6f;
    frame_.ground = sun * ambient * glm::vec3(1.0f, 0.9f, 0.8f) * 0.9f;

    // Opaque: nearest first by the far side of the bounds. Blended: farthest first by the centre.
    // Ties keep object order, so a frame draws the same for the same world.
    for (DrawItem& item : frame_.draws) item.depth += (view * item.centre).z;
    for (DrawItem& item : frame_.blended) item.depth = (view * item.centre).z;
    // Pixels per unit of view angle along the view axis (the most any pixel has).
    View seen;
    seen.eye = camera->object().transform().position();
    seen.depth = glm::row(view, 2);
    seen.focal = 0.5f * float(height) * projection[1][1];  // 1 / tan(half the field of view)
    if (samplerChoice_) {
        chooseSamplers(frame_.draws, seen);
        chooseSamplers(frame_.blended, seen);
    }

    // Particles join the blended things.
    const glm::mat4 faceCamera = glm::toMat4(camera->object().transform().rotation());
    for (ParticleEffect* p : effects_) {
        glm::vec4 tint{1.0f, 0.9f, 0.4f, 1.0f};
        if (Renderer* r = p->object().getComponent<Renderer>(); r && r->material()) tint = linear(r->material()->color);
        float life = p->duration > 0 ? float(p->time() / p->duration) : 0.0f;
        glm::vec3 origin = p->object().transform().position();
        for (int i = 0; i < 16; ++i) {
            // A fixed spray per index, so a frame draws the same for the same time.
            float angle = float(i) * 2.39996f;
            float spread = 0.3f + 0.7f * float((i * 7) % 16) / 16.0f;
            glm::vec3 offset(std::cos(angle) * spread * life, life * (1.0f + 0.5f * float(i % 4)), std::sin(angle) * spread * life);
            DrawItem& quad = frame_.blended.emplace_back();
            quad.part = &quad_;
            quad.count = quad_.indexCount;
            quad.model = glm::translate(glm::mat4(1.0f), origin + offset) * faceCamera * glm::scale(glm::mat4(1.0f), glm::vec3(0.12f));
            quad.color = glm::vec4(glm::vec3(tint), 1.0f - life);
            quad.lit = false;
            quad.centre = quad.model[3];
            quad.depth = (view * quad.centre).z;
            ++stats.particlesDrawn;
        }
    }
    std::stable_sort(frame_.draws.begin(), frame_.draws.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    std::stable_sort(frame_.blended.begin(), frame_.blended.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    beginDraws(frame_, width, height);
    drawAll(frame_);
    endDraws();
    return stats;
}

SceneRenderer::Recorded SceneRenderer::recordLast() const { return frame_; }

void SceneRenderer::drawScaled(unsigned texture) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(scaleProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(scaleVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::drawBare(const Recorded& scene, int width, int height) {
    beginDraws(scene, width, height);
    drawAll(scene);
    endDraws();
}

}  // namespace bg
