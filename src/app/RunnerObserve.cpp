#include "app/RunnerObserve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "ads/SimulatedAdNetwork.h"
#include "app/Script.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "core/base/Files.h"
#include "core/content/Reflect.h"
#include "core/models/Render.h"

namespace bg::observe {
namespace {

using script::CheckContext;
using script::Line;
using script::Outcome;
using script::RunContext;
using script::quote;
using script::usage;

struct ExpectMaterial {
    std::string path;
    std::size_t slot = 0;
    bool texture = true;  // texture NAME, else colour R G B A
    std::string textureName;  // "none": no texture
    double colour[4] = {0, 0, 0, 0};
};
struct DataFile {
    std::string name;
};
struct NoArgs {};
struct Quoted {  // expect no event "NAME", expect no log "TEXT"
    std::string text;
};
struct LogBefore {
    std::string first;
    std::string later;
};
struct TimeScale {
    double scale = 1;
};
struct EnabledFlag {  // disable, enable
    std::string path;
    std::string typeName;
    bool enable = false;
};

// A file larger than this is not printed: the data folder holds small records.
constexpr std::size_t kMaxPrintedFileBytes = std::size_t{1} << 20;

// Within the `pref expect` tolerance: 0.00001, relative.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// One line of a file as the transcript shows it: control characters other than a tab as \xNN, so
// a file can never break the transcript's one-line-per-entry form.
std::string printable(std::string_view line) {
    std::string out;
    for (unsigned char ch : line) {
        if (ch < 0x20 && ch != '\t') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
            out += escaped;
        } else if (ch == 0x7F) {
            out += "\\x7F";
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

std::string fileNames(const std::string& folder) {
    std::string names;
    std::error_code ec;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    for (const auto& n : found) names += (names.empty() ? "" : ", ") + n;
    return names.empty() ? "none" : names;
}

std::string parseExpectMaterial(const Line& w, ExpectMaterial& a) {
    static constexpr const char* kForm =
        "expect material PATH SLOT texture NAME, or expect material PATH SLOT colour R G B A";
    if (w.size() < 6) return usage(kForm);
    a.path = w[2].text;
    if (a.path.empty()) return "the path is empty";
    auto slot = script::toInteger(w[3]);
    if (!slot || *slot < 0 || *slot > INT32_MAX)
        return "expect material: SLOT is the material's index on the Renderer, 0 or more (got " + quote(w[3].text) + ")";
    a.slot = static_cast<std::size_t>(*slot);
    if (w[4].text == "texture") {
        if (!w.count(6) || w[5].text.empty()) return usage(kForm);
        a.textureName = w[5].text;
        return {};
    }
    if (w[4].text != "colour" || !w.count(9)) return usage(kForm);
    a.texture = false;
    for (std::size_t i = 0; i < 4; ++i) {
        auto v = script::toNumber(w[5 + i]);
        if (!v) return "expect material: " + quote(w[5 + i].text) + " is not a number";
        a.colour[i] = *v;
    }
    return {};
}

Outcome runExpectMaterial(const ExpectMaterial& a, RunContext& run) {
    SceneObject* o = run.find(a.path);
    if (!o) return "no object at " + a.path;
    const Renderer* renderer = o->getComponent<Renderer>();
    if (!renderer) return a.path + " has no Renderer";
    if (a.slot >= renderer->materials.size())
        return a.path + " Renderer has " + std::to_string(renderer->materials.size()) + " material slot" +
               (renderer->materials.size() == 1 ? "" : "s");
    const Material* material = renderer->materials[a.slot].get();
    if (!material) return a.path + " Renderer slot " + std::to_string(a.slot) + " is empty";
    if (a.texture) {
        const std::string have = material->mainTexture ? material->mainTexture->name() : "none";
        if (have != a.textureName) return "material " + quote(material->name()) + " has the texture " + quote(have);
        return std::nullopt;
    }
    const Color& have = material->color;
    const double seen[4] = {have.r, have.g, have.b, have.a};
    for (int i = 0; i < 4; ++i) {
        if (!near(seen[i], a.colour[i]))
            return "material " + quote(material->name()) + " has the colour " + number(seen[0]) + " " +
                   number(seen[1]) + " " + number(seen[2]) + " " + number(seen[3]);
    }
    return std::nullopt;
}

std::string parsePrintFile(const Line& w, DataFile& a) {
    if (!w.count(3)) return usage("print file NAME");
    const std::string& name = w[2].text;
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return "print file: NAME is a file of the data folder, such as SavedGame.json (got " + quote(name) + ")";
    a.name = name;
    return {};
}

Outcome runPrintFile(const DataFile& a, RunContext& run) {
    const std::string& folder = run.dataFolder();
    const std::string path = joinPath(folder, a.name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return "no file " + quote(a.name) + " in the data folder (files: " + fileNames(folder) + ")";
    bool tooLarge = false;
    std::optional<std::string> text = readFile(path, kMaxPrintedFileBytes, &tooLarge);
    if (tooLarge) return quote(a.name) + " is larger than 1 MiB";
    if (!text) return quote(a.name) + " cannot be read";
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        run.print(printable(line));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

Outcome runPrintAdCalls(const NoArgs&, RunContext& run) {
    const SimulatedAdNetwork& ads = run.ads();
    if (ads.calls().empty()) run.print("(no calls)");
    for (const std::string& call : ads.calls()) run.print(call);
    if (ads.callsNotRecorded() > 0) run.print("... and " + std::to_string(ads.callsNotRecorded()) + " more, not recorded");
    return std::nullopt;
}

std::string parseExpectNo(const Line& w, Quoted& a) {
    if (!w.count(4) || !w[3].quoted) return usage("expect no event \"NAME\", or expect no log \"TEXT\"");
    a.text = w[3].text;
    return {};
}

Outcome runExpectNoEvent(const Quoted& a, RunContext& run) {
    const auto events = run.events();
    const auto n = std::count(events.begin(), events.end(), a.text);
    if (n > 0) return quote(a.text) + " was sent " + std::to_string(n) + (n == 1 ? " time" : " times");
    return std::nullopt;
}

Outcome runExpectNoLog(const Quoted& a, RunContext& run) {
    const auto log = run.log();
    const auto it =
        std::find_if(log.begin(), log.end(), [&](const LogEntry& e) { return e.message.find(a.text) != std::string::npos; });
    if (it != log.end()) return "logged at frame " + std::to_string(it->frame) + ": " + quote(it->message);
    return std::nullopt;
}

std::string parseLogBefore(const Line& w, LogBefore& a) {
    if (!w[2].quoted || w[3].quoted || w[3].text != "before" || !w[4].quoted) return usage("expect log \"A\" before \"B\"");
    a.first = w[2].text;
    a.later = w[4].text;
    return {};
}

Outcome runLogBefore(const LogBefore& a, RunContext& run) {
    const std::vector<LogEntry> log = run.log();
    const auto has = [](const std::string& text) {
        return [&text](const LogEntry& e) { return e.message.find(text) != std::string::npos; };
    };
    const auto first = std::find_if(log.begin(), log.end(), has(a.first));
    if (first == log.end()) return "no log line so far contains " + quote(a.first);
    if (std::find_if(first + 1, log.end(), has(a.later)) != log.end()) return std::nullopt;
    const auto before = std::find_if(log.begin(), first, has(a.later));
    if (before != first)
        return quote(a.later) + " was logged at frame " + std::to_string(before->frame) + ", before " + quote(a.first) +
               " (frame " + std::to_string(first->frame) + "), and not after it";
    return "no log line so far contains " + quote(a.later);
}

std::string parseTimeScale(const Line& w, TimeScale& a) {
    if (!w.count(2)) return usage("time-scale S");
    auto s = script::toNumber(w[1]);
    if (!s || *s < 0 || *s > 100) return "time-scale: S is a number from 0 to 100 (got " + quote(w[1].text) + ")";
    a.scale = *s;
    return {};
}

std::string parseEnabledFlag(const Line& w, EnabledFlag& a) {
    if (!w.count(3)) return usage(w[0].text + " PATH TYPE");
    a.enable = w.variant() == 1;
    a.path = w[1].text;
    a.typeName = w[2].text;
    return a.path.empty() ? "the path is empty" : std::string();
}

std::string checkEnabledFlag(const EnabledFlag& a, CheckContext&) {
    const std::string verb = a.enable ? "enable" : "disable";
    if (a.typeName == "Transform") return verb + ": Transform is not a component and has no enabled flag";
    if (!TypeRegistry::global().find(a.typeName)) return verb + ": no component type is registered as \"" + a.typeName + "\"";
    return {};
}

Outcome runEnabledFlag(const EnabledFlag& a, RunContext& run) {
    SceneObject* o = run.find(a.path);
    if (!o) return "no object at " + a.path;
    Component* found = o->getComponent(*TypeRegistry::global().find(a.typeName));
    if (!found) return a.path + " has no " + a.typeName;
    found->setEnabled(a.enable);
    return std::nullopt;
}

}  // namespace

const script::CommandTable& observeCommands() {
    using script::command;
    static const script::CommandTable table{"observe", {
        command<ExpectMaterial>({"expect material",
            {{"expect material PATH SLOT texture NAME",
              "material slot SLOT (0 the first) of the Renderer on PATH has the main texture NAME (`none`: no "
              "texture), as the character's looks table and the customization screen set it. Fails naming the "
              "material and its texture"},
             {"expect material PATH SLOT colour R G B A",
              "that slot's material has that main colour (each within the `pref expect` tolerance)"}},
            parseExpectMaterial, runExpectMaterial}),
        command<DataFile>({"print file",
            {{"print file NAME", "prints a file of the data folder (such as `SavedGame.json`), line by line, control "
                                 "characters as `\\xNN`; fails listing the folder's files when there is no such file, "
                                 "or when it is larger than 1 MiB. NAME is a plain file name"}},
            parsePrintFile, runPrintFile}),
        command<NoArgs>({"print ad calls",
            {{"print ad calls", "every call the game has made to the ad SDK, oldest first, as `init(KEY)`, "
                                "`loadBanner(SIZE,POSITION)`, `isInterstitialReady`, `showRewardedVideo` and so on "
                                "(`(no calls)` when there were none)"}},
            [](const Line& w, NoArgs&) { return w.count(3) ? std::string() : usage("print ad calls"); },
            runPrintAdCalls}),
        command<Quoted>({"expect no event",
            {{"expect no event \"NAME\"", "no analytics event of exactly that name has been sent in this run; fails "
                                          "with how many were"}},
            parseExpectNo, runExpectNoEvent}),
        command<Quoted>({"expect no log",
            {{"expect no log \"TEXT\"", "no log line of the run so far contains TEXT; fails with the first that does"}},
            parseExpectNo, runExpectNoLog}),
        command<LogBefore>({.name = "expect log",
            .help = {{"expect log \"A\" before \"B\"", "a log line containing B comes after the first line containing A; fails "
                                               "saying which is missing, or that B came only before A"}},
            .parse = parseLogBefore, .run = runLogBefore, .arguments = 3}),
    }};
    return table;
}

const script::CommandTable& switchCommands() {
    using script::command;
    static const script::CommandTable table{"observe", {
        command<TimeScale>({"time-scale",
            {{"time-scale S", "sets the engine's time scale (0 to 100), as the pause panel does with 0.01"}},
            parseTimeScale,
            [](const TimeScale& a, RunContext& run) -> Outcome {
                run.world().setTimeScale(a.scale);
                return std::nullopt;
            }}),
        command<EnabledFlag>({"disable|enable",
            {{"disable PATH TYPE / enable PATH TYPE",
              "clears or sets the TYPE component's own enabled flag on PATH (see `expect enabled`)"}},
            parseEnabledFlag, runEnabledFlag, checkEnabledFlag}),
    }};
    return table;
}

}  // namespace bg::observe
