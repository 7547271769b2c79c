#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

#include "core/SceneObject.h"
#include "core/World.h"
#include "core/base/Files.h"
#include "core/base/Log.h"
#include "core/models/Render.h"
#include "platform/desktop/ImageData.h"
#include "platform/desktop/MeshData.h"

namespace bg {
namespace {

// Lighting per vertex: the fragment work is a multiply (and a texture read where there is one).
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;
uniform float uAmbient;
uniform int uLit;
out vec3 vLight;
out vec2 vUv;
void main() {
    if (uLit == 0) {
        vLight = vec3(1.0);
    } else {
        float diffuse = max(dot(normalize(mat3(uModel) * aNormal), uLightDir), 0.0);
        vLight = uLightColor * (uAmbient + (1.0 - uAmbient) * diffuse);
    }
    vUv = aUv;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kFragmentShader = R"(
precision mediump float;
in vec3 vLight;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#if TEXTURED
    vec4 base = texture(uTex, vUv) * uColor;
#else
    vec4 base = uColor;
#endif
    fragColor = vec4(base.rgb * vLight, base.a);
}
)";

unsigned compile(GLenum kind, const char* header, const char* source, std::string& error) {
    unsigned s = glCreateShader(kind);
    const char* parts[] = {header, source};
    glShaderSource(s, 2, parts, nullptr);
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

float meshRadius(const MeshData& data) {
    float r2 = 0;
    for (std::size_t i = 0; i + 2 < data.vertices.size(); i += MeshData::kFloatsPerVertex)
        r2 = std::max(r2, data.vertices[i] * data.vertices[i] + data.vertices[i + 1] * data.vertices[i + 1] +
                              data.vertices[i + 2] * data.vertices[i + 2]);
    return std::sqrt(r2);
}

// The largest factor by which a model matrix stretches a length.
float largestScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

unsigned makeTexture(const ImageData& image) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

}  // namespace

SceneRenderer::SceneRenderer(std::string contentDir) : contentDir_(std::move(contentDir)) {}

SceneRenderer::~SceneRenderer() {
    auto drop = [](GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    };
    if (!plain_.id) return;  // never initialised: no context to talk to
    for (auto& [mesh, gpu] : meshes_) drop(gpu);
    drop(cube_);
    drop(quad_);
    for (auto& [texture, id] : textures_) glDeleteTextures(1, &id);
    glDeleteTextures(1, &white_);
    glDeleteProgram(plain_.id);
    if (textured_.id) glDeleteProgram(textured_.id);
}

bool SceneRenderer::makeProgram(Program& p, bool textured, std::string& error) {
    unsigned vs = compile(GL_VERTEX_SHADER, "", kVertexShader, error);
    if (!vs) return false;
    unsigned fs = compile(GL_FRAGMENT_SHADER, textured ? "#version 300 es\n#define TEXTURED 1\n" : "#version 300 es\n#define TEXTURED 0\n",
                          kFragmentShader, error);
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
    p.uMvp = glGetUniformLocation(p.id, "uMvp");
    p.uModel = glGetUniformLocation(p.id, "uModel");
    p.uColor = glGetUniformLocation(p.id, "uColor");
    p.uTex = glGetUniformLocation(p.id, "uTex");
    p.uLightDir = glGetUniformLocation(p.id, "uLightDir");
    p.uLightColor = glGetUniformLocation(p.id, "uLightColor");
    p.uAmbient = glGetUniformLocation(p.id, "uAmbient");
    p.uLit = glGetUniformLocation(p.id, "uLit");
    glUseProgram(p.id);
    glUniform1i(p.uTex, 0);  // the sampler stays on unit 0
    glUseProgram(0);
    return true;
}

bool SceneRenderer::init(std::string& error) {
    if (!makeProgram(plain_, false, error)) return false;
    if (!makeProgram(textured_, true, error)) {
        glDeleteProgram(plain_.id);
        plain_.id = 0;
        return false;
    }
    ImageData white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    white_ = makeTexture(white);
    cube_ = upload(makeShape("cube"));
    cube_.closed = true;
    quad_ = upload(makeShape("quad"));
    return true;
}

SceneRenderer::GpuMesh SceneRenderer::upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(data.indices.size());
    m.radius = meshRadius(data);
    return m;
}

