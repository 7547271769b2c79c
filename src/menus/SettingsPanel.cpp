/*
 * Connects the settings widgets to the stored preferences in both directions. A control's handler
 * writes its value and, where the effect is immediate, applies it; refresh copies the stored
 * values back into the widgets, both when the panel is enabled and after a change that alters a
 * label or mark. The panel keeps no copy of a setting, so the store stays the single source of
 * truth.
 */
#include "menus/SettingsPanel.h"

#include "core/Prefs.h"
#include "core/SceneObject.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/models/Audio.h"
#include "core/models/Widgets.h"
#include "menus/PrivacyChoice.h"
#include "progress/PlayerSettings.h"
#include "progress/PrefKeys.h"
#include "progress/ProgressReset.h"

namespace bg {
namespace {

// Turns 1 into 0 and anything else into 1, so a key that was never stored becomes 1 on the first
// press.
void toggle(std::string_view key) { Prefs::setInt(key, Prefs::getInt(key, 0) == 1 ? 0 : 1); }

}  // namespace

void SettingsPanel::Open() { object().setActive(true); }

void SettingsPanel::Close() {
    // The question is hidden along with the panel; otherwise it would still be open the next time
    // the panel is shown. The handle is tested because a panel may have no reset.
    if (SceneObject* confirm = resetConfirm.get()) confirm->setActive(false);
    object().setActive(false);
}

void SettingsPanel::onEnable() { refresh(); }

void SettingsPanel::refresh() {
    // Set without notifying, so that filling in a slider does not run its change handler and write
    // the value straight back. Each handle is tested because a panel may lack that control.
    if (Slider* s = masterSlider.get()) s->setValueWithoutNotify(Prefs::getFloat(keys::Vol, 1.0f));
    if (Slider* s = musicSlider.get()) s->setValueWithoutNotify(settings::musicVolume());
    if (Slider* s = effectsSlider.get()) s->setValueWithoutNotify(settings::effectsVolume());
    const int step = settings::textScaleStep();
    // Shows the mark whose position equals the step: step 1 of three marks gives off, on, off. An
    // empty entry is skipped but still takes up its index.
    for (std::size_t i = 0; i < textSizeMarks.size(); ++i)
        if (SceneObject* mark = textSizeMarks[i].get()) mark->setActive(int(i) == step);
    if (TextLabel* t = relaxedText.get()) t->setText(settings::relaxedMode() ? kOn : kOff);
    if (TextLabel* t = motionText.get()) t->setText(settings::reducedMotion() ? kOn : kOff);
    if (TextLabel* t = privacyText.get()) t->setText(privacy::consented() ? kAccepted : kDeclined);
}

void SettingsPanel::MasterVolumeChanged() {
    const float v = masterSlider->value();
    Prefs::setFloat(keys::Vol, v);
    // The master volume is handed to Audio directly, unlike the music and effects volumes, which
    // go through applyStored.
    Audio::setMasterVolume(v);
}

void SettingsPanel::MusicVolumeChanged() {
    // Stored first, because applyStored is given no value and has to find the new one in the
    // store.
    Prefs::setFloat(keys::MusicVol, musicSlider->value());
    settings::applyStored();
}

void SettingsPanel::EffectsVolumeChanged() {
    Prefs::setFloat(keys::SFXVol, effectsSlider->value());
    settings::applyStored();
}

void SettingsPanel::SetTextSize(int step) {
    // A step outside 0..kTextSteps - 1 is dropped before anything is written, so the stored step
    // and the marks stay as they were.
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

void SettingsPanel::TogglePrivacy() {
    // The choice is the opposite of what consented() reports now, and refresh asks it again for
    // the label.
    if (privacy::consented()) privacy::recordDecline();
    else privacy::recordConsent();
    refresh();
}

void SettingsPanel::OpenPrivacyPolicy() { Services::browser().openUrl(privacyUrl); }

// Only opens the question; progress is untouched until ConfirmReset.
void SettingsPanel::AskReset() { resetConfirm->setActive(true); }

void SettingsPanel::CancelReset() { resetConfirm->setActive(false); }

void SettingsPanel::ConfirmReset() {
    resetConfirm->setActive(false);
    // The active scene is reloaded only when the reset reports success; otherwise the panel stays
    // open with the question closed.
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
