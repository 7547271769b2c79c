#pragma once
// Device input that game code polls during a frame: the back key (the phone's back key, Escape on
// the desktop, `key back` in a headless script), the movement stick, and the two mode switches a
// game controller's shoulder buttons give (posture: stand or crawl; gait: walk or run).
//
//     void update() override {
//         if (Input::backPressed()) pauseGameDialoug();
//     }
//
// A platform calls `pressBack()` when the key goes down (between frames, while it pumps events);
// `backPressed()` is then true for the whole of the next frame the world runs, in every phase of
// it, and false again from the frame after. The frame is told apart by the log's frame stamp,
// which `World::frame` advances at the start of each frame, so no driver has to clear anything.
// A press made during a frame counts for the following one. Main thread only.
#include <cstdint>

#include <glm/vec2.hpp>

namespace bg {

enum class ModeSwitch { Posture, Gait };

class Input {
public:
    Input() = delete;
    // The back key went down (platforms and the headless runner).
    static void pressBack();
    // True during the frame that follows a pressBack().
    static bool backPressed();
    // A mode switch was pressed; like the back key, true during the next frame.
    static void pressSwitch(ModeSwitch which);
    static bool switchPressed(ModeSwitch which);
    // The player's movement stick (an on-screen joystick, WASD or the arrow keys): x to the right,
    // y forward, each -1..1 and the length at most 1. Set by the platform between frames; zero
    // when nothing is held.
    static void setMoveAxis(glm::vec2 axis);
    static glm::vec2 moveAxis();
    // Forgets a pending press (tests, and a driver that starts a new world).
    static void reset();
};

}  // namespace bg
