/*
 * Turns a glTF file into a ModelFile of meshes, a skeleton and animation clips, and computes joint
 * matrices from them at run time. loadModelFile parses the file, works out each node's world
 * matrix, then reads the skin, the meshes and the clips in that order, because vertex joints are
 * checked against the skin and clips find their joints through the node map it fills. Readers get
 * their numbers through one bounds-checked accessor function and pass failure up as false with a
 * shared error string. Geometry, joints and keys are all mirrored in X while loading, so pose
 * works purely in the game's axes. sharedModelFile lets users of the same path share one loaded
 * copy.
 */
#include "core/content/ModelFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

// tinygltf is compiled here rather than linked from Debian's shared library, so that the same
// code builds for the web. Images are never decoded: the game's textures are its own assets.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_JSON
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

namespace bg {
namespace {

// glTF's right-handed axes to the game's: X mirrored.
glm::mat4 mirror(const glm::mat4& m) {
    // The mirror is its own inverse, so s * m * s is m expressed in the mirrored axes. It also
    // means mirror(a * b) equals mirror(a) * mirror(b): a chain of transforms may be mirrored as a
    // whole or piece by piece.
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
    return s * m * s;
}
glm::vec3 mirror(glm::vec3 v) { return {-v.x, v.y, v.z}; }
// A turn about X looks the same after mirroring X, while turns about Y and Z reverse: +90 degrees
// about Y becomes -90.
glm::quat mirror(glm::quat q) { return {q.w, q.x, -q.y, -q.z}; }

// Holds references only, so it must not outlive the model and the error string of the load that
// made it.
struct Reader {
    const tinygltf::Model& model;
    std::string& error;

    // Accessor `index` as `width` floats per element (normalised integers scaled to 0..1, plain
    // integers as their value). False on an accessor the file does not hold together.
    bool floats(int index, int width, std::vector<float>& out) const {
        if (index < 0 || index >= int(model.accessors.size())) return fail("an accessor index is out of range");
        const tinygltf::Accessor& a = model.accessors[index];
        if (a.sparse.isSparse) return fail("sparse accessors are not read");
        const int comps = tinygltf::GetNumComponentsInType(a.type);
        const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
        // An accessor may have more components than asked for, and the first `width` of each
        // element are taken; fewer is an error.
        if (comps <= 0 || size <= 0 || comps < width) return fail("accessor " + std::to_string(index) + " has the wrong type");
        out.assign(a.count * std::size_t(width), 0.0f);
        if (a.bufferView < 0) return true;  // all zeros, as glTF says
        if (a.bufferView >= int(model.bufferViews.size())) return fail("a buffer view index is out of range");
        const tinygltf::BufferView& v = model.bufferViews[a.bufferView];
        if (v.buffer < 0 || v.buffer >= int(model.buffers.size())) return fail("a buffer index is out of range");
        const std::vector<unsigned char>& data = model.buffers[v.buffer].data;
        // A stride of zero means tightly packed elements: 12 bytes for three floats.
        const std::size_t stride = v.byteStride ? v.byteStride : std::size_t(comps * size);
        const std::size_t start = v.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
        // stride 16 need 2 * 16 + 12 = 44. Testing a.count first keeps count - 1 from wrapping
        // round on an empty accessor.
        if (a.count && (start + (a.count - 1) * stride + std::size_t(comps * size) > data.size() ||
                        start + (a.count - 1) * stride + std::size_t(comps * size) > v.byteOffset + v.byteLength))
            return fail("accessor " + std::to_string(index) + " runs past its buffer");
        for (std::size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = data.data() + start + i * stride;
            for (int c = 0; c < width; ++c) {
                const unsigned char* q = p + c * size;
                float f = 0;
                switch (a.componentType) {
                    // Copied rather than cast, since nothing here guarantees that the bytes are
                    // aligned for a float.
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, q, 4); break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = a.normalized ? *q / 255.0f : *q; break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        std::uint16_t u;
                        std::memcpy(&u, q, 2);
                        f = a.normalized ? u / 65535.0f : u;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        std::uint32_t u;
                        std::memcpy(&u, q, 4);
                        f = float(u);
                        break;
                    }
                    default: return fail("accessor " + std::to_string(index) + " has a component type the game does not read");
                }
                // Later range and order checks depend on this: a NaN compares false with
                // everything and would pass them.
                if (!std::isfinite(f)) return fail("accessor " + std::to_string(index) + " holds a number that is not finite");
                out[i * width + c] = f;
            }
        }
        return true;
    }

