#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>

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

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = mat3(uModel) * aNormal;
    vUv = aUv;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;
uniform float uAmbient;
uniform int uLit;
out vec4 fragColor;
void main() {
    vec4 base = texture(uTex, vUv) * uColor;
    if (uLit == 0) { fragColor = base; return; }
    float diffuse = max(dot(normalize(vNormal), uLightDir), 0.0);
    vec3 light = uLightColor * (uAmbient + (1.0 - uAmbient) * diffuse);
    fragColor = vec4(base.rgb * light, base.a);
}
)";

unsigned compile(GLenum kind, const char* source, std::string& error) {
    unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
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
void forEachActive(World& world, const std::function<void(SceneObject&)>& visit) {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.activeInHierarchy() || o.destroyRequested()) return;
        visit(o);
        for (SceneObject* c : o.children()) walk(*c);
    };
    for (SceneObject* root : world.roots()) walk(*root);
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
    if (!program_) return;  // never initialised: no context to talk to
    for (auto& [mesh, gpu] : meshes_) drop(gpu);
    drop(cube_);
    drop(quad_);
    for (auto& [texture, id] : textures_) glDeleteTextures(1, &id);
    glDeleteTextures(1, &white_);
    glDeleteProgram(program_);
}

bool SceneRenderer::init(std::string& error) {
    unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader program did not link";
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    uMvp_ = glGetUniformLocation(program_, "uMvp");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uTex_ = glGetUniformLocation(program_, "uTex");
    uLightDir_ = glGetUniformLocation(program_, "uLightDir");
    uLightColor_ = glGetUniformLocation(program_, "uLightColor");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uLit_ = glGetUniformLocation(program_, "uLit");
    ImageData white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    white_ = makeTexture(white);
    cube_ = upload(makeShape("cube"));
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
    return m;
}

const SceneRenderer::GpuMesh& SceneRenderer::meshFor(const std::shared_ptr<Mesh>& mesh) {
    if (auto it = meshes_.find(mesh); it != meshes_.end()) return it->second;
    MeshData data = makeShape(mesh->shape);
    if (!mesh->file.empty()) {
        std::string error;
        std::optional<std::string> text = readFile(joinPath(contentDir_, mesh->file), 16u << 20);
        std::optional<MeshData> parsed = text ? parseObj(*text, error) : std::nullopt;
        if (!text) error = "cannot read the file";
        if (parsed) data = std::move(*parsed);
        else Log::error("Renderer: mesh \"" + mesh->name() + "\" (" + mesh->file + "): " + error + "; drawn as a " + mesh->shape);
    }
    return meshes_.emplace(mesh, upload(data)).first->second;
}

unsigned SceneRenderer::textureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) return white_;
    if (auto it = textures_.find(texture); it != textures_.end()) return it->second;
    ImageData image;
    if (!texture->file.empty()) {
        std::string error;
        if (auto loaded = loadPng(joinPath(contentDir_, texture->file), error)) image = std::move(*loaded);
        else Log::error("Renderer: texture \"" + texture->name() + "\": " + error + "; drawn as its pattern");
    }
    if (image.empty()) image = makePattern(*texture);
    return textures_.emplace(texture, makeTexture(image)).first->second;
}

