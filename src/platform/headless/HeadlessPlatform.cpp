#include "platform/headless/HeadlessPlatform.h"

#include "core/models/Audio.h"

namespace bg {

HeadlessPlatform::HeadlessPlatform(World* world) {
    attach(world);
    install();
}

HeadlessPlatform::~HeadlessPlatform() { uninstall(); }

void HeadlessPlatform::attach(World* world) {
    network_.attach(world);
    clock_.attach(world);
}

void HeadlessPlatform::install() {
    Services::install(&screen_);
    Services::install(&quality_);
    Services::install(&device_);
    Services::install(&network_);
    Services::install(&browser_);
    Services::install(&application_);
    Services::install(&clock_);
    Audio::install(&audio_);
    installed_ = true;
}

void HeadlessPlatform::uninstall() {
    if (!installed_) return;
    Services::uninstall(&screen_);
    Services::uninstall(&quality_);
    Services::uninstall(&device_);
    Services::uninstall(&network_);
    Services::uninstall(&browser_);
    Services::uninstall(&application_);
    Services::uninstall(&clock_);
    if (Audio::device() == &audio_) Audio::install(nullptr);
    installed_ = false;
}

}  // namespace bg
