#include "app/RunnerObserve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "ads/SimulatedAdNetwork.h"
#include "app/PathLookup.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "core/base/Files.h"
#include "core/content/Reflect.h"
#include "core/models/Render.h"

namespace bg::observe {
namespace {

using script::Command;
using script::Op;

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

Component* component(const Command& c, Context& ctx, std::optional<std::string>& failure) {
    SceneObject* o = ctx.paths.find(ctx.world, c.path);
    if (!o) {
        failure = "no object at " + c.path;
        return nullptr;
    }
    Component* found = o->getComponent(*TypeRegistry::global().find(c.typeName));
    if (!found) failure = c.path + " has no " + c.typeName;
    return found;
}

std::optional<std::string> expectMaterial(const Command& c, Context& ctx) {
    SceneObject* o = ctx.paths.find(ctx.world, c.path);
    if (!o) return "no object at " + c.path;
    const Renderer* renderer = o->getComponent<Renderer>();
    if (!renderer) return c.path + " has no Renderer";
    const auto slot = static_cast<std::size_t>(c.count);
    if (slot >= renderer->materials.size())
        return c.path + " Renderer has " + std::to_string(renderer->materials.size()) + " material slot" +
               (renderer->materials.size() == 1 ? "" : "s");
    const Material* material = renderer->materials[slot].get();
    if (!material) return c.path + " Renderer slot " + std::to_string(slot) + " is empty";
    if (c.adWhat == "texture") {
        const std::string have = material->mainTexture ? material->mainTexture->name() : "none";
        if (have != c.text)
            return "material " + script::quote(material->name()) + " has the texture " + script::quote(have);
        return std::nullopt;
    }
    const Color& have = material->color;
    const double want[4] = {c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]};
    const double seen[4] = {have.r, have.g, have.b, have.a};
    for (int i = 0; i < 4; ++i) {
        if (!near(seen[i], want[i]))
            return "material " + script::quote(material->name()) + " has the colour " + number(seen[0]) + " " +
                   number(seen[1]) + " " + number(seen[2]) + " " + number(seen[3]);
    }
    return std::nullopt;
}

std::optional<std::string> printFile(const Command& c, Context& ctx) {
    const std::string path = joinPath(ctx.dataFolder, c.text);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return "no file " + script::quote(c.text) + " in the data folder (files: " + fileNames(ctx.dataFolder) + ")";
    bool tooLarge = false;
    std::optional<std::string> text = readFile(path, kMaxPrintedFileBytes, &tooLarge);
    if (tooLarge) return script::quote(c.text) + " is larger than 1 MiB";
    if (!text) return script::quote(c.text) + " cannot be read";
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ctx.print(printable(line));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::string> expectLogBefore(const Command& c, const std::vector<LogEntry>& log) {
    const auto has = [](const std::string& text) {
        return [&text](const LogEntry& e) { return e.message.find(text) != std::string::npos; };
    };
    const std::string& later = c.values[0];
    const auto first = std::find_if(log.begin(), log.end(), has(c.text));
    if (first == log.end()) return "no log line so far contains " + script::quote(c.text);
    if (std::find_if(first + 1, log.end(), has(later)) != log.end()) return std::nullopt;
    const auto before = std::find_if(log.begin(), first, has(later));
    if (before != first)
        return script::quote(later) + " was logged at frame " + std::to_string(before->frame) + ", before " +
               script::quote(c.text) + " (frame " + std::to_string(first->frame) + "), and not after it";
    return "no log line so far contains " + script::quote(later);
}

}  // namespace

bool isObserveCommand(Op op) {
    switch (op) {
        case Op::ExpectMaterial:
        case Op::ExpectNoEvent:
        case Op::ExpectNoLog:
        case Op::ExpectLogBefore:
        case Op::PrintFile:
        case Op::PrintAdCalls:
        case Op::TimeScale:
        case Op::Disable:
        case Op::Enable: return true;
        default: return false;
    }
}

std::string check(const Command& c) {
    if (c.op != Op::Disable && c.op != Op::Enable) return {};
    const std::string verb = c.op == Op::Disable ? "disable" : "enable";
    if (c.typeName == "Transform") return verb + ": Transform is not a component and has no enabled flag";
    if (!TypeRegistry::global().find(c.typeName))
        return verb + ": no component type is registered as \"" + c.typeName + "\"";
    return {};
}

std::optional<std::string> run(const Command& c, Context& ctx) {
    std::optional<std::string> failure;
    switch (c.op) {
        case Op::ExpectMaterial: failure = expectMaterial(c, ctx); break;
        case Op::ExpectNoEvent: {
            const auto events = ctx.events();
            const auto n = std::count(events.begin(), events.end(), c.text);
            if (n > 0) failure = script::quote(c.text) + " was sent " + std::to_string(n) + (n == 1 ? " time" : " times");
            break;
        }
        case Op::ExpectNoLog: {
            const auto log = ctx.log();
            const auto it = std::find_if(log.begin(), log.end(),
                                         [&](const LogEntry& e) { return e.message.find(c.text) != std::string::npos; });
            if (it != log.end()) failure = "logged at frame " + std::to_string(it->frame) + ": " + script::quote(it->message);
            break;
        }
        case Op::ExpectLogBefore: failure = expectLogBefore(c, ctx.log()); break;
        case Op::PrintFile: failure = printFile(c, ctx); break;
        case Op::PrintAdCalls: {
            const auto& calls = ctx.ads.calls();
            if (calls.empty()) ctx.print("(no calls)");
            for (const std::string& call : calls) ctx.print(call);
            if (ctx.ads.callsNotRecorded() > 0)
                ctx.print("... and " + std::to_string(ctx.ads.callsNotRecorded()) + " more, not recorded");
            break;
        }
        case Op::TimeScale: ctx.world.setTimeScale(c.seconds); break;
        case Op::Disable:
        case Op::Enable:
            if (Component* target = component(c, ctx, failure)) target->setEnabled(c.op == Op::Enable);
            break;
        default: break;
    }
    return failure;
}

}  // namespace bg::observe