Camera* SceneRenderer::activeCamera(World& world) {
    Camera* found = nullptr;
    forEachActive(world, [&](SceneObject& o) {
        if (found) return;
        for (Camera* c : o.getComponents<Camera>())
            if (c->enabled() && !found) found = c;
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

void SceneRenderer::drawMesh(const GpuMesh& mesh, const glm::mat4& model, const glm::mat4& viewProj,
                             const float color[4], unsigned texture, bool lit) {
    glm::mat4 mvp = viewProj * model;
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
    glUniform4fv(uColor_, 1, color);
    glUniform1i(uLit_, lit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

SceneRenderer::Stats SceneRenderer::render(World& world, int width, int height) {
    Stats stats;
    glViewport(0, 0, width, height);
    Camera* camera = activeCamera(world);
    if (!camera) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return stats;
    }
    stats.hadCamera = true;
    camera->aspect = height > 0 ? float(width) / float(height) : 1.0f;
    const Color& clear = camera->clearColor;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // view space is left-handed; authored winding varies
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    const glm::mat4 view = viewMatrix(*camera);
    const glm::mat4 viewProj = projectionMatrix(*camera) * view;

    Light* light = nullptr;
    forEachActive(world, [&](SceneObject& o) {
        if (light) return;
        if (Light* l = o.getComponent<Light>(); l && l->enabled()) light = l;
    });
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

    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(uTex_, 0);
    glm::vec3 dir = glm::normalize(towardsLight);
    glUniform3f(uLightDir_, dir.x, dir.y, dir.z);
    glUniform3f(uLightColor_, lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity);
    glUniform1f(uAmbient_, ambient);

    std::vector<ParticleEffect*> effects;
    forEachActive(world, [&](SceneObject& o) {
        for (ParticleEffect* p : o.getComponents<ParticleEffect>())
            if (p->enabled() && p->isPlaying()) effects.push_back(p);
        MeshSlot* slot = o.getComponent<MeshSlot>();
        if (!slot || !slot->mesh) return;
        for (Renderer* r : o.getComponents<Renderer>()) {
            if (!r->enabled()) continue;
            Material* m = r->material();
            float color[4] = {1, 1, 1, 1};
            unsigned tex = white_;
            if (m) {
                color[0] = m->color.r, color[1] = m->color.g, color[2] = m->color.b, color[3] = m->color.a;
                tex = textureFor(m->mainTexture);
            }
            drawMesh(meshFor(slot->mesh), o.transform().worldMatrix(), viewProj, color, tex, true);
            ++stats.meshesDrawn;
        }
    });

    if (!effects.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        const glm::mat4 faceCamera = glm::toMat4(camera->object().transform().rotation());
        for (ParticleEffect* p : effects) {
            float tint[4] = {1.0f, 0.9f, 0.4f, 1.0f};
            if (Renderer* r = p->object().getComponent<Renderer>(); r && r->material()) {
                const Color& c = r->material()->color;
                tint[0] = c.r, tint[1] = c.g, tint[2] = c.b;
            }
            float life = p->duration > 0 ? float(p->time() / p->duration) : 0.0f;
            glm::vec3 origin = p->object().transform().position();
            for (int i = 0; i < 16; ++i) {
                // A fixed spray per index, so a frame draws the same for the same time.
                float angle = float(i) * 2.39996f;
                float spread = 0.3f + 0.7f * float((i * 7) % 16) / 16.0f;
                glm::vec3 offset(std::cos(angle) * spread * life, life * (1.0f + 0.5f * float(i % 4)),
                                 std::sin(angle) * spread * life);
                glm::mat4 model = glm::translate(glm::mat4(1.0f), origin + offset) * faceCamera *
                                  glm::scale(glm::mat4(1.0f), glm::vec3(0.12f));
                tint[3] = 1.0f - life;
                drawMesh(quad_, model, viewProj, tint, white_, false);
                ++stats.particlesDrawn;
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    return stats;
}

void SceneRenderer::drawBare(int count, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0.19f, 0.3f, 0.47f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(uTex_, 0);
    glUniform3f(uLightDir_, 0.3f, 0.8f, -0.5f);
    glUniform3f(uLightColor_, 1, 1, 1);
    glUniform1f(uAmbient_, 0.35f);
    glm::mat4 viewProj = glm::perspectiveLH_NO(glm::radians(60.0f), float(width) / float(std::max(height, 1)), 0.3f, 1000.0f) *
                         glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 20));
    const float color[4] = {0.9f, 0.6f, 0.5f, 1.0f};
    int side = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    for (int i = 0; i < count; ++i) {
        glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(float(i % side - side / 2) * 1.5f,
                                                                    float(i / side - side / 2) * 1.5f, 0));
        drawMesh(cube_, model, viewProj, color, white_, true);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace bg