    bool indices(int index, std::size_t vertexCount, std::vector<std::uint32_t>& out) const {
        std::vector<float> f;
        if (!floats(index, 1, f)) return false;
        out.resize(f.size());
        for (std::size_t i = 0; i < f.size(); ++i) {
            // Checked while still a float, because converting a negative or too large float to an
            // unsigned integer is undefined.
            if (f[i] < 0 || f[i] >= float(vertexCount)) return fail("an index points past the vertices");
            out[i] = std::uint32_t(f[i]);
        }
        return true;
    }

    // Returns false so that callers can write `return fail(...)`. It can be const because `error`
    // is a reference.
    bool fail(std::string why) const {
        error = std::move(why);
        return false;
    }
};

// The node's transform relative to its parent, still in glTF's axes; callers mirror the result. A
// full matrix takes precedence over separate parts, and both glTF and glm store it by columns.
// Otherwise the parts multiply as translation * rotation * scale, so the scale acts first.
glm::mat4 localMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[i]);
        return m;
    }
    glm::mat4 m(1.0f);
    if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF stores x, y, z, w, while glm's constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::toMat4(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// Reads one primitive into interleaved vertices and a triangle list. The position count sets the
// number of vertices, and the other attributes must match it.
bool readPart(const Reader& r, const tinygltf::Primitive& prim, ModelFile::Part& part) {
    const tinygltf::Model& model = r.model;
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) return r.fail("only triangle lists are drawn");
    auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    if (attr("POSITION") < 0) return r.fail("a primitive has no positions");
    std::vector<float> pos, nrm, uv, col, joints, weights;
    if (!r.floats(attr("POSITION"), 3, pos)) return false;
    const std::size_t n = pos.size() / 3;
    // Fills in a missing attribute, so that the vertex layout is the same for each part: zeros for
    // most, ones for colour, which leaves it white and opaque.
    auto optional = [&](const char* name, int width, std::vector<float>& out, float fill) {
        if (attr(name) < 0) {
            out.assign(n * std::size_t(width), fill);
            return true;
        }
        int w = width;
        if (std::string_view(name) == "COLOR_0") w = tinygltf::GetNumComponentsInType(model.accessors[attr(name)].type);
        if (!r.floats(attr(name), std::min(w, width), out)) return false;
        // The interleaving loop below indexes this array by the position count, so a shorter one
        // would be read past its end.
        if (out.size() != n * std::size_t(std::min(w, width))) return r.fail(std::string(name) + " has another count than the positions");
        if (w == 3 && width == 4) {  // RGB colours: opaque
            std::vector<float> rgba(n * 4, 1.0f);
            // Spreads three floats per vertex to four: vertex 2 moves from floats 6..8 to 8..10,
            // and float 11 keeps its fill of 1.
            for (std::size_t i = 0; i < n; ++i) std::copy_n(&out[i * 3], 3, &rgba[i * 4]);
            out = std::move(rgba);
        }
        return true;
    };
    if (!optional("NORMAL", 3, nrm, 0.0f) || !optional("TEXCOORD_0", 2, uv, 0.0f) || !optional("COLOR_0", 4, col, 1.0f) ||
        !optional("JOINTS_0", 4, joints, 0.0f) || !optional("WEIGHTS_0", 4, weights, 0.0f))
        return false;
    if (prim.indices >= 0) {
        if (!r.indices(prim.indices, n, part.indices)) return false;
    } else {
        // Without an index list the vertices are triangles in file order, so the indices are
        // simply 0 to n - 1.
        part.indices.resize(n);
        for (std::size_t i = 0; i < n; ++i) part.indices[i] = std::uint32_t(i);
    }
    if (part.indices.size() % 3) return r.fail("a triangle list's index count is not a multiple of 3");
    // Mirroring X turns each triangle over: swap two corners to keep it counter-clockwise.
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) std::swap(part.indices[i + 1], part.indices[i + 2]);
    part.vertices.resize(n * ModelFile::kFloatsPerVertex);
    for (std::size_t i = 0; i < n; ++i) {
        // The layout in floats: position 0-2, normal 3-5, texture coordinates 6-7, colour 8-11,
        // joints 12-15, weights 16-19. loadModelFile relies on joints at 12 and radiusOf on the
        // position coming first.
        float* v = &part.vertices[i * ModelFile::kFloatsPerVertex];
        v[0] = -pos[i * 3];
        v[1] = pos[i * 3 + 1];
        v[2] = pos[i * 3 + 2];
        v[3] = -nrm[i * 3];
        v[4] = nrm[i * 3 + 1];
        v[5] = nrm[i * 3 + 2];
        v[6] = uv[i * 2];
        v[7] = uv[i * 2 + 1];
        std::copy_n(&col[i * 4], 4, v + 8);
        std::copy_n(&joints[i * 4], 4, v + 12);
        std::copy_n(&weights[i * 4], 4, v + 16);
    }
    // A primitive without a valid material keeps the part's defaults.
    if (prim.material >= 0 && prim.material < int(model.materials.size())) {
        const tinygltf::Material& m = model.materials[prim.material];
        part.material = m.name;
        const auto& f = m.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) part.baseColor = glm::vec4(f[0], f[1], f[2], f[3]);
        part.doubleSided = m.doubleSided;
        // Other alpha modes, such as MASK, leave the part unblended.
        part.blend = m.alphaMode == "BLEND";
    }
    return true;
}

