#pragma once
// SettingsPanel: the player's settings, on the panel's own object, reached from the main menu and
// from the pause panel. Each control writes its preference key at once (keys in PrefKeys.h, read
// through progress/PlayerSettings.h):
//
//   master volume slider   "Vol", and the output volume now (menus only: gameplay has its own)
//   music, effects sliders "MusicVol", "SFXVol": the music and effects channels follow them
//   text size buttons      "TextScale" 0, 1, 2: every label at 100 %, 125 %, 150 %
//   relaxed mode           "RelaxedMode": the next level started is untimed
//   reduced motion         "ReducedMotion": shines, glides and the orbit camera hold still
//   privacy                accepted or declined; the ads and analytics start-up follow it at the next
//                          launch, and a decline stops analytics events at once
//   reset progress         behind its confirmation: progress/ProgressReset.h, then the scene
//                          loads again, so every screen shows the fresh progress
//
// Every control is optional content: the gameplay panel has no master slider and no reset. When
// the panel is shown it reads every control back from the store.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"

namespace bg {

class Slider;
class TextLabel;

class SettingsPanel : public Component {
public:
    static constexpr const char* kOn = "On";
    static constexpr const char* kOff = "Off";
    static constexpr const char* kAccepted = "Accepted";
    static constexpr const char* kDeclined = "Declined";

    // Editor-set.
    Weak<Slider> masterSlider;
    Weak<Slider> musicSlider;
    Weak<Slider> effectsSlider;
    std::vector<Weak<SceneObject>> textSizeMarks;  // one per step; the chosen one is shown
    Weak<TextLabel> relaxedText;
    Weak<TextLabel> motionText;
    Weak<TextLabel> privacyText;
    Weak<SceneObject> resetConfirm;
    int startingCoins = 0;  // the grant a fresh install has (given again by a reset)
    std::string privacyUrl;  // the privacy-policy page

    void Open();
    void Close();
    void MasterVolumeChanged();
    void MusicVolumeChanged();
    void EffectsVolumeChanged();
    void SetTextSize(int step);
    void ToggleRelaxedMode();
    void ToggleReducedMotion();
    void TogglePrivacy();
    void OpenPrivacyPolicy();
    void AskReset();
    void ConfirmReset();
    void CancelReset();

    // Shows every control as the store holds it.
    void refresh();

    void onEnable() override;

    static void describe(TypeBuilder<SettingsPanel>& t);
};

}  // namespace bg
