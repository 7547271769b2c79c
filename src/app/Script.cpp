#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/base/DateTime.h"
#include "core/base/Numbers.h"

namespace bg::script {
namespace {

struct Word {
    std::string text;
    bool quoted = false;
};

struct Tokens {
    std::vector<Word> words;
    std::string source;  // the line without its comment, trimmed
    std::string error;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

Tokens tokenize(std::string_view line) {
    Tokens out;
    std::size_t i = 0;
    std::size_t end = 0;  // end of the last word, for `source`
    std::size_t begin = std::string_view::npos;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (begin == std::string_view::npos) begin = i;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    switch (e) {
                        case 'n': word.text += '\n'; break;
                        case 't': word.text += '\t'; break;
                        case '"':
                        case '\\': word.text += e; break;
                        default:
                            out.error = std::string("unknown escape \\") + e + " in a quoted word";
                            return out;
                    }
                    continue;
                }
                word.text += c;
            }
            if (!closed) {
                out.error = "a quoted word has no closing \"";
                return out;
            }
            if (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
                out.error = "a quoted word must be followed by a space";
                return out;
            }
        } else {
            while (i < line.size() && !isBlank(line[i])) {
                if (line[i] == '"') {
                    out.error = "a quote inside a word (quote the whole word instead)";
                    return out;
                }
                word.text += line[i++];
            }
        }
        end = i;
        out.words.push_back(std::move(word));
    }
    if (begin != std::string_view::npos) out.source = std::string(line.substr(begin, end - begin));
    return out;
}

std::optional<long long> toInteger(const Word& w) {
    if (w.quoted || w.text.empty()) return std::nullopt;
    long long v = 0;
    const char* first = w.text.data();
    const char* last = first + w.text.size();
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return v;
}

