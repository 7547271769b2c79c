#pragma once
// Play scripts for the headless runner: one command per line, parsed in full before anything runs.
//
// Syntax (docs/scripting.md is the user's reference):
//  - One command per line; blank lines are ignored; a `#` where a word would begin starts a
//    comment that runs to the end of the line.
//  - Words are separated by spaces or tabs. A word in double quotes may hold spaces and `#`;
//    inside quotes `\"` is a quote, `\\` a backslash, `\n` a new line and `\t` a tab.
//  - Paths and preference keys are one word, or quoted if they hold spaces.
//
// `parseScript` reports every bad line (with its number) and returns the commands of the good
// ones; a script with any error must not be run. Checks that need the content (type and operation
// names, scene names) are made by the runner, also before anything runs.
#include <string>
#include <string_view>
#include <vector>

#include "core/Prefs.h"
#include "core/Services.h"
#include "core/content/Reflect.h"

namespace bg::script {

enum class Op {
    Frames,         // frames N
    Seconds,        // seconds S
    Press,          // press PATH
    Call,           // call PATH TYPE.OP [ARG]
    KeyBack,        // key back
    Scene,          // scene INDEX|NAME
    PrefSet,        // pref set int|float|string KEY VALUE
    PrefExpect,     // pref expect int|float|string KEY VALUE
    PrefDelete,     // pref delete KEY
    DeviceMemory,   // device memory MB
    Screen,         // screen W H
    SafeArea,       // safe-area X Y W H
    Network,        // network none|carrier|local
    Ping,           // ping MS|none
    ExpectActive,   // expect active PATH
    ExpectInactive, // expect inactive PATH
    ExpectText,     // expect text PATH "TEXT"
    ExpectFill,     // expect fill PATH VALUE
    ExpectLog,      // expect log "SUBSTRING"
    ExpectEvent,    // expect event "NAME"
    ExpectSound,    // expect sound "CLIP"
    Print,          // print prefs|log|scene|events
    // Reading components and engine settings, and moving bodies (app/RunnerInspect.cpp).
    ExpectField,    // expect field PATH TYPE.FIELD VALUE...
    PrintField,     // print field PATH TYPE.FIELD
    ExpectEnabled,  // expect enabled PATH TYPE
    ExpectDisabled, // expect disabled PATH TYPE
    ExpectSetting,  // expect setting NAME VALUE
    PrintSettings,  // print settings
    Move,           // move PATH X Y Z
    // The simulated ad network (app/RunnerAds.cpp).
    AdFinish,        // ad finish
    AdLeave,         // ad leave
    AdFill,          // ad fill P
    AdLatency,       // ad latency S
    AdFailShow,      // ad fail-show on|off
    ExpectAdShowing, // expect ad showing interstitial|rewarded|none
    ExpectBanner,    // expect banner SIZE top|bottom|hidden, expect banner none
    PrintAds,        // print ads
    // Device and platform settings, and what the game asked of the platform.
    ClockSet,       // clock "YYYY-MM-DD HH:MM:SS"
    ClockAdvance,   // clock advance MINUTES
    Platform,       // platform android|ios|desktop|headless
    FrameTime,      // frame-time S
    ExpectOpened,   // expect opened "URL"
    ExpectQuit,     // expect quit
    // What a player sees and what the game did, and the game's own switches (app/RunnerObserve.cpp).
    ExpectMaterial,   // expect material PATH SLOT texture NAME | colour R G B A
    ExpectNoEvent,    // expect no event "NAME"
    ExpectNoLog,      // expect no log "TEXT"
    ExpectLogBefore,  // expect log "A" before "B"
    PrintFile,        // print file NAME
    PrintAdCalls,     // print ad calls
    TimeScale,        // time-scale S
    Disable,          // disable PATH TYPE
    Enable,           // enable PATH TYPE
};

enum class NetworkKind { None, Carrier, Local };
enum class PrintWhat { Prefs, Log, Scene, Events };

// One parsed line. Only the members its `op` names are meaningful.
struct Command {
    Op op = Op::Frames;
    int line = 0;         // 1-based line number in the script
    std::string source;   // the line as written, comment and outer blanks removed

    long long count = 0;         // frames: N; device memory: MB; ping: MS (-1 for none)
    double seconds = 0;          // seconds: S; frame-time: S; clock advance: MINUTES; clock: the time
    std::string path;            // press, call, expect active/inactive/text/fill
    std::string typeName;        // call: TYPE
    std::string operation;       // call: OP
    Arg arg;                     // call: ARG (monostate when absent; an empty object for @PATH)
    std::string argPath;         // call: the PATH of an @PATH argument, found when the line runs
    std::string text;            // expect text/log/event/sound: the quoted text; pref: KEY; scene: NAME
    int sceneIndex = -1;         // scene: INDEX, or -1 when given by name
    PrefValue value;             // pref set/expect
    double numbers[4] = {0, 0, 0, 0};  // screen: W H; safe-area: X Y W H; expect fill: VALUE
    NetworkKind network = NetworkKind::None;
    PrintWhat print = PrintWhat::Prefs;
    std::vector<std::string> values;  // expect field: VALUE words; expect setting: NAME, VALUE; log before: B
    bool quotedValue = false;          // expect field: the VALUE was one quoted word
    // ad fail-show: on; expect ad showing: interstitial|rewarded|none; expect banner: SIZE ("320x50",
    // empty for none) and top|bottom|hidden|none.
    bool adOn = false;
    std::string adWhat;
    std::string adSize;
    PlatformKind platform = PlatformKind::Headless;  // platform
    // expect material: the SLOT (in `count`), "texture" with NAME in `text` ("none": no texture) or
    // "colour" with R G B A in `numbers`, in adWhat. time-scale: S in `seconds`. print file: NAME
    // in `text`. disable/enable: PATH and TYPE.
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<Command> commands;
    std::vector<ScriptError> errors;  // in line order
    bool ok() const { return errors.empty(); }
};

// The longest single `frames` or `seconds` wait a script may ask for; a typo such as
// `frames 6000000000` is reported instead of running for hours.
inline constexpr long long kMaxFramesPerCommand = 10'000'000;
inline constexpr double kMaxSecondsPerCommand = 100'000;

ParsedScript parseScript(std::string_view text);

// "file:line: message", the form every report about a script line takes.
std::string where(std::string_view file, int line);

// How a value prints in the transcript: ints plainly, floats shortest round-trip, strings quoted.
std::string formatValue(const PrefValue& value);
std::string formatArg(const Arg& arg);
std::string quote(std::string_view text);

}  // namespace bg::script
