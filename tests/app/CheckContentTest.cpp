// `babygame check-content`: the shipped content passes silently; each of a table of broken copies
// of it is found, with the file, object and field named.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "app/CheckContent.h"
#include "app/Program.h"
#include "app/Runner.h"
#include "core/base/Json.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// The content in the source tree. Tests that break something do so in a ContentCopy and leave this
// folder unchanged.
const fs::path kShipped = fs::path(BABYGAME_SOURCE_DIR) / "content" / "game";

// A private, editable copy of the shipped content, deleted with the object. Pass it by reference,
// as the table's functions do: a copy of the object would hold the same path, and its destructor
// would remove the folder early.
class ContentCopy {
public:
    ContentCopy() {
        // mkdtemp creates the folder and writes its unique name over the six X characters in
        // place, so it needs a writable buffer and not the temporary path itself.
        std::string pattern = (fs::temp_directory_path() / "check-content-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        fs::copy(kShipped, path_, fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

    // json::parse throws on malformed text, so a bad source file stops the test here and not at a
    // later check.
    json read(const std::string& file) const {
        std::ifstream in(path_ / file);
        return json::parse(in);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // checker reads it. The method is const because the files change, not the path.
    void write(const std::string& file, const json& doc) const { std::ofstream(path_ / file) << doc.dump(1); }
    // Edits one scene file as JSON.
    void edit(const std::string& file, const std::function<void(json&)>& change) const {
        // The reference given to `change` is valid only during the call. Everything done to the
        // document there is written back in one go.
        json doc = read(file);
        change(doc);
        write(file, doc);
    }

private:
    fs::path path_;
};

// The component of `type` on the root object `root` of a scene document.
json& component(json& scene, const std::string& root, const std::string& type) {
    // Looks at top-level objects only, not at their children; findObject is for deeper paths. The
    // result refers into `scene`, so assigning through it edits the document that is about to be
    // written back.
    for (json& o : scene["objects"])
        if (o["name"] == root)
            for (json& c : o["components"])
                if (c["type"] == type) return c;
    // Throwing makes a test fail clearly when the content no longer has the object or component it
    // means to break.
    throw std::runtime_error("no " + type + " on " + root);
}

// Follows a slash-separated path one name at a time: for "Canvas/PlayerPanel/EyeList" it finds
// "Canvas", then searches that object's children for "PlayerPanel/EyeList". The first sibling with
// a matching name wins and later ones are not tried. The result is null when a step is missing;
// callers dereference it directly, so the paths they pass must exist in the shipped content.
json* findObject(json& objects, const std::string& path) {
    auto slash = path.find('/');
    // Without a slash, find gives npos and substr returns the entire path, so the last name needs
    // no special case here.
    std::string head = path.substr(0, slash);
    for (json& o : objects)
        if (o["name"] == head) {
            if (slash == std::string::npos) return &o;
            return o.contains("children") ? findObject(o["children"], path.substr(slash + 1)) : nullptr;
        }
    return nullptr;
}

// Goes through the same program entry as the command line and joins both streams, so a test that
// expects silence covers output and errors alike. The exit code comes back through `code`.
std::string run(const fs::path& dir, int& code) {
    std::ostringstream out, err;
    code = runProgram({"check-content", dir.string()}, out, err);
    return out.str() + err.str();
}

TEST(CheckContent, TheShippedGamePassesSilently) {
    int code = -1;
    std::string printed = run(kShipped, code);
    EXPECT_EQ(code, kPassed) << printed;
    // Empty output rules out warnings as well, which would not change the exit code.
    EXPECT_EQ(printed, "");
}

// One way to spoil a fresh copy, with the pieces of text the checker must print for it.
struct Breakage {
    const char* name;
    std::function<void(const ContentCopy&)> breakIt;
    // Every one of these must appear on one printed line.
    std::vector<std::string> expected;
};

class BrokenCopy : public ::testing::TestWithParam<Breakage> {};

// Runs the checker on a copy with one row's damage. The row passes if some printed line holds all
// its expected parts; other lines may be printed as well, since one fault can lead to further
// reports.
TEST_P(BrokenCopy, IsFoundAndTheFieldNamed) {
    ContentCopy copy;
    GetParam().breakIt(copy);
    int code = -1;
    std::string printed = run(copy.path(), code);
    EXPECT_EQ(code, kBadInput) << printed;
    std::istringstream lines(printed);
    std::string line;
    bool found = false;
    while (std::getline(lines, line)) {
        bool all = true;
        // The parts must share a line, so a file name on one line and a field name on another do
        // not count as a match.
        for (const std::string& part : GetParam().expected) all = all && line.find(part) != std::string::npos;
        found = found || all;
    }
    EXPECT_TRUE(found) << "expected one line with every part of the case; printed:\n" << printed;
}

// Rows reach components and list entries by number, such as ["components"][1], so they depend on
// the order in the shipped content; reordering a scene means adjusting the numbers here. Where a
// message has wording that should stay free, the row gives several fragments instead of the full
// line.
const Breakage kBreakages[] = {
    {"MissingLevelReward",
     [](const ContentCopy& c) {
         // Removing one of the ten rewards leaves 9, and the message must give both counts.
         c.edit("scenes/start.json", [](json& s) { component(s, "Wallet", "StoreScriptHandler")["fields"]["rewardPerLevels"].erase(0); });
     },
     {"scenes/start.json: Wallet: StoreScriptHandler.rewardPerLevels: has 9 rewards for 10 levels"}},
    {"NegativeLevelReward",
     [](const ContentCopy& c) {
         c.edit("scenes/start.json", [](json& s) { component(s, "Wallet", "StoreScriptHandler")["fields"]["rewardPerLevels"][3] = -50; });
     },
     {"scenes/start.json: Wallet: StoreScriptHandler.rewardPerLevels[3]: a level's reward is -50; it must not be negative"}},
    {"NegativeCharacterPrice",
     [](const ContentCopy& c) {
         c.edit("scenes/start.json", [](json& s) { component(s, "Wallet", "StoreScriptHandler")["fields"]["costOfProduct"][1] = -1; });
     },
     {"StoreScriptHandler.costOfProduct[1]: a character's price is -1; it must not be negative"}},
    {"NegativeItemPrice",
     [](const ContentCopy& c) {
         // Component 1 of the panel is its PlayerCustomization, as the expected message shows. The
         // price sits inside the nested playerdata object, so the reported field path must include
         // that level.
         c.edit("scenes/menu.json", [](json& s) {
             (*findObject(s["objects"], "Canvas/PlayerPanel"))["components"][1]["fields"]["playerdata"]["hairPrice"][2] = -10;
         });
     },
     {"PlayerCustomization.playerdata.hairPrice[2]: an item's price is -10; it must not be negative"}},
    {"PriceListOneShort",
     [](const ContentCopy& c) {
         c.edit("scenes/start.json", [](json& s) {
             json& prices = component(s, "Wallet", "StoreScriptHandler")["fields"]["costOfProduct"];
             // Erases the last price whatever the length, so the list is one short of the five
             // characters.
             prices.erase(prices.size() - 1);
         });
     },
     {"scenes/start.json: Wallet: StoreScriptHandler.costOfProduct: has 4 prices for 5 characters"}},
    {"EventNamesAMissingOperation",
     [](const ContentCopy& c) {
         c.edit("scenes/menu.json", [](json& s) {
             // Changes the third listener of the button, which is why the message must name
             // onClick[2].
             json* play = findObject(s["objects"], "Canvas/MainMenu/Play");
             (*play)["components"][2]["fields"]["onClick"][2]["operation"] = "PlayGame";
         });
     },
     {"scenes/menu.json: Canvas/MainMenu/Play: Button.onClick[2]:", "no operation \"PlayGame\""}},
    {"MissingClipFile",
     [](const ContentCopy& c) { fs::remove(c.path() / "audio" / "menuMusic.wav"); },
     {"assets.json: clips.menuMusic.file: no file \"audio/menuMusic.wav\""}},
    {"ClipNotInTheLibrary",
     [](const ContentCopy& c) {
         json assets = c.read("assets.json");
         // The sound file stays on disk and only its library entry goes, the reverse of the row
         // above. The fault is therefore reported at the scene field that still names "click".
         assets["clips"].erase("click");
         c.write("assets.json", assets);
     },
     {"scenes/menu.json: Sound: SoundManager.buttonClick:", "\"click\""}},
    {"TextureListOneShort",
     [](const ContentCopy& c) {
         c.edit("scenes/menu.json", [](json& s) {
             // The key "hairTextue" is spelled as it is in the content; another spelling would
             // create a new field instead of shortening the list.
             json* panel = findObject(s["objects"], "Canvas/PlayerPanel");
             (*panel)["components"][1]["fields"]["playerdata"]["hairTextue"].erase(4);
         });
     },
     {"scenes/menu.json: Canvas/PlayerPanel: PlayerCustomization.playerdata.hairTextue: has 4 textures for 5"}},
    {"ItemButtonBeyondTheCatalogue",
     [](const ContentCopy& c) {
         c.edit("scenes/menu.json", [](json& s) {
             // The listener still names a real component and operation. Only its argument is
             // wrong, as 6 lies beyond the catalogue.
             json* item = findObject(s["objects"], "Canvas/PlayerPanel/EyeList/Item5");
             (*item)["components"][2]["fields"]["onClick"][1]["arg"] = 6;
         });
     },
     {"PlayerCustomization.EyeChangeTemp", "passes 6"}},
    {"DressUpLooksOneShort",
     [](const ContentCopy& c) {
         c.edit("scenes/menu.json", [](json& s) {
             (*findObject(s["objects"], "Canvas/PlayerPanel"))["components"][1]["fields"]["characterLooks"].erase(4);
         });
     },
     {"scenes/menu.json: Canvas/PlayerPanel: PlayerCustomization.characterLooks: has 4 looks for 5 characters"}},
    {"DressUpLookWithoutItsHair",
     [](const ContentCopy& c) {
         // Erasing entry 3 leaves entries 0 to 2, while dress-up changes slots up to 3, so the
         // last slot it writes has no material.
         c.edit("scenes/menu.json", [](json& s) {
             (*findObject(s["objects"], "Canvas/PlayerPanel"))["components"][1]["fields"]["characterLooks"][2]["materials"].erase(3);
         });
     },
     {"PlayerCustomization.characterLooks[2].materials: has 3 materials; dress-up changes slots up to 3"}},
    {"LevelWearsAnotherClothThanDressUp",
     [](const ContentCopy& c) {
         c.edit("scenes/gameplay.json", [](json& s) {
             // A cross-file rule: the level's cloth list has to agree with the dress-up catalogue
             // in the menu scene. The report names the gameplay field and also says where the
             // catalogue is.
             component(s, "LevelManager", "LevelManager")["fields"]["clothItems"][2] = "cloth_6";
         });
     },
     {"scenes/gameplay.json: LevelManager: LevelManager.clothItems:", "dress-up's catalogue (scenes/menu.json: Canvas/PlayerPanel)"}},
    {"LevelButtonMissing",
     [](const ContentCopy& c) {
         c.edit("scenes/levels.json", [](json& s) {
             // Drops the last child, so 9 buttons stand against 10 levels.
             json* parent = findObject(s["objects"], "Canvas/LevelButtons");
             (*parent)["children"].erase((*parent)["children"].size() - 1);
         });
     },
     {"scenes/levels.json: Levels: LevelSelection.levelsParent: has 9 level buttons for 10 levels"}},
    {"LevelButtonSelectsAnotherLevel",
     [](const ContentCopy& c) {
         c.edit("scenes/levels.json", [](json& s) {
             // The button stays well formed, since 2 is a level too. The mistake shows only when
             // the argument is compared with the level this button stands for.
             json* button = findObject(s["objects"], "Canvas/LevelButtons/Level3");
             (*button)["components"][2]["fields"]["onClick"][1]["arg"] = 2;
         });
     },
     {"scenes/levels.json: Canvas/LevelButtons/Level3: Button.onClick: does not call LevelSelection.selectLevel", "with 3"}},
    {"LadderOneRungShort",
     [](const ContentCopy& c) {
         // Entry 5 is the last of the six rungs.
         c.edit("scenes/menu.json", [](json& s) { component(s, "RewardBox", "RewardBox")["fields"]["userRewards"].erase(5); });
     },
     {"scenes/menu.json: RewardBox: RewardBox.userRewards: has 5 rungs; the ladder has 6"}},
    {"CameraPoseMissing",
     [](const ContentCopy& c) {
         c.edit("scenes/store.json", [](json& s) { component(s, "CameraRig", "SelectionCamera")["fields"]["Target_Position"].erase(4); });
     },
     {"scenes/store.json: CameraRig: SelectionCamera.Target_Position: has 4 camera poses for 5 characters"}},
    {"TwoButtonsPressingEachOther",
     [](const ContentCopy& c) {
         // Either link alone would be harmless, but together they form a loop: clicking Play
         // clicks Rate, which clicks Play again. The report has to spell out the complete circle
         // from its starting object back to itself.
         c.edit("scenes/menu.json", [](json& s) {
             for (auto [from, to] : {std::pair{"Canvas/MainMenu/Play", "Canvas/MainMenu/Rate"},
                                     std::pair{"Canvas/MainMenu/Rate", "Canvas/MainMenu/Play"}})
                 (*findObject(s["objects"], from))["components"][2]["fields"]["onClick"].push_back(
                     {{"target", to}, {"component", "Button"}, {"operation", "click"}});
         });
     },
     {"scenes/menu.json: Canvas/MainMenu/Play: Button.onClick: the event can reach itself: Canvas/MainMenu/Play "
      "(Button.onClick) -> Canvas/MainMenu/Rate (Button.onClick) -> Canvas/MainMenu/Play"}},
    // Model references: the file, the mesh in it, its material slots, the clips the animators play.
    {"ModelFileUnreadable",
     [](const ContentCopy& c) { std::ofstream(c.path() / "models" / "props.glb") << "not a model"; },
     {"assets.json: meshes.propBottle.file:", "is not a model the game reads"}},
    {"ModelMeshMissing",
     [](const ContentCopy& c) {
         // The model file itself is intact; the entry now asks it for a mesh name it does not
         // contain.
         json assets = c.read("assets.json");
         assets["meshes"]["hairBun"]["mesh"] = "HairBraid";
         c.write("assets.json", assets);
     },
     {"assets.json: meshes.hairBun.mesh:", "no mesh \"HairBraid\""}},
    {"ModelSlotMissing",
     [](const ContentCopy& c) {
         json assets = c.read("assets.json");
         // Adds a slot name that the mesh in the model does not have, while the slots already
         // listed stay valid.
         assets["meshes"]["babyBody"]["slots"].push_back("Cape");
         c.write("assets.json", assets);
     },
     {"assets.json: meshes.babyBody.slots:", "\"Cape\""}},
    {"ModelClipMissing",
     [](const ContentCopy& c) {
         json assets = c.read("assets.json");
         // The state and moveState are renamed together so that the animation set still agrees
         // with itself. What remains wrong is that the model has no clip called "sprint", and this
         // is found where the gameplay scene uses the mesh.
         assets["animationSets"]["Stand_Run"]["states"][1]["name"] = "sprint";
         assets["animationSets"]["Stand_Run"]["moveState"] = "sprint";
         c.write("assets.json", assets);
     },
     {"scenes/gameplay.json: Player/Body: MeshSlot.mesh:", "no clip \"sprint\"", "\"Stand_Run\""}},
    {"MoreMaterialsThanSlots",
     [](const ContentCopy& c) {
         c.edit("scenes/store.json", [](json& s) {
             // The mesh has 4 slots and 4 materials, so the pushed "Skin" is a fifth with nowhere
             // to go.
             json* mesh = findObject(s["objects"], "Characters/C0/Body/Mesh");
             (*mesh)["components"][1]["fields"]["materials"].push_back("Skin");
         });
     },
     {"scenes/store.json: Characters/C0/Body/Mesh: Renderer.materials: has 5 materials for the 4 slots"}},
};

// Row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(CheckContent, BrokenCopy, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& p) { return std::string(p.param.name); });

// Siblings that share a name are legal, but a path reaches only the first: a warning, once per
// path, that leaves the exit code alone.
TEST(CheckContent, SiblingsThatShareANameAreWarnedAboutOncePerPath) {
    ContentCopy copy;
    copy.edit("scenes/gameplay.json", [](json& s) {
        // The level already has one Balloon, so two more make the 3 that the warning counts.
        // Comparing the entire output below shows that the path is reported once, not once per
        // duplicate.
        json& children = (*findObject(s["objects"], "Levels/Level7"))["children"];
        children.push_back({{"name", "Balloon"}});
        children.push_back({{"name", "Balloon"}});
    });
    int code = -1;
    std::string printed = run(copy.path(), code);
    EXPECT_EQ(code, kPassed) << printed;
    EXPECT_EQ(printed, "scenes/gameplay.json: Levels/Level7/Balloon: warning: 3 objects have this path; a path "
                       "reaches only the first (give them different names)\n");
}

// A mistyped field name leaves its list empty; the typo is the one problem, not what follows.
TEST(CheckContent, AMistypedFieldIsReportedAlone) {
    ContentCopy copy;
    copy.edit("scenes/menu.json", [](json& s) {
        json& data = (*findObject(s["objects"], "Canvas/PlayerPanel"))["components"][1]["fields"]["playerdata"];
        // The prices themselves are kept under the misspelt key and the proper key is removed, so
        // the field the game expects is missing. The exact comparison below would fail if the
        // checker also complained about a price list that is too short.
        data["clothPrise"] = data["clothPrice"];
        data.erase("clothPrice");
    });
    int code = -1;
    std::string printed = run(copy.path(), code);
    EXPECT_EQ(code, kBadInput);
    EXPECT_EQ(printed, "scenes/menu.json: Canvas/PlayerPanel: PlayerCustomization.playerdata.clothPrise: PlayerData has "
                       "no field \"clothPrise\" (closest: clothPrice)\n");
}

// Content without a gameplay scene (the demonstration's) has no levels to check against: the rest
// of it is checked, and it passes.
TEST(CheckContent, AFolderWithoutAGameplaySceneIsCheckedForWhatItHas) {
    int code = -1;
    // The demonstration folder is passed directly, without a copy, because nothing in it is
    // changed.
    std::string printed = run(fs::path(BABYGAME_SOURCE_DIR) / "content" / "demo", code);
    EXPECT_EQ(code, kPassed) << printed;
    EXPECT_EQ(printed, "");
}

TEST(CheckContent, AFolderWithoutABuildListIsAProblemNotACrash) {
    ContentCopy copy;
    // The exit code must be the ordinary one for bad content, with the file named somewhere in the
    // output; the wording around it is left open.
    fs::remove(copy.path() / "build.json");
    int code = -1;
    std::string printed = run(copy.path(), code);
    EXPECT_EQ(code, kBadInput);
    EXPECT_NE(printed.find("build.json"), std::string::npos) << printed;
}

}  // namespace
}  // namespace bg
