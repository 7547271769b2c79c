#include "platform/headless/HeadlessAudioDevice.h"

#include <algorithm>

#include "core/base/Log.h"
#include "core/SceneObject.h"

namespace bg {

void HeadlessAudioDevice::record(Kind kind, const AudioSource& source) {
    calls_.push_back(
        {kind, source.object().path(), source.clip ? source.clip->name() : std::string(), source.loop, source.volume,
         Log::frame()});
}

int HeadlessAudioDevice::playCount(std::string_view clip) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [clip](const Call& c) { return c.kind == Kind::Play && c.clip == clip; }));
}

}  // namespace bg
