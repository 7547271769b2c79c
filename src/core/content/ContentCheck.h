#pragma once
// The checks of a content folder that span its scenes (`babygame check-content`).
//
// The scene loader checks one scene at a time: structure, fields, references, event targets and
// operations. What has to agree between scenes, or between a field and a rule of the code (the
// reward box's ladder length, the save file's items per category), is checked over the parsed
// scene files the loader accepted. Each game module declares its checks (RunModule::checkContent)
// next to the components whose rules they state; the program runs every module's in module order
// and then walks each scene's events for loops, through the operations the modules declared as
// raising events (`raises`).
//
//     void checkRewardsContent(ContentCheck& check) {
//         check.raises("RewardVideoAdCaller", "VideoWatches", {"OnWatchVideoSuccess"});
//         for (const FoundComponent& box : check.componentsOfType("RewardBox"))
//             if (box.count("userRewards") != RewardBox::TOTAL_REWARDS)
//                 check.problem(box, "RewardBox.userRewards", "has ... rungs; the ladder has 6");
//     }
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/base/Json.h"
#include "core/content/AssetLibrary.h"

namespace bg {

// One scene file as JSON, with its objects by path. The loader has already checked every
// reference, so these lookups only fail on content it rejected too.
struct CheckedScene {
    std::string file;
    json doc;
    std::map<std::string, const json*> byPath;
    std::map<std::string, std::string> pathOfId;
    std::map<std::string, int> sharedPaths;  // a path that more than one object has: how many

    // Indexes `objects` (a scene's "objects" or an object's "children") below `prefix`.
    void index(const json& objects, const std::string& prefix);
    // The path of the object a reference names, in any of the loader's reference forms (an object
    // reference or a component reference); "" when it names nothing.
    std::string resolve(const json& ref) const;
    const json* object(const std::string& path) const;
    static const json& children(const json& object);
};

// One component of a scene: where it is and its fields.
struct FoundComponent {
    const CheckedScene* scene;
    std::string path;
    const json* fields;  // the component's "fields", or an empty object

    const json& field(const char* name) const;
    // The length of a list field; 0 when it is no list.
    std::size_t count(const char* name) const;
};

class ContentCheck {
public:
    // Which events of its own component an operation runs: a call of it continues the event chain.
    struct Raise {
        const char* type;
        const char* operation;
        std::vector<const char*> events;
    };

    explicit ContentCheck(std::vector<ContentProblem>& problems) : problems_(problems) {}

    // The scenes the loader accepted, one per file; filled before the checks run.
    std::vector<CheckedScene>& scenes() { return scenes_; }
    const std::vector<CheckedScene>& scenes() const { return scenes_; }
    // Some scene was left out (the loader rejected it): what it would have held is not missing.
    bool partial() const { return partial_; }
    void setPartial() { partial_ = true; }

    // Every component of `type` in every scene, by scene and then object path.
    std::vector<FoundComponent> componentsOfType(const std::string& type) const;

    void problem(const std::string& file, const std::string& object, const std::string& field, const std::string& message);
    void problem(const FoundComponent& at, const std::string& field, const std::string& message) {
        problem(at.scene->file, at.path, field, message);
    }
    // "file: path: Type.field", for a message that names another place.
    static std::string where(const FoundComponent& at, const char* type, const char* field);
    // Every number of the list field is zero or more: `what` names one entry in the message.
    void nonNegative(const FoundComponent& at, const char* type, const char* field, const char* what);

    // Declares that `operation` of `type` runs `events` of the same component.
    void raises(const char* type, const char* operation, std::vector<const char*> events);
    const std::vector<Raise>& raised() const { return raised_; }

private:
    std::vector<ContentProblem>& problems_;
    std::vector<CheckedScene> scenes_;
    std::vector<Raise> raised_;
    bool partial_ = false;
};

// Every event call in a value of a component's fields, wherever the event sits in them.
void eventCalls(const json& value, std::vector<const json*>& calls);

}  // namespace bg
