#include "app/RunnerDevice.h"

#include <algorithm>
#include <cmath>

#include "core/Services.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/HeadlessPlatform.h"

namespace bg::runner {

using script::Op;

std::optional<std::string> runDeviceCommand(const script::Command& c, HeadlessPlatform& platform,
                                            HeadlessDriver& driver) {
    switch (c.op) {
        case Op::ClockSet: platform.clock().set(static_cast<LocalSeconds>(c.seconds)); return std::nullopt;
        case Op::ClockAdvance: platform.clock().advance(c.seconds * 60.0); return std::nullopt;
        case Op::Platform: platform.setPlatform(c.platform); return std::nullopt;
        case Op::FrameTime: driver.setFrameTime(c.seconds); return std::nullopt;
        case Op::ExpectOpened: {
            const auto& opened = platform.openedUrls();
            if (std::find(opened.begin(), opened.end(), c.text) != opened.end()) return std::nullopt;
            std::string seen;
            for (const auto& url : opened) seen += (seen.empty() ? "" : ", ") + script::quote(url);
            return "addresses opened so far: " + (seen.empty() ? std::string("none") : seen);
        }
        case Op::ExpectQuit:
            if (Services::application().quitRequested()) return std::nullopt;
            return std::string("the game has not asked to quit");
        default: return "not a device command: " + c.source;
    }
}

bool runsAfterQuit(Op op) { return op == Op::ExpectQuit || op == Op::ExpectOpened; }

}  // namespace bg::runner
