#include "app/RunnerAds.h"

#include "ads/SimulatedAdNetwork.h"
#include "app/Script.h"

namespace bg::runner_ads {
namespace {

using script::Line;
using script::Outcome;
using script::RunContext;
using script::usage;

struct NoArgs {};
struct Number {  // ad fill P, ad latency S
    double value = 0;
};
struct FailShow {
    bool on = false;
};
struct ExpectShowing {
    std::string what;  // interstitial, rewarded or none
};
struct ExpectBanner {
    std::string size;   // "320x50"; empty for none
    std::string state;  // top, bottom, hidden or none
};

std::string bannerNow(const SimulatedAdNetwork& network) {
    using State = SimulatedAdNetwork::BannerState;
    switch (network.banner()) {
        case State::None: return "none";
        case State::Loading: return "none (one is loading)";
        case State::Hidden: return network.bannerPixels() + " hidden";
        case State::Showing:
            return network.bannerPixels() + (network.bannerPosition() == kAdPositionTop ? " top" : " bottom");
    }
    return "?";
}

// `ad finish`, `ad leave`: the two words alone.
std::string parseAlone(const Line& w, NoArgs&) { return w.count(2) ? std::string() : usage("ad " + w[1].text); }

std::string parseFill(const Line& w, Number& a) {
    if (!w.count(3)) return usage("ad fill P");
    auto p = script::toNumber(w[2]);
    if (!p || *p < 0 || *p > 1) return "ad fill: P is a number from 0 to 1";
    a.value = *p;
    return {};
}

std::string parseLatency(const Line& w, Number& a) {
    if (!w.count(3)) return usage("ad latency S");
    auto v = script::toNumber(w[2]);
    if (!v || *v < 0 || *v > script::kMaxSecondsPerCommand) return "ad latency: S is a number of seconds, 0 or more";
    a.value = *v;
    return {};
}

std::string parseFailShow(const Line& w, FailShow& a) {
    if (!w.count(3) || (w[2].text != "on" && w[2].text != "off")) return usage("ad fail-show on|off");
    a.on = w[2].text == "on";
    return {};
}

std::string parseShowing(const Line& w, ExpectShowing& a) {
    if (!w.count(4) || (w[3].text != "interstitial" && w[3].text != "rewarded" && w[3].text != "none"))
        return usage("expect ad showing interstitial|rewarded|none");
    a.what = w[3].text;
    return {};
}

Outcome runShowing(const ExpectShowing& a, RunContext& run) {
    const std::string showing(toString(run.ads().showing()));
    if (showing == a.what) return std::nullopt;
    return "showing: " + showing;
}

std::string parseBanner(const Line& w, ExpectBanner& a) {
    const std::string form = "expect banner WxH top|bottom|hidden, or expect banner none";
    if (w.count(3) && w[2].text == "none") {
        a.state = "none";
        return {};
    }
    if (!w.count(4)) return usage(form);
    const std::string& size = w[2].text;
    const std::size_t x = size.find('x');
    auto positive = [](std::string_view digits) {
        return !digits.empty() && digits.size() < 7 && digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (x == std::string::npos || !positive(std::string_view(size).substr(0, x)) ||
        !positive(std::string_view(size).substr(x + 1)))
        return "expect banner: " + script::quote(size) + " is not a size such as 320x50";
    const std::string& state = w[3].text;
    if (state != "top" && state != "bottom" && state != "hidden") return usage(form);
    a.size = size;
    a.state = state;
    return {};
}

Outcome runBanner(const ExpectBanner& a, RunContext& run) {
    using State = SimulatedAdNetwork::BannerState;
    const SimulatedAdNetwork& network = run.ads();
    bool holds = false;
    if (a.state == "none") {
        holds = network.banner() == State::None || network.banner() == State::Loading;
    } else if (network.bannerPixels() == a.size) {
        if (a.state == "hidden") holds = network.banner() == State::Hidden;
        else
            holds = network.banner() == State::Showing &&
                    network.bannerPosition() == (a.state == "top" ? kAdPositionTop : kAdPositionBottom);
    }
    if (holds) return std::nullopt;
    return "the banner is " + bannerNow(network);
}

}  // namespace

const script::CommandTable& adCommands() {
    using script::command;
    static const script::CommandTable table{"ads", {
        command<NoArgs>({"ad finish",
            {{"ad finish", "the viewer watches the ad on screen to its end: an interstitial closes; a rewarded video "
                           "pays its reward, ends and closes. Fails if no ad is showing"}},
            parseAlone,
            [](const NoArgs&, RunContext& run) -> Outcome {
                if (!run.ads().finish()) return std::string("no ad is showing");
                return std::nullopt;
            }}),
        command<NoArgs>({"ad leave",
            {{"ad leave", "the viewer closes the ad on screen early: a rewarded video closes without its reward. "
                          "Fails if no ad is showing"}},
            parseAlone,
            [](const NoArgs&, RunContext& run) -> Outcome {
                if (!run.ads().leave()) return std::string("no ad is showing");
                return std::nullopt;
            }}),
        command<Number>({"ad fill",
            {{"ad fill P", "loads from now on fill with probability P (0 to 1); the others fail with \"No fill\""}},
            parseFill,
            [](const Number& a, RunContext& run) -> Outcome {
                run.ads().setFillRate(a.value);
                return std::nullopt;
            }}),
        command<Number>({"ad latency", {{"ad latency S", "loads started from now take S seconds of real time (0 or more)"}},
            parseLatency,
            [](const Number& a, RunContext& run) -> Outcome {
                run.ads().setLoadLatency(a.value);
                return std::nullopt;
            }}),
        command<FailShow>({"ad fail-show", {{"ad fail-show on|off", "while on, every show fails (the ad is used up)"}},
            parseFailShow,
            [](const FailShow& a, RunContext& run) -> Outcome {
                run.ads().setFailShow(a.on);
                return std::nullopt;
            }}),
        command<ExpectShowing>({"expect ad showing",
            {{"expect ad showing interstitial|rewarded|none", "what is on screen"}}, parseShowing, runShowing}),
        command<ExpectBanner>({"expect banner",
            {{"expect banner WxH top|bottom|hidden", "a banner of that size in pixels is loaded and shown at that edge, "
                                                     "or loaded and hidden; the adaptive size is the screen's width by 50"},
             {"expect banner none", "no banner is loaded (one may be loading)"}},
            parseBanner, runBanner}),
        command<NoArgs>({"print ads",
            {{"print ads", "the network's state: initialised, what is showing, the interstitial, the rewarded video, "
                           "the banner, the settings"}},
            [](const Line& w, NoArgs&) { return w.count(2) ? std::string() : usage(w.hint()); },
            [](const NoArgs&, RunContext& run) -> Outcome {
                for (const std::string& line : run.ads().describe()) run.print(line);
                return std::nullopt;
            }}),
    }};
    return table;
}

}  // namespace bg::runner_ads
