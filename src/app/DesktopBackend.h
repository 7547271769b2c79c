#pragma once
// The desktop backend (the window, and the web page, which draws through the same platform): the
// desktop platform's services, window, renderer and mixer, the local analytics SDK delivered on the
// main thread as its checks complete, and the simulated ad network with its overlay in the window.
#include <memory>
#include <string>

#include "app/OpenPlay.h"
#include "app/PlayAds.h"
#include "app/RunSetup.h"
#include "platform/desktop/DesktopPlatform.h"

namespace bg {

class DesktopBackend final : public PlayBackend {
public:
    // `window` as the program opens it; `notice`, when not empty, is shown across the top of the
    // window until the player clicks it (progress that cannot be saved).
    explicit DesktopBackend(WindowOptions window, std::string notice = {})
        : window_(std::move(window)), notice_(std::move(notice)) {}

    bool install(Run& run, Content* content, std::string& error, int& code) override;
    void attach(World& world) override { desktop_->attach(&world); }

    DesktopPlatform& desktop() { return *desktop_; }
    SimulatedAdOverlay& overlay() { return *overlay_; }

private:
    WindowOptions window_;
    std::string notice_;
    DesktopPlatform* desktop_ = nullptr;
    SimulatedAdOverlay* overlay_ = nullptr;
};

}  // namespace bg
