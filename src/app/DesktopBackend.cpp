#include "app/DesktopBackend.h"

#include "ads/AdSdk.h"
#include "ads/SimulatedAdNetwork.h"
#include "app/Play.h"
#include "core/content/SceneFile.h"

namespace bg {

bool DesktopBackend::install(Run& run, Content* content, std::string& error, int& code) {
    MainThreadAnalytics& analytics =
        run.keep(std::make_unique<MainThreadAnalytics>(run.dataFolder(), MainThreadAnalytics::Pace::ReadyOnly));
    AnalyticsSdk::install(&analytics);
    SimulatedAdNetwork& ads = run.keep(std::make_unique<SimulatedAdNetwork>());
    AdSdk::install(&ads);
    overlay_ = &run.keep(std::make_unique<SimulatedAdOverlay>(ads));
    // Kept last, so it goes first at the end, after the world and before the SDKs it draws from.
    std::unique_ptr<DesktopPlatform> opened =
        DesktopPlatform::open(window_, content ? content->dir() : std::string(), error);
    if (!opened) {
        error = "error: " + error;
        code = kNoDevice;
        return false;
    }
    DesktopPlatform& desktop = run.keep(std::move(opened));
    desktop_ = &desktop;
    desktop.setAdSource(overlay_);
    if (!notice_.empty()) desktop.showNotice(notice_);
    run.atEnd([&desktop] {
        desktop.setAdSource(nullptr);
        desktop.attach(nullptr);
    });
    return true;
}

}  // namespace bg