std::optional<double> toNumber(const Word& w) {
    if (w.quoted || w.text.empty()) return std::nullopt;
    double v = 0;
    const char* first = w.text.data();
    const char* last = first + w.text.size();
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A clock move of more than a century is a typo, not a test.
constexpr double kMaxClockMinutes = 100.0 * 366 * 24 * 60;

bool looksLikeFloat(const std::string& s) { return s.find_first_of(".eE") != std::string::npos; }

// Parses one line's words into `cmd`; returns an error message, empty when the line is good.
class LineParser {
public:
    LineParser(const std::vector<Word>& words, Command& cmd) : w_(words), cmd_(cmd) {}

    std::string parse() {
        const std::string& verb = w_[0].text;
        if (w_[0].quoted) return "a command starts with a bare word, not a quoted one";
        if (verb == "frames") return frames();
        if (verb == "seconds") return seconds();
        if (verb == "press") return pathOnly(Op::Press, "press PATH");
        if (verb == "call") return call();
        if (verb == "key") return key();
        if (verb == "scene") return scene();
        if (verb == "pref") return pref();
        if (verb == "device") return device();
        if (verb == "screen") return screen();
        if (verb == "safe-area") return safeArea();
        if (verb == "network") return network();
        if (verb == "ping") return ping();
        if (verb == "expect") return expect();
        if (verb == "print") return print();
        if (verb == "move") return move();
        if (verb == "ad") return ad();
        if (verb == "clock") return clock();
        if (verb == "platform") return platform();
        if (verb == "frame-time") return frameTime();
        if (verb == "time-scale") return timeScale();
        if (verb == "disable" || verb == "enable") return enableFlag(verb);
        return "unknown command \"" + verb +
               "\" (commands: frames, seconds, press, call, key, scene, pref, device, screen, safe-area, "
               "network, ping, expect, print, move, ad, clock, platform, frame-time, time-scale, disable, enable)";
    }

private:
    std::string usage(std::string_view form) { return "expected: " + std::string(form); }

    bool count(std::size_t n) const { return w_.size() == n; }

    std::string frames() {
        if (!count(2)) return usage("frames N");
        auto n = toInteger(w_[1]);
        if (!n || *n < 0) return "frames: N must be a whole number of frames, 0 or more (got " + quote(w_[1].text) + ")";
        if (*n > kMaxFramesPerCommand)
            return "frames: " + w_[1].text + " is more than " + std::to_string(kMaxFramesPerCommand) + " frames";
        cmd_.op = Op::Frames;
        cmd_.count = *n;
        return {};
    }

    std::string seconds() {
        if (!count(2)) return usage("seconds S");
        auto s = toNumber(w_[1]);
        if (!s || *s < 0) return "seconds: S must be a number of seconds, 0 or more (got " + quote(w_[1].text) + ")";
        if (*s > kMaxSecondsPerCommand) return "seconds: " + w_[1].text + " is more than 100000 seconds";
        cmd_.op = Op::Seconds;
        cmd_.seconds = *s;
        return {};
    }

    std::string pathOnly(Op op, std::string_view form) {
        if (!count(2)) return usage(form);
        if (w_[1].text.empty()) return "the path is empty";
        cmd_.op = op;
        cmd_.path = w_[1].text;
        return {};
    }

    std::string call() {
        if (w_.size() < 3 || w_.size() > 4) return usage("call PATH TYPE.OP [ARG]");
        cmd_.op = Op::Call;
        cmd_.path = w_[1].text;
        if (cmd_.path.empty()) return "the path is empty";
        const std::string& target = w_[2].text;
        std::size_t dot = target.find('.');
        if (w_[2].quoted || dot == std::string::npos || dot == 0 || dot + 1 == target.size() ||
            target.find('.', dot + 1) != std::string::npos)
            return "call: the operation is written TYPE.OP, e.g. Wallet.addCoins (got " + quote(target) + ")";
        cmd_.typeName = target.substr(0, dot);
        cmd_.operation = target.substr(dot + 1);
        if (w_.size() == 4) {
            const Word& a = w_[3];
            if (a.quoted) {
                cmd_.arg = a.text;
            } else if (a.text.starts_with('@')) {
                if (a.text.size() == 1) return "call: @ must be followed by an object path, e.g. @Canvas/Panel";
                cmd_.arg = Weak<SceneObject>();
                cmd_.argPath = a.text.substr(1);
            } else if (a.text == "true" || a.text == "false") {
                cmd_.arg = a.text == "true";
            } else if (auto i = toInteger(a); i && !looksLikeFloat(a.text)) {
                if (*i < INT32_MIN || *i > INT32_MAX) return "call: " + a.text + " does not fit an int";
                cmd_.arg = static_cast<int>(*i);
            } else if (auto f = toNumber(a)) {
                if (!fitsFloat(*f)) return "call: " + a.text + " does not fit a float";
                cmd_.arg = toFloat(*f);
            } else {
                return "call: ARG is an int, a float, true, false, a \"quoted string\" or @PATH (got " + quote(a.text) + ")";
            }
        }
        return {};
    }

    std::string key() {
        if (!count(2) || w_[1].quoted || w_[1].text != "back") return usage("key back");
        cmd_.op = Op::KeyBack;
        return {};
    }

    std::string scene() {
        if (!count(2)) return usage("scene INDEX|NAME");
        cmd_.op = Op::Scene;
        if (auto i = toInteger(w_[1])) {
            if (*i < 0 || *i > INT32_MAX) return "scene: the index must be 0 or more";
            cmd_.sceneIndex = static_cast<int>(*i);
        } else {
            if (w_[1].text.empty()) return "scene: the name is empty";
            cmd_.text = w_[1].text;
        }
        return {};
    }

    std::string pref() {
        if (w_.size() < 2) return usage("pref set|expect int|float|string KEY VALUE, or pref delete KEY");
        const std::string& sub = w_[1].text;
        if (sub == "delete") {
            if (!count(3)) return usage("pref delete KEY");
            cmd_.op = Op::PrefDelete;
            cmd_.text = w_[2].text;
            return {};
        }
        if (sub != "set" && sub != "expect")
            return usage("pref set|expect int|float|string KEY VALUE, or pref delete KEY");
        std::string form = "pref " + sub + " int|float|string KEY VALUE";
        if (!count(5)) return usage(form);
        cmd_.op = sub == "set" ? Op::PrefSet : Op::PrefExpect;
        cmd_.text = w_[3].text;
        const std::string& type = w_[2].text;
        const Word& v = w_[4];
        if (type == "int") {
            auto i = toInteger(v);
            if (!i || *i < INT32_MIN || *i > INT32_MAX) return "pref: " + quote(v.text) + " is not an int";
            cmd_.value = static_cast<int>(*i);
        } else if (type == "float") {
            auto f = toNumber(v);
            if (!f) return "pref: " + quote(v.text) + " is not a float";
            if (!fitsFloat(*f)) return "pref: " + v.text + " does not fit a float";
            cmd_.value = toFloat(*f);
        } else if (type == "string") {
            cmd_.value = v.text;
        } else {
            return "pref: the type is int, float or string (got " + quote(type) + ")";
        }
        return {};
    }

    std::string device() {
        if (!count(3) || w_[1].text != "memory") return usage("device memory MB");
        auto mb = toInteger(w_[2]);
        if (!mb || *mb < 0 || *mb > INT32_MAX) return "device memory: MB must be a whole number, 0 or more";
        cmd_.op = Op::DeviceMemory;
        cmd_.count = *mb;
        return {};
    }

    std::string screen() {
        if (!count(3)) return usage("screen W H");
        for (int i = 0; i < 2; ++i) {
            auto v = toInteger(w_[1 + i]);
            if (!v || *v <= 0 || *v > 100000) return "screen: W and H are whole numbers of pixels, 1 or more";
            cmd_.numbers[i] = static_cast<double>(*v);
        }
        cmd_.op = Op::Screen;
        return {};
    }

    std::string safeArea() {
        if (!count(5)) return usage("safe-area X Y W H");
        for (int i = 0; i < 4; ++i) {
            auto v = toNumber(w_[1 + i]);
            if (!v) return "safe-area: " + quote(w_[1 + i].text) + " is not a number";
            if (*v < 0) return "safe-area: X, Y, W and H are 0 or more";
            cmd_.numbers[i] = *v;
        }
        cmd_.op = Op::SafeArea;
        return {};
    }

    std::string network() {
        if (!count(2)) return usage("network none|carrier|local");
        const std::string& k = w_[1].text;
        if (k == "none") cmd_.network = NetworkKind::None;
        else if (k == "carrier") cmd_.network = NetworkKind::Carrier;
        else if (k == "local") cmd_.network = NetworkKind::Local;
        else return usage("network none|carrier|local");
        cmd_.op = Op::Network;
        return {};
    }

    std::string ping() {
        if (!count(2)) return usage("ping MS|none");
        cmd_.op = Op::Ping;
        if (w_[1].text == "none" && !w_[1].quoted) {
            cmd_.count = -1;
            return {};
        }
        auto ms = toInteger(w_[1]);
        if (!ms || *ms < 0 || *ms > INT32_MAX) return "ping: MS is a whole number of milliseconds, or none";
        cmd_.count = *ms;
        return {};
    }

    std::string expect() {
        if (w_.size() < 2) return usage("expect active|inactive|text|fill|log|event|sound|field|enabled|disabled|setting|material|no|ad|banner|opened|quit ...");
        const std::string& what = w_[1].text;
        if (what == "field" || what == "enabled" || what == "disabled" || what == "setting") return expectInspect(what);
        if (what == "material") return expectMaterial();
        if (what == "no") return expectNo();
        if (what == "log" && w_.size() == 5) return expectLogBefore();
        if (what == "ad" || what == "banner") return expectAds();
        if (what == "active" || what == "inactive") {
            if (!count(3)) return usage("expect " + what + " PATH");
            cmd_.op = what == "active" ? Op::ExpectActive : Op::ExpectInactive;
            cmd_.path = w_[2].text;
            return cmd_.path.empty() ? "the path is empty" : std::string();
        }
        if (what == "text") {
            if (!count(4) || !w_[3].quoted) return usage("expect text PATH \"TEXT\"");
            cmd_.op = Op::ExpectText;
            cmd_.path = w_[2].text;
            cmd_.text = w_[3].text;
            return cmd_.path.empty() ? "the path is empty" : std::string();
        }
        if (what == "fill") {
            if (!count(4)) return usage("expect fill PATH VALUE");
            auto v = toNumber(w_[3]);
            if (!v) return "expect fill: " + quote(w_[3].text) + " is not a number";
            cmd_.op = Op::ExpectFill;
            cmd_.path = w_[2].text;
            cmd_.numbers[0] = *v;
            return cmd_.path.empty() ? "the path is empty" : std::string();
        }
        if (what == "log" || what == "event" || what == "sound") {
            if (!count(3) || !w_[2].quoted) return usage("expect " + what + " \"TEXT\"");
            cmd_.op = what == "log" ? Op::ExpectLog : what == "event" ? Op::ExpectEvent : Op::ExpectSound;
            cmd_.text = w_[2].text;
            return {};
        }
        if (what == "opened") {
            if (!count(3) || !w_[2].quoted) return usage("expect opened \"URL\"");
            cmd_.op = Op::ExpectOpened;
            cmd_.text = w_[2].text;
            return {};
        }
        if (what == "quit") {
            if (!count(2)) return usage("expect quit");
            cmd_.op = Op::ExpectQuit;
            return {};
        }
        return usage("expect active|inactive|text|fill|log|event|sound|field|enabled|disabled|setting|material|no|ad|banner|opened|quit ...");
    }

    std::string print() {
        if (w_.size() >= 2 && (w_[1].text == "field" || w_[1].text == "settings")) return printInspect();
        if (w_.size() >= 2 && w_[1].text == "file") return printFile();
        if (w_.size() >= 2 && w_[1].text == "ad") {
            if (!count(3) || w_[2].text != "calls") return usage("print ad calls");
            cmd_.op = Op::PrintAdCalls;
            return {};
        }
        if (!count(2)) return usage("print prefs|log|scene|events|settings|ads, or print field PATH TYPE.FIELD");
        const std::string& what = w_[1].text;
        if (what == "ads") {
            cmd_.op = Op::PrintAds;
            return {};
        }
        if (what == "prefs") cmd_.print = PrintWhat::Prefs;
        else if (what == "log") cmd_.print = PrintWhat::Log;
        else if (what == "scene") cmd_.print = PrintWhat::Scene;
        else if (what == "events") cmd_.print = PrintWhat::Events;
        else return usage("print prefs|log|scene|events|settings|ads, or print field PATH TYPE.FIELD");
        cmd_.op = Op::Print;
        return {};
    }

    // ---- reading components and engine settings, moving bodies

    // TYPE.FIELD into typeName and operation (the field's name).
    std::string typeDotField(const Word& w, std::string_view form) {
        const std::string& t = w.text;
        std::size_t dot = t.find('.');
        if (w.quoted || dot == std::string::npos || dot == 0 || dot + 1 == t.size() ||
            t.find('.', dot + 1) != std::string::npos)
            return std::string(form) + ": the field is written TYPE.FIELD, e.g. TextLabel.color (got " + quote(t) + ")";
        cmd_.typeName = t.substr(0, dot);
        cmd_.operation = t.substr(dot + 1);
        return {};
    }

    std::string expectInspect(const std::string& what) {
        if (what == "field") {
            if (w_.size() < 5) return usage("expect field PATH TYPE.FIELD VALUE...");
            cmd_.op = Op::ExpectField;
            cmd_.path = w_[2].text;
            if (cmd_.path.empty()) return "the path is empty";
            if (std::string e = typeDotField(w_[3], "expect field"); !e.empty()) return e;
            for (std::size_t i = 4; i < w_.size(); ++i) cmd_.values.push_back(w_[i].text);
            cmd_.quotedValue = w_.size() == 5 && w_[4].quoted;
            return {};
        }
        if (what == "enabled" || what == "disabled") {
            if (!count(4)) return usage("expect " + what + " PATH TYPE");
            cmd_.op = what == "enabled" ? Op::ExpectEnabled : Op::ExpectDisabled;
            cmd_.path = w_[2].text;
            cmd_.typeName = w_[3].text;
            return cmd_.path.empty() ? "the path is empty" : std::string();
        }
        if (!count(4)) return usage("expect setting NAME VALUE");
        cmd_.op = Op::ExpectSetting;
        cmd_.values = {w_[2].text, w_[3].text};
        return {};
    }

    std::string printInspect() {
        if (w_[1].text == "settings") {
            if (!count(2)) return usage("print settings");
            cmd_.op = Op::PrintSettings;
            return {};
        }
        if (!count(4)) return usage("print field PATH TYPE.FIELD");
        cmd_.op = Op::PrintField;
        cmd_.path = w_[2].text;
        if (cmd_.path.empty()) return "the path is empty";
        return typeDotField(w_[3], "print field");
    }

    std::string move() {
        if (!count(5)) return usage("move PATH X Y Z");
        cmd_.op = Op::Move;
        cmd_.path = w_[1].text;
        if (cmd_.path.empty()) return "the path is empty";
        for (int i = 0; i < 3; ++i) {
            auto v = toNumber(w_[2 + static_cast<std::size_t>(i)]);
            if (!v || !fitsFloat(*v)) return "move: " + quote(w_[2 + static_cast<std::size_t>(i)].text) + " is not a number";
            cmd_.numbers[i] = *v;
        }
        return {};
    }

    // ---- what a player sees, what the game did, the game's own switches

    std::string expectMaterial() {
        static constexpr const char* kForm =
            "expect material PATH SLOT texture NAME, or expect material PATH SLOT colour R G B A";
        if (w_.size() < 6) return usage(kForm);
        cmd_.op = Op::ExpectMaterial;
        cmd_.path = w_[2].text;
        if (cmd_.path.empty()) return "the path is empty";
        auto slot = toInteger(w_[3]);
        if (!slot || *slot < 0 || *slot > INT32_MAX)
            return "expect material: SLOT is the material's index on the Renderer, 0 or more (got " + quote(w_[3].text) + ")";
        cmd_.count = *slot;
        cmd_.adWhat = w_[4].text;
        if (cmd_.adWhat == "texture") {
            if (!count(6) || w_[5].text.empty()) return usage(kForm);
            cmd_.text = w_[5].text;
            return {};
        }
        if (cmd_.adWhat != "colour" || !count(9)) return usage(kForm);
        for (int i = 0; i < 4; ++i) {
            auto v = toNumber(w_[5 + static_cast<std::size_t>(i)]);
            if (!v) return "expect material: " + quote(w_[5 + static_cast<std::size_t>(i)].text) + " is not a number";
            cmd_.numbers[i] = *v;
        }
        return {};
    }

    std::string expectNo() {
        if (!count(4) || (w_[2].text != "event" && w_[2].text != "log") || !w_[3].quoted)
            return usage("expect no event \"NAME\", or expect no log \"TEXT\"");
        cmd_.op = w_[2].text == "event" ? Op::ExpectNoEvent : Op::ExpectNoLog;
        cmd_.text = w_[3].text;
        return {};
    }

    std::string expectLogBefore() {
        if (!w_[2].quoted || w_[3].quoted || w_[3].text != "before" || !w_[4].quoted)
            return usage("expect log \"A\" before \"B\"");
        cmd_.op = Op::ExpectLogBefore;
        cmd_.text = w_[2].text;
        cmd_.values = {w_[4].text};
        return {};
    }

    std::string printFile() {
        if (!count(3)) return usage("print file NAME");
        const std::string& name = w_[2].text;
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
            return "print file: NAME is a file of the data folder, such as SavedGame.json (got " + quote(name) + ")";
        cmd_.op = Op::PrintFile;
        cmd_.text = name;
        return {};
    }

    std::string timeScale() {
        if (!count(2)) return usage("time-scale S");
        auto s = toNumber(w_[1]);
        if (!s || *s < 0 || *s > 100) return "time-scale: S is a number from 0 to 100 (got " + quote(w_[1].text) + ")";
        cmd_.op = Op::TimeScale;
        cmd_.seconds = *s;
        return {};
    }

    std::string enableFlag(const std::string& verb) {
        if (!count(3)) return usage(verb + " PATH TYPE");
        cmd_.op = verb == "disable" ? Op::Disable : Op::Enable;
        cmd_.path = w_[1].text;
        cmd_.typeName = w_[2].text;
        return cmd_.path.empty() ? "the path is empty" : std::string();
    }

    // ---- the simulated ad network
    std::string ad() {
        const std::string forms = "ad finish|leave|fill P|latency S|fail-show on|off";
        if (w_.size() < 2) return usage(forms);
        const std::string& what = w_[1].text;
        if (what == "finish" || what == "leave") {
            if (!count(2)) return usage("ad " + what);
            cmd_.op = what == "finish" ? Op::AdFinish : Op::AdLeave;
            return {};
        }
        if (what == "fill") {
            if (!count(3)) return usage("ad fill P");
            auto p = toNumber(w_[2]);
            if (!p || *p < 0 || *p > 1) return "ad fill: P is a number from 0 to 1";
            cmd_.op = Op::AdFill;
            cmd_.numbers[0] = *p;
            return {};
        }
        if (what == "latency") {
            if (!count(3)) return usage("ad latency S");
            auto v = toNumber(w_[2]);
            if (!v || *v < 0 || *v > kMaxSecondsPerCommand) return "ad latency: S is a number of seconds, 0 or more";
            cmd_.op = Op::AdLatency;
            cmd_.numbers[0] = *v;
            return {};
        }
        if (what == "fail-show") {
            if (!count(3) || (w_[2].text != "on" && w_[2].text != "off")) return usage("ad fail-show on|off");
            cmd_.op = Op::AdFailShow;
            cmd_.adOn = w_[2].text == "on";
            return {};
        }
        return usage(forms);
    }

    std::string expectAds() {
        if (w_[1].text == "ad") {
            if (!count(4) || w_[2].text != "showing" ||
                (w_[3].text != "interstitial" && w_[3].text != "rewarded" && w_[3].text != "none"))
                return usage("expect ad showing interstitial|rewarded|none");
            cmd_.op = Op::ExpectAdShowing;
            cmd_.adWhat = w_[3].text;
            return {};
        }
        const std::string form = "expect banner WxH top|bottom|hidden, or expect banner none";
        cmd_.op = Op::ExpectBanner;
        if (count(3) && w_[2].text == "none") {
            cmd_.adWhat = "none";
            return {};
        }
        if (!count(4)) return usage(form);
        const std::string& size = w_[2].text;
        const std::size_t x = size.find('x');
        auto positive = [](std::string_view digits) {
            return !digits.empty() && digits.size() < 7 && digits.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (x == std::string::npos || !positive(std::string_view(size).substr(0, x)) ||
            !positive(std::string_view(size).substr(x + 1)))
            return "expect banner: " + quote(size) + " is not a size such as 320x50";
        const std::string& state = w_[3].text;
        if (state != "top" && state != "bottom" && state != "hidden") return usage(form);
        cmd_.adSize = size;
        cmd_.adWhat = state;
        return {};
    }

    // ---- device and platform settings

    std::string clock() {
        if (count(3) && !w_[1].quoted && w_[1].text == "advance") {
            auto minutes = toNumber(w_[2]);
            if (!minutes) return "clock advance: MINUTES must be a number (got " + quote(w_[2].text) + ")";
            if (std::fabs(*minutes) > kMaxClockMinutes)
                return "clock advance: " + w_[2].text + " is more than 100 years of minutes";
            cmd_.op = Op::ClockAdvance;
            cmd_.seconds = *minutes;
            return {};
        }
        if (!count(2) || !w_[1].quoted) return usage("clock \"YYYY-MM-DD HH:MM:SS\", or clock advance MINUTES");
        auto t = parseLocalTime(w_[1].text);
        if (!t) return "clock: " + quote(w_[1].text) + " is not a date and time written YYYY-MM-DD HH:MM:SS";
        cmd_.op = Op::ClockSet;
        cmd_.seconds = static_cast<double>(*t);
        return {};
    }

    std::string platform() {
        static constexpr const char* kForm = "platform android|ios|desktop|headless";
        if (!count(2) || w_[1].quoted) return usage(kForm);
        const std::string& k = w_[1].text;
        if (k == "android") cmd_.platform = PlatformKind::Android;
        else if (k == "ios") cmd_.platform = PlatformKind::Ios;
        else if (k == "desktop") cmd_.platform = PlatformKind::Desktop;
        else if (k == "headless") cmd_.platform = PlatformKind::Headless;
        else return usage(kForm);
        cmd_.op = Op::Platform;
        return {};
    }

    std::string frameTime() {
        if (!count(2)) return usage("frame-time S");
        auto s = toNumber(w_[1]);
        if (!s || !(*s > 0) || *s > 1) return "frame-time: S must be more than 0 and at most 1 second (got " + quote(w_[1].text) + ")";
        cmd_.op = Op::FrameTime;
        cmd_.seconds = *s;
        return {};
    }

    const std::vector<Word>& w_;
    Command& cmd_;
};

}  // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark some editors write
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        ++lineNo;
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;

        Tokens tokens = tokenize(line);
        if (!tokens.error.empty()) {
            out.errors.push_back({lineNo, tokens.error});
            continue;
        }
        if (tokens.words.empty()) continue;
        Command cmd;
        cmd.line = lineNo;
        cmd.source = std::move(tokens.source);
        std::string error = LineParser(tokens.words, cmd).parse();
        if (!error.empty()) {
            out.errors.push_back({lineNo, std::move(error)});
            continue;
        }
        out.commands.push_back(std::move(cmd));
    }
    return out;
}

std::string where(std::string_view file, int line) { return std::string(file) + ":" + std::to_string(line); }

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    out += '"';
    return out;
}

namespace {
std::string formatFloat(float f) {
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}
}  // namespace

std::string formatValue(const PrefValue& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return formatFloat(*f);
    return quote(std::get<std::string>(value));
}

std::string formatArg(const Arg& arg) {
    if (auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&arg)) return formatFloat(*f);
    if (auto* s = std::get_if<std::string>(&arg)) return quote(*s);
    if (std::holds_alternative<std::monostate>(arg)) return "(none)";
    return "(object)";
}

}  // namespace bg::script