const SceneRenderer::GpuMesh& SceneRenderer::meshFor(const std::shared_ptr<Mesh>& mesh) {
    if (auto it = meshes_.find(mesh); it != meshes_.end()) return it->second;
    MeshData data = makeShape(mesh->shape);
    bool fromFile = false;
    if (!mesh->file.empty()) {
        std::string error;
        std::optional<std::string> text = readFile(joinPath(contentDir_, mesh->file), 16u << 20);
        std::optional<MeshData> parsed = text ? parseObj(*text, error) : std::nullopt;
        if (!text) error = "cannot read the file";
        if (parsed) {
            data = std::move(*parsed);
            fromFile = true;
        } else Log::error("Renderer: mesh \"" + mesh->name() + "\" (" + mesh->file + "): " + error + "; drawn as a " + mesh->shape);
    }
    GpuMesh gpu = upload(data);
    gpu.closed = !fromFile && mesh->shape != "plane" && mesh->shape != "quad";
    return meshes_.emplace(mesh, gpu).first->second;
}

unsigned SceneRenderer::textureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) return white_;
    if (auto it = textures_.find(texture); it != textures_.end()) return it->second;
    ImageData image;
    if (!texture->file.empty()) {
        std::string error;
        if (maxTextureSide_ == 0) {
            // What this context can hold; a texture past it would be drawn black with no word.
            GLint side = 0;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
            maxTextureSide_ = side > 0 ? std::min<int>(side, kMaxImageSide) : kMaxImageSide;
        }
        if (auto loaded = loadPng(joinPath(contentDir_, texture->file), error, maxTextureSide_))
            image = std::move(*loaded);
        else Log::error("Renderer: texture \"" + texture->name() + "\": " + error + "; drawn as its pattern");
    }
    if (image.empty()) image = makePattern(*texture);
    bool solid = true;
    for (std::size_t i = 3; solid && i < image.rgba.size(); i += 4) solid = image.rgba[i] == 255;
    if (solid) opaque_.insert(texture);
    return textures_.emplace(texture, makeTexture(image)).first->second;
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

void SceneRenderer::setLight(const Program& p, const Recorded& scene) {
    glUseProgram(p.id);
    glUniform3f(p.uLightDir, scene.towardsLight.x, scene.towardsLight.y, scene.towardsLight.z);
    glUniform3f(p.uLightColor, scene.lightColor.r, scene.lightColor.g, scene.lightColor.b);
    glUniform1f(p.uAmbient, scene.ambient);
}

