#include "app/RunnerAds.h"

#include "ads/SimulatedAdNetwork.h"

namespace bg::runner_ads {
namespace {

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

std::optional<std::string> expectBanner(const script::Command& c, const SimulatedAdNetwork& network) {
    using State = SimulatedAdNetwork::BannerState;
    bool holds = false;
    if (c.adWhat == "none") {
        holds = network.banner() == State::None || network.banner() == State::Loading;
    } else if (network.bannerPixels() == c.adSize) {
        if (c.adWhat == "hidden") holds = network.banner() == State::Hidden;
        else
            holds = network.banner() == State::Showing &&
                    network.bannerPosition() == (c.adWhat == "top" ? kAdPositionTop : kAdPositionBottom);
    }
    if (holds) return std::nullopt;
    return "the banner is " + bannerNow(network);
}

}  // namespace

std::optional<std::string> run(const script::Command& c, SimulatedAdNetwork& network,
                               const std::function<void(const std::string&)>& detail) {
    using script::Op;
    switch (c.op) {
        case Op::AdFinish:
            if (!network.finish()) return std::string("no ad is showing");
            return std::nullopt;
        case Op::AdLeave:
            if (!network.leave()) return std::string("no ad is showing");
            return std::nullopt;
        case Op::AdFill: network.setFillRate(c.numbers[0]); return std::nullopt;
        case Op::AdLatency: network.setLoadLatency(c.numbers[0]); return std::nullopt;
        case Op::AdFailShow: network.setFailShow(c.adOn); return std::nullopt;
        case Op::ExpectAdShowing: {
            const std::string showing(toString(network.showing()));
            if (showing == c.adWhat) return std::nullopt;
            return "showing: " + showing;
        }
        case Op::ExpectBanner: return expectBanner(c, network);
        case Op::PrintAds:
            for (const std::string& line : network.describe()) detail(line);
            return std::nullopt;
        default: return "not an ad command";
    }
}

}  // namespace bg::runner_ads
