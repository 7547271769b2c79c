#pragma once
// Assets: authored, shared content that components refer to by name (clips, textures, materials,
// meshes, sprites, animation sets). Components hold them as `std::shared_ptr<T>`; a scene file names
// them and the asset library resolves the name when the scene loads. Materials are shared: changing
// one changes it for every renderer that uses it, as authored content expects.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace bg {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

class AudioClip : public Asset {
public:
    explicit AudioClip(std::string name, double lengthSeconds = 1.0, std::string file = {})
        : Asset(std::move(name)), length(lengthSeconds), file(std::move(file)) {}
    double length;     // seconds
    std::string file;  // sound file under content/, played by the desktop audio device
};

class Texture : public Asset {
public:
    explicit Texture(std::string name, int width = 1, int height = 1, std::string file = {})
        : Asset(std::move(name)), width(width), height(height), file(std::move(file)) {}
    int width, height;
    std::string file;
    // A texture without a file is generated at its size: "solid" (the first colour), "checker"
    // (squares of an eighth of the width) or "stripes" (vertical bands of the same size).
    std::string pattern = "solid";
    Color patternColors[2] = {{1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}};
};

class Sprite : public Asset {
public:
    explicit Sprite(std::string name, std::shared_ptr<Texture> texture = nullptr)
        : Asset(std::move(name)), texture(std::move(texture)) {}
    std::shared_ptr<Texture> texture;
    // Nine-slice borders in texture pixels (left, bottom, right, top): the corners keep their size
    // and the edges and the middle stretch, so one rounded panel fits every rectangle. All 0: the
    // texture stretches whole.
    float border[4] = {0, 0, 0, 0};
    bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

// A mesh is one of the built-in shapes ("cube", "sphere", "cylinder", "plane", "quad"; unit
// size, centred on the origin) or, when `file` is set, a file under content/ that the renderer
// reads: a Wavefront OBJ (docs/scene-format.md lists the subset) or a glTF model (.glb,
// core/content/ModelFile.h). Of a model, `fileMesh` ("mesh" in assets.json) names the mesh drawn (empty: every mesh of the
// file, where its scene puts them), and `slots` names the model's materials that a renderer's
// materials replace, in order: a renderer's material i draws the parts of slot i, and the parts
// of any other material keep the file's colour.
class Mesh : public Asset {
public:
    explicit Mesh(std::string name, std::string shape = "cube", std::string file = {})
        : Asset(std::move(name)), shape(std::move(shape)), file(std::move(file)) {}
    std::string shape;
    std::string file;
    std::vector<std::string> fileMeshes;
    std::vector<std::string> slots;

    bool isModel() const { return file.size() > 4 && file.compare(file.size() - 4, 4, ".glb") == 0; }
};

class Material : public Asset {
public:
    using Asset::Asset;
    Color color;
    std::shared_ptr<Texture> mainTexture;
    // How many times the main texture repeats across the mesh's texture space (floors, walls).
    glm::vec2 tiling{1.0f, 1.0f};
    // Further named texture and colour properties authored on the material.
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::map<std::string, Color, std::less<>> colors;
};

// A named animation set: the states an animator can play, authored under content/.
class AnimationSet : public Asset {
public:
    using Asset::Asset;
    struct State {
        std::string name;
        double length = 1.0;
        bool loop = true;
    };
    std::vector<State> states;
    std::string defaultState;
    // How a character moving under this set goes (core/models/CharacterMotion.h): its speed at a
    // full stick in world units per second, its height as a share of its standing height, and the
    // state played while it moves (empty: the default state throughout).
    float moveSpeed = 0.0f;
    float posture = 1.0f;
    std::string moveState;
};

}  // namespace bg