// The distance from the origin to the farthest vertex, after placement: a mesh whose farthest
// vertex is (3, 4, 0) has radius 5. Squared lengths are compared, so one square root at the end is
// enough.
float radiusOf(const ModelFile::Mesh& mesh) {
    float r2 = 0;
    for (const ModelFile::Part& p : mesh.parts)
        for (std::size_t i = 0; i < p.vertices.size(); i += ModelFile::kFloatsPerVertex) {
            glm::vec3 v = glm::vec3(mesh.placement * glm::vec4(p.vertices[i], p.vertices[i + 1], p.vertices[i + 2], 1.0f));
            r2 = std::max(r2, glm::dot(v, v));
        }
    return std::sqrt(r2);
}

// Reads the first skin into out.joints and out.jointOrder, and fills `jointOfNode`, which
// readClips uses to find the joint a channel moves.
bool readSkin(const Reader& r, const std::vector<int>& parentOf, const std::vector<glm::mat4>& worldOf, ModelFile& out,
              std::map<int, int>& jointOfNode) {
    const tinygltf::Model& model = r.model;
    const tinygltf::Skin& skin = model.skins.front();
    if (skin.joints.empty()) return r.fail("the skin has no joints");
    // pose() keeps its working arrays on the stack at this size, so a larger skeleton must not get
    // through.
    if (int(skin.joints.size()) > ModelFile::kMaxJoints)
        return r.fail("the skin has " + std::to_string(skin.joints.size()) + " joints; the most is " +
                      std::to_string(ModelFile::kMaxJoints));
    std::vector<float> ibm;
    // A skin may leave these matrices out; `ibm` then stays empty and the joints keep their
    // default inverseBind.
    if (skin.inverseBindMatrices >= 0 && !r.floats(skin.inverseBindMatrices, 16, ibm)) return false;
    if (!ibm.empty() && ibm.size() != skin.joints.size() * 16) return r.fail("the skin's inverse bind matrices do not match its joints");
    // Parents before children, whatever order the file lists them in; the skinning indices keep
    // the file's order, so remember where each joint went.
    std::vector<int> order;
    std::vector<bool> placed(skin.joints.size(), false);
    // Filled completely before the ordering starts, since a joint may be placed only once it is
    // known whether its parent is a joint too.
    for (std::size_t i = 0; i < skin.joints.size(); ++i) jointOfNode[skin.joints[i]] = int(i);
    // Each pass places the joints whose parent is placed or is not a joint. Listed as child,
    // parent, root, they take three passes, giving the order 2, 1, 0.
    while (order.size() < skin.joints.size()) {
        bool progress = false;
        for (std::size_t i = 0; i < skin.joints.size(); ++i) {
            if (placed[i]) continue;
            const int node = skin.joints[i];
            // Comes before parentOf is indexed. Every joint passes here before it is placed, so
            // the loop that fills out.joints can index nodes without checking again.
            if (node < 0 || node >= int(model.nodes.size())) return r.fail("a joint names no node");
            const int parent = parentOf[node];
            auto pj = jointOfNode.find(parent);
            if (pj == jointOfNode.end() || placed[pj->second]) {
                order.push_back(int(i));
                placed[i] = true;
                progress = true;
            }
        }
        // A pass that places nothing would repeat for ever.
        if (!progress) return r.fail("the joints form a loop");
    }
    // out.joints keeps the file's joint order (the vertices' JOINTS_0 index it); `parent` then
    // may point later in the list, so pose() walks `order`.
    out.joints.resize(skin.joints.size());
    for (std::size_t i = 0; i < skin.joints.size(); ++i) {
        const tinygltf::Node& n = model.nodes[skin.joints[i]];
        ModelFile::Joint& j = out.joints[i];
        j.name = n.name;
        const int parent = parentOf[skin.joints[i]];
        auto pj = jointOfNode.find(parent);
        j.parent = pj == jointOfNode.end() ? -1 : pj->second;
        // The joint hangs from a plain node, whose world matrix is kept here so that transforms
        // above the skeleton still reach the joints.
        if (j.parent < 0 && parent >= 0) j.above = mirror(worldOf[parent]);
        if (n.matrix.size() == 16) {
            glm::mat4 m = localMatrix(n);
            j.translation = glm::vec3(m[3]);
            // Clips drive translation, rotation and scale separately, so a matrix has to be split.
            // Each column's length is that axis's scale, and dividing by it leaves the rotation: a
            // first column of (0, 2, 0) gives scale.x = 2 and the unit column (0, 1, 0).
            j.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
            j.rotation = glm::quat_cast(glm::mat3(glm::vec3(m[0]) / j.scale.x, glm::vec3(m[1]) / j.scale.y, glm::vec3(m[2]) / j.scale.z));
        } else {
            if (n.translation.size() == 3) j.translation = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
            if (n.rotation.size() == 4)
                j.rotation = glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]));
            if (n.scale.size() == 3) j.scale = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
        }
        // Both branches above leave glTF's axes, so one mirror here serves either. Scale needs
        // none, as mirroring an axis does not change the size along it.
        j.translation = mirror(j.translation);
        j.rotation = mirror(j.rotation);
        if (!ibm.empty()) {
            glm::mat4 m;
            std::copy_n(&ibm[i * 16], 16, glm::value_ptr(m));
            j.inverseBind = mirror(m);
        }
    }
    out.jointOrder = std::move(order);
    return true;
}