void SceneRenderer::beginDraws(const Recorded& scene, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(scene.clear.r, scene.clear.g, scene.clear.b, scene.clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // turned on per draw for the closed built-in shapes
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    setLight(textured_, scene);
    setLight(plain_, scene);
}

void SceneRenderer::drawItem(Bound& bound, const DrawItem& item, const glm::mat4& viewProj, bool lit) {
    const Program& p = item.texture ? textured_ : plain_;
    if (bound.program != &p) {
        glUseProgram(p.id);
        bound.program = &p;
        bound.lit = -1;  // uniforms belong to the program
    }
    if (item.texture && bound.texture != item.texture) {
        glBindTexture(GL_TEXTURE_2D, item.texture);
        bound.texture = item.texture;
    }
    if (bound.lit != int(lit)) {
        glUniform1i(p.uLit, lit ? 1 : 0);
        bound.lit = int(lit);
    }
    const glm::mat4 mvp = viewProj * item.model;
    glUniformMatrix4fv(p.uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(p.uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniform4fv(p.uColor, 1, glm::value_ptr(item.color));
    if (bound.cull != int(item.mesh->closed)) {
        if (item.mesh->closed) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        bound.cull = int(item.mesh->closed);
    }
    if (item.mesh->closed && bound.mirrored != int(item.mirrored)) {
        // View space is left-handed, so outward counter-clockwise faces land clockwise on screen.
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);
        bound.mirrored = int(item.mirrored);
    }
    if (bound.vao != item.mesh->vao) {
        glBindVertexArray(item.mesh->vao);
        bound.vao = item.mesh->vao;
    }
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::endDraws() {
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
}

SceneRenderer::Stats SceneRenderer::render(World& world, int width, int height) {
    Stats stats;
    frame_.draws.clear();
    effects_.clear();
    // One walk: the first camera and light, the meshes and the playing effects.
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
        MeshSlot* slot = o.getComponent<MeshSlot>();
        if (!slot || !slot->mesh) return;
        const GpuMesh* mesh = nullptr;
        o.forEachComponent<Renderer>([&](Renderer& r) {
            if (!r.enabled()) return;
            if (!mesh) mesh = &meshFor(slot->mesh);
            DrawItem& item = frame_.draws.emplace_back();
            item.mesh = mesh;
            item.model = o.transform().worldMatrix();
            item.mirrored = glm::determinant(glm::mat3(item.model)) < 0;
            if (Material* m = r.material()) {
                item.color = {m->color.r, m->color.g, m->color.b, m->color.a};
                if (m->mainTexture) item.texture = textureFor(m->mainTexture);
            }
        });
    });
    if (!camera) {
        frame_.draws.clear();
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
    frame_.viewProj = projectionMatrix(*camera) * view;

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
    frame_.lightColor = {lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity};
    frame_.ambient = ambient;

    // Nearest first by the far side of the bounds; ties keep object order, so a frame draws the
    // same for the same world.
    for (DrawItem& item : frame_.draws) {
        const float centre = (view * item.model[3]).z;
        item.depth = centre + item.mesh->radius * largestScale(item.model);
    }
    std::stable_sort(frame_.draws.begin(), frame_.draws.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });

    beginDraws(frame_, width, height);
    Bound bound;
    for (const DrawItem& item : frame_.draws) drawItem(bound, item, frame_.viewProj, true);
    stats.meshesDrawn = int(frame_.draws.size());

    if (!effects_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        const glm::mat4 faceCamera = glm::toMat4(camera->object().transform().rotation());
        DrawItem quad;
        quad.mesh = &quad_;
        for (ParticleEffect* p : effects_) {
            quad.color = {1.0f, 0.9f, 0.4f, 1.0f};
            if (Renderer* r = p->object().getComponent<Renderer>(); r && r->material()) {
                const Color& c = r->material()->color;
                quad.color = {c.r, c.g, c.b, 1.0f};
            }
            float life = p->duration > 0 ? float(p->time() / p->duration) : 0.0f;
            glm::vec3 origin = p->object().transform().position();
            for (int i = 0; i < 16; ++i) {
                // A fixed spray per index, so a frame draws the same for the same time.
                float angle = float(i) * 2.39996f;
                float spread = 0.3f + 0.7f * float((i * 7) % 16) / 16.0f;
                glm::vec3 offset(std::cos(angle) * spread * life, life * (1.0f + 0.5f * float(i % 4)),
                                 std::sin(angle) * spread * life);
                quad.model = glm::translate(glm::mat4(1.0f), origin + offset) * faceCamera *
                             glm::scale(glm::mat4(1.0f), glm::vec3(0.12f));
                quad.color.a = 1.0f - life;
                drawItem(bound, quad, frame_.viewProj, false);
                ++stats.particlesDrawn;
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    endDraws();
    return stats;
}

SceneRenderer::Recorded SceneRenderer::recordLast() const { return frame_; }

void SceneRenderer::drawBare(const Recorded& scene, int width, int height) {
    beginDraws(scene, width, height);
    Bound bound;
    for (const DrawItem& item : scene.draws) drawItem(bound, item, scene.viewProj, true);
    endDraws();
}

}  // namespace bg
