#include "progress/PlayerSettings.h"

#include "core/Prefs.h"
#include "core/World.h"
#include "core/base/Numbers.h"
#include "core/models/Audio.h"
#include "core/models/Widgets.h"
#include "progress/PrefKeys.h"

namespace bg::settings {
namespace {

bool flag(std::string_view key) { return Prefs::getInt(key, 0) == 1; }

class SettingsFollower final : public WorldSystem {
public:
    explicit SettingsFollower(World&) {}
    void beforeUpdate() override { applyStored(); }
};

}  // namespace

int textScaleStep() {
    const int step = Prefs::getInt(keys::TextScale, 0);
    return step >= 0 && step < kTextSteps ? step : 0;
}

float musicVolume() { return clampUnit(Prefs::getFloat(keys::MusicVol, 1.0f)); }
float effectsVolume() { return clampUnit(Prefs::getFloat(keys::SFXVol, 1.0f)); }
bool relaxedMode() { return flag(keys::RelaxedMode); }
bool reducedMotion() { return flag(keys::ReducedMotion); }
bool privacyDeclined() { return flag(keys::PrivacyDeclined); }

void applyStored() {
    TextLabel::setTextScale(kTextScales[textScaleStep()]);
    Audio::setChannelVolume(AudioChannel::Music, musicVolume());
    Audio::setChannelVolume(AudioChannel::Effects, effectsVolume());
}

void follow(World& world) { world.system<SettingsFollower>(); }

}  // namespace bg::settings
