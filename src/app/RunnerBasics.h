#pragma once
// The runner's basic commands (docs/scripting.md, "Commands"): frames and seconds, presses, calls
// and the back key, scene loads, preferences, the device's memory, screen and network, and what
// the screen, the log, the analytics and the sound show. Each command's arguments are its own.
#include <optional>
#include <string>

#include "app/ScriptCommand.h"
#include "core/Prefs.h"
#include "core/Services.h"
#include "core/content/Reflect.h"

namespace bg {
class SceneObject;
}

namespace bg::basics {

struct Frames {
    long long count = 0;
};
struct Seconds {
    double seconds = 0;
};
struct Press {
    std::string path;
};
struct Call {
    std::string path;
    std::string typeName;
    std::string operation;
    Arg arg;              // monostate when absent; an empty object for @PATH
    std::string argPath;  // the PATH of an @PATH argument, found when the line runs
};
struct KeyBack {};
struct Scene {
    int index = -1;    // -1: by name
    std::string name;
};
struct Pref {  // pref set, pref expect
    std::string key;
    PrefValue value;
};
struct PrefDelete {
    std::string key;
};
struct DeviceMemory {
    int megabytes = 0;
};
struct Screen {
    int width = 0;
    int height = 0;
};
struct SafeArea {
    float x = 0, y = 0, width = 0, height = 0;
};
struct Network {
    Reachability reachability = Reachability::NotReachable;
};
struct Ping {
    std::optional<int> milliseconds;  // none: never answers
};
struct ExpectActive {  // expect active, expect inactive
    std::string path;
    bool active = true;
};
struct ExpectText {
    std::string path;
    std::string text;
};
struct ExpectFill {
    std::string path;
    double fill = 0;
};
struct ExpectLog {
    std::string text;
};
struct ExpectEvent {
    std::string name;
};
struct ExpectSound {
    std::string clip;
};
struct Print {};  // print prefs, log, scene, events

const script::CommandTable& basicCommands();

// Why an object is not active in the hierarchy: itself, or the first inactive parent.
std::string inactiveReason(const SceneObject& object);

}  // namespace bg::basics