// Keeps the channels that move a joint's translation, rotation or scale. Needs the node map from
// readSkin; with no skin the map is empty and each clip ends up without channels.
bool readClips(const Reader& r, const std::map<int, int>& jointOfNode, ModelFile& out) {
    for (const tinygltf::Animation& a : r.model.animations) {
        ModelFile::Clip& clip = out.clips.emplace_back();
        clip.name = a.name;
        for (const tinygltf::AnimationChannel& ch : a.channels) {
            auto j = jointOfNode.find(ch.target_node);
            if (j == jointOfNode.end()) continue;  // moves a node that is not a joint: nothing the game draws
            if (ch.sampler < 0 || ch.sampler >= int(a.samplers.size())) return r.fail("animation \"" + a.name + "\" names no sampler");
            const tinygltf::AnimationSampler& s = a.samplers[ch.sampler];
            ModelFile::Channel c;
            c.joint = j->second;
            if (ch.target_path == "translation") c.path = ModelFile::Channel::Path::Translation;
            else if (ch.target_path == "rotation") c.path = ModelFile::Channel::Path::Rotation;
            else if (ch.target_path == "scale") c.path = ModelFile::Channel::Path::Scale;
            else continue;  // morph weights: not drawn
            if (s.interpolation == "CUBICSPLINE") return r.fail("animation \"" + a.name + "\" uses cubic splines; export it sampled");
            c.step = s.interpolation == "STEP";
            const int width = c.path == ModelFile::Channel::Path::Rotation ? 4 : 3;
            std::vector<float> values;
            if (!r.floats(s.input, 1, c.times) || !r.floats(s.output, width, values)) return false;
            // Ensures one value per key and at least one key, which times.back() below and the key
            // lookup in pose() both need.
            if (c.times.empty() || values.size() != c.times.size() * std::size_t(width))
                return r.fail("animation \"" + a.name + "\" has keys without values");
            for (std::size_t k = 1; k < c.times.size(); ++k)
                if (c.times[k] < c.times[k - 1]) return r.fail("animation \"" + a.name + "\" has keys out of order");
            c.values.resize(c.times.size());
            for (std::size_t k = 0; k < c.times.size(); ++k) {
                const float* v = &values[k * width];
                if (width == 4) {
                    // Read as x, y, z, w, mirrored, and stored in that same order, which pose()
                    // unpacks again.
                    glm::quat q = mirror(glm::quat(v[3], v[0], v[1], v[2]));
                    c.values[k] = {q.x, q.y, q.z, q.w};
                } else {
                    glm::vec3 t(v[0], v[1], v[2]);
                    // Scale keys pass through unmirrored, as the joints' rest scales do.
                    if (c.path == ModelFile::Channel::Path::Translation) t = mirror(t);
                    c.values[k] = glm::vec4(t, 0.0f);
                }
            }
            // The clip lasts until the latest final key of the channels kept; shorter channels
            // hold their last value.
            clip.length = std::max(clip.length, c.times.back());
            clip.channels.push_back(std::move(c));
        }
    }
    return true;
}

}  // namespace

