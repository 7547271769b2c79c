#include "menus/SettingsPanel.h"

#include "analytics/AnalyticsSdk.h"
#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/models/Audio.h"
#include "core/models/Widgets.h"
#include "progress/PlayerSettings.h"
#include "progress/PrefKeys.h"
#include "progress/ProgressReset.h"

namespace bg {
namespace {

bool consented() { return Prefs::getInt(keys::PrivacyPolicy, 0) == 1 || Prefs::getInt(keys::PolicyAccept, 0) == 1; }

void toggle(std::string_view key) { Prefs::setInt(key, Prefs::getInt(key, 0) == 1 ? 0 : 1); }

}  // namespace

void SettingsPanel::Open() { object().setActive(true); }

void SettingsPanel::Close() {
    if (SceneObject* confirm = resetConfirm.get()) confirm->setActive(false);
    object().setActive(false);
}

void SettingsPanel::onEnable() { refresh(); }

void SettingsPanel::refresh() {
    if (Slider* s = masterSlider.get()) s->setValueWithoutNotify(Prefs::getFloat(keys::Vol, 1.0f));
    if (Slider* s = musicSlider.get()) s->setValueWithoutNotify(settings::musicVolume());
    if (Slider* s = effectsSlider.get()) s->setValueWithoutNotify(settings::effectsVolume());
    const int step = settings::textScaleStep();
    for (std::size_t i = 0; i < textSizeMarks.size(); ++i)
        if (SceneObject* mark = textSizeMarks[i].get()) mark->setActive(int(i) == step);
    if (TextLabel* t = relaxedText.get()) t->setText(settings::relaxedMode() ? kOn : kOff);
    if (TextLabel* t = motionText.get()) t->setText(settings::reducedMotion() ? kOn : kOff);
    if (TextLabel* t = privacyText.get()) t->setText(settings::privacyDeclined() || !consented() ? kDeclined : kAccepted);
}

void SettingsPanel::MasterVolumeChanged() {
    const float v = masterSlider->value();
    Prefs::setFloat(keys::Vol, v);
    Audio::setMasterVolume(v);
}

void SettingsPanel::MusicVolumeChanged() {
    Prefs::setFloat(keys::MusicVol, musicSlider->value());
    settings::applyStored();
}

void SettingsPanel::EffectsVolumeChanged() {
    Prefs::setFloat(keys::SFXVol, effectsSlider->value());
    settings::applyStored();
}

void SettingsPanel::SetTextSize(int step) {
    if (step < 0 || step >= settings::kTextSteps) return;
    Prefs::setInt(keys::TextScale, step);
    settings::applyStored();
    refresh();
}

void SettingsPanel::ToggleRelaxedMode() {
    toggle(keys::RelaxedMode);
    refresh();
}

void SettingsPanel::ToggleReducedMotion() {
    toggle(keys::ReducedMotion);
    refresh();
}

// One choice at a time: a decline clears both consent flags, a consent clears the decline. The
// start-up reads it at the next launch; a decline stops analytics events now as well.
void SettingsPanel::TogglePrivacy() {
    const bool declining = !settings::privacyDeclined() && consented();
    {
        PrefsWriteGroup choice;
        if (declining) {
            Prefs::setInt(keys::PrivacyDeclined, 1);
            Prefs::deleteKey(keys::PrivacyPolicy);
            Prefs::deleteKey(keys::PolicyAccept);
        } else {
            Prefs::deleteKey(keys::PrivacyDeclined);
            Prefs::setInt(keys::PrivacyPolicy, 1);
            Prefs::setInt(keys::PolicyAccept, 1);
        }
    }
    if (declining) AnalyticsSdk::current().setCollectionEnabled(false);
    refresh();
}

void SettingsPanel::OpenPrivacyPolicy() { Services::browser().openUrl(privacyUrl); }

void SettingsPanel::AskReset() { resetConfirm->setActive(true); }

void SettingsPanel::CancelReset() { resetConfirm->setActive(false); }

void SettingsPanel::ConfirmReset() {
    resetConfirm->setActive(false);
    if (progress::resetProgress(startingCoins)) world().loadScene(world().activeSceneIndex());
}

void SettingsPanel::describe(TypeBuilder<SettingsPanel>& t) {
    t.field("masterSlider", &SettingsPanel::masterSlider);
    t.field("musicSlider", &SettingsPanel::musicSlider);
    t.field("effectsSlider", &SettingsPanel::effectsSlider);
    t.field("textSizeMarks", &SettingsPanel::textSizeMarks);
    t.field("relaxedText", &SettingsPanel::relaxedText);
    t.field("motionText", &SettingsPanel::motionText);
    t.field("privacyText", &SettingsPanel::privacyText);
    t.field("resetConfirm", &SettingsPanel::resetConfirm);
    t.field("startingCoins", &SettingsPanel::startingCoins);
    t.field("privacyUrl", &SettingsPanel::privacyUrl);
    t.op("Open", &SettingsPanel::Open);
    t.op("Close", &SettingsPanel::Close);
    t.op("MasterVolumeChanged", &SettingsPanel::MasterVolumeChanged);
    t.op("MusicVolumeChanged", &SettingsPanel::MusicVolumeChanged);
    t.op("EffectsVolumeChanged", &SettingsPanel::EffectsVolumeChanged);
    t.op("SetTextSize", &SettingsPanel::SetTextSize);
    t.op("ToggleRelaxedMode", &SettingsPanel::ToggleRelaxedMode);
    t.op("ToggleReducedMotion", &SettingsPanel::ToggleReducedMotion);
    t.op("TogglePrivacy", &SettingsPanel::TogglePrivacy);
    t.op("OpenPrivacyPolicy", &SettingsPanel::OpenPrivacyPolicy);
    t.op("AskReset", &SettingsPanel::AskReset);
    t.op("ConfirmReset", &SettingsPanel::ConfirmReset);
    t.op("CancelReset", &SettingsPanel::CancelReset);
}

}  // namespace bg
