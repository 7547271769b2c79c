#pragma once
// Button_Handler: the baby's posture (standing or crawling) and gait (walking or running). It
// shows the mode buttons that fit (0 only while crawling, 1 only while standing, 2 only while
// running, 3 only while walking) and gives the baby's animator a fresh copy of the animation set
// of the mode: "Stand_Walk", "Stand_Run", "Crawl_Walk" or "Crawl_Run". Changing posture always
// returns to walking; a transition into the current mode still reloads its set.
//
// `Buttons` must hold four objects; a shorter array is logged as an error and changes nothing.
//
// A controller's mode switches (Input::switchPressed) press the shown button of their pair, as a
// tap would: posture the stand or crawl button, gait the walk or run button. A pair with no
// button that can be pressed (the controls hidden) ignores the switch.
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/content/Reflect.h"
#include "core/models/Animation.h"

namespace bg {

class Button_Handler : public Component {
public:
    // Editor-set.
    Weak<Animator> Baby;
    std::vector<Weak<SceneObject>> Buttons;
    // Set by code.
    bool StandCS = false;
    bool CrawlCS = false;

    void Stand_Baby();
    void Crawl_Baby();
    void Run_Stand_Crawl();
    void Walk_Stand_Crawl();

    void beforeFirstFrame() override;
    void update() override;

    static void describe(TypeBuilder<Button_Handler>& t);

private:
    // The four buttons, or a fault when the array is too short.
    void requireButtons() const;
    void show(int index, bool on);
    void load(const char* set);
};

}  // namespace bg