std::size_t ModelFile::Mesh::triangles() const {
    std::size_t n = 0;
    for (const Part& p : parts) n += p.indices.size() / 3;
    return n;
}

// Each material name once, in order of first use: parts using "skin", "cloth", "skin" give "skin",
// "cloth".
std::vector<std::string> ModelFile::Mesh::slots() const {
    std::vector<std::string> out;
    for (const Part& p : parts)
        if (std::find(out.begin(), out.end(), p.material) == out.end()) out.push_back(p.material);
    return out;
}

// The first mesh of that name, or null. The pointer leads into this ModelFile and is good only as
// long as it lives.
const ModelFile::Mesh* ModelFile::mesh(std::string_view name) const {
    for (const Mesh& m : meshes)
        if (m.name == name) return &m;
    return nullptr;
}

const ModelFile::Clip* ModelFile::clip(std::string_view name) const {
    for (const Clip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Writes one skinning matrix per joint, in the file's joint order, which the vertices' joint
// numbers index. A null or zero-length clip gives the rest pose, and joints or parts of a joint
// that the clip does not drive stay at rest.
void ModelFile::pose(const Clip* clip, double seconds, std::vector<glm::mat4>& out) const {
    out.resize(joints.size());
    // Local transforms first (rest, then what the clip drives), then parents before children.
    struct Local {
        glm::vec3 t, s;
        glm::quat r;
    };
    Local local[kMaxJoints];
    for (std::size_t i = 0; i < joints.size(); ++i) local[i] = {joints[i].translation, joints[i].scale, joints[i].rotation};
    if (clip && clip->length > 0) {
        // Negative times count as 0 and the clip loops: with a length of 2, second 5 plays at 1,
        // and second 2 is back at 0.
        const float t = float(std::fmod(std::max(seconds, 0.0), double(clip->length)));
        for (const Channel& c : clip->channels) {
            // The key at or before t, and the blend towards the next.
            auto after = std::upper_bound(c.times.begin(), c.times.end(), t);
            // With keys at 0, 1 and 2 and t = 1.5, `hi` is 2 and `lo` is 1, and f comes out as
            // 0.5. Before the first key both are 0, and from the last key on `hi` is pulled back
            // to `lo`, so the end values are held.
            std::size_t hi = std::size_t(after - c.times.begin());
            std::size_t lo = hi == 0 ? 0 : hi - 1;
            if (hi >= c.times.size()) hi = c.times.size() - 1;
            float f = 0;
            // A stepped channel leaves f at 0 and so holds the earlier key until the next one is
            // reached.
            if (hi != lo && !c.step) f = (t - c.times[lo]) / std::max(c.times[hi] - c.times[lo], 1e-6f);
            const glm::vec4 &a = c.values[lo], &b = c.values[hi];
            Local& l = local[c.joint];
            switch (c.path) {
                case Channel::Path::Translation: l.t = glm::mix(glm::vec3(a), glm::vec3(b), f); break;
                case Channel::Path::Scale: l.s = glm::mix(glm::vec3(a), glm::vec3(b), f); break;
                case Channel::Path::Rotation:
                    l.r = glm::normalize(glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), f));
                    break;
            }
        }
    }
    glm::mat4 world[kMaxJoints];
    // jointOrder puts parents first, so world[j.parent] is already filled when a child reads it.
    for (int i : jointOrder) {
        const Joint& j = joints[i];
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), local[i].t) * glm::toMat4(local[i].r) * glm::scale(glm::mat4(1.0f), local[i].s);
        world[i] = (j.parent < 0 ? j.above : world[j.parent]) * m;
        // Read from right to left: inverseBind takes a vertex from the bind pose into the joint's
        // space, and the world matrix carries it to where the joint is now.
        out[i] = world[i] * j.inverseBind;
    }
}

// Returns the whole model or nullopt with `error` set; a partly read model is not handed out.
std::optional<ModelFile> loadModelFile(const std::string& path, std::string& error) {
    tinygltf::TinyGLTF loader;
    // Reports each image as loaded without looking at it, so that a file with embedded textures
    // still loads.
    loader.SetImageLoader(
        [](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) { return true; },
        nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // A path ending in exactly ".glb" goes to the binary reader, anything else is parsed as JSON
    // text.
    const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path) : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!ok) {
        error = err.empty() ? "cannot read the file" : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return std::nullopt;
    }
    Reader r{model, error};
    // Every node's parent and place in the default scene.
    std::vector<int> parentOf(model.nodes.size(), -1);
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        for (int c : model.nodes[i].children)
            if (c >= 0 && c < int(model.nodes.size())) parentOf[c] = int(i);
    std::vector<glm::mat4> worldOf(model.nodes.size(), glm::mat4(1.0f));
    std::vector<bool> done(model.nodes.size(), false);
    // Multiplies up the parent chain, storing each result so that shared ancestors are computed
    // once. The lambda gets itself as a parameter because it cannot name itself, and the depth
    // limit ends the recursion if the nodes form a loop.
    auto worldMatrix = [&](auto& self, int i, int depth) -> glm::mat4 {
        if (done[i] || depth > 64) return worldOf[i];
        worldOf[i] = (parentOf[i] >= 0 ? self(self, parentOf[i], depth + 1) : glm::mat4(1.0f)) * localMatrix(model.nodes[i]);
        done[i] = true;
        return worldOf[i];
    };
    for (std::size_t i = 0; i < model.nodes.size(); ++i) worldMatrix(worldMatrix, int(i), 0);

    ModelFile out;
    std::map<int, int> jointOfNode;
    if (!model.skins.empty() && !readSkin(r, parentOf, worldOf, out, jointOfNode)) return std::nullopt;
    // Meshes by the nodes that place them; a mesh no node uses is still read, at the origin.
    std::vector<int> nodeOfMesh(model.meshes.size(), -1);
    std::vector<int> skinOfMesh(model.meshes.size(), -1);
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const int m = model.nodes[i].mesh;
        // The first node that uses a mesh decides its place and skin; later uses of the same mesh
        // are ignored.
        if (m >= 0 && m < int(model.meshes.size()) && nodeOfMesh[m] < 0) {
            nodeOfMesh[m] = int(i);
            skinOfMesh[m] = model.nodes[i].skin;
        }
    }
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        ModelFile::Mesh& mesh = out.meshes.emplace_back();
        mesh.name = model.meshes[i].name;
        // Only skin 0 is read, so a mesh bound to another skin counts as unskinned.
        mesh.skinned = skinOfMesh[i] == 0;
        // glTF ignores the node's own transform for a skinned mesh, whose joints place it instead,
        // so its placement stays at the default.
        if (!mesh.skinned && nodeOfMesh[i] >= 0) mesh.placement = mirror(worldOf[nodeOfMesh[i]]);
        for (const tinygltf::Primitive& prim : model.meshes[i].primitives) {
            ModelFile::Part& part = mesh.parts.emplace_back();
            if (!readPart(r, prim, part)) {
                // Puts the mesh's name before the reason readPart left in the same string.
                error = "mesh \"" + mesh.name + "\": " + error;
                return std::nullopt;
            }
            // These numbers select matrices from pose()'s output, so each must be below the joint
            // count. All four are checked, even those whose weight is zero.
            if (mesh.skinned)
                for (std::size_t v = 0; v < part.vertexCount(); ++v)
                    for (int k = 0; k < 4; ++k)
                        if (part.vertices[v * ModelFile::kFloatsPerVertex + 12 + k] >= float(out.joints.size())) {
                            error = "mesh \"" + mesh.name + "\": a vertex names a joint the skin does not have";
                            return std::nullopt;
                        }
        }
        // Needs the placement and all parts in place, so it comes last.
        mesh.radius = radiusOf(mesh);
    }
    if (!readClips(r, jointOfNode, out)) return std::nullopt;
    return out;
}

// The cache holds weak pointers: a model is freed when its last user lets go, and the next request
// loads it again. The lock is held through the load, so two threads asking for one path read the
// file once, while requests for other paths wait.
std::shared_ptr<const ModelFile> sharedModelFile(const std::string& path, std::string& error) {
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<const ModelFile>> cache;
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = cache.find(path); it != cache.end())
        if (auto kept = it->second.lock()) return kept;
    std::optional<ModelFile> loaded = loadModelFile(path, error);
    // A failure is not remembered, so the next call tries the file again.
    if (!loaded) return nullptr;
    auto shared = std::make_shared<const ModelFile>(std::move(*loaded));
    // Also replaces an entry whose model has since been freed.
    cache[path] = shared;
    return shared;
}

}  // namespace bg
