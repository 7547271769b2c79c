#pragma once
// Game controllers, through SDL's game controller API, as one more pair of hands on the game: each
// pad is opened when it is attached and its input takes the keyboard's and the on-screen stick's
// paths, so every screen answers it as it answers them.
//
//   left stick           the movement stick (a dead zone of a fifth of its travel)
//   d-pad                moves the focus between buttons and sliders like Tab and Shift+Tab (down
//                        and right forward, up and left back); left and right steer a focused
//                        slider, like the arrow keys
//   A (south)            Enter: presses the focused button
//   B (east)             Escape: the back key
//   left, right shoulder the posture and the gait switches (stand or crawl, walk or run)
//
// `VirtualPad` is a controller made of SDL's virtual joystick, for scripted sessions and tests.
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

namespace bg {

class GameControllers {
public:
    GameControllers();  // starts SDL's controller support and opens the pads already there
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Takes a controller event (true): a pad attached or removed, or a button, whose keys (if
    // any) are appended to `keys` for the keyboard's path. `sliderFocused`: the focused widget is
    // a slider. Other events are left alone (false).
    bool handle(const SDL_Event& e, bool sliderFocused, std::vector<SDL_Event>& keys);
    // The left sticks of every pad together: x right, y forward.
    glm::vec2 stick() const;
    int count() const { return int(pads_.size()); }

private:
    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

class VirtualPad {
public:
    ~VirtualPad();
    // Attaches the pad (its attach event reaches GameControllers with the next events); false,
    // with SDL's reason in `error`, if SDL refused.
    bool attach(std::string& error);
    bool attached() const { return index_ >= 0; }
    void setButton(SDL_GameControllerButton button, bool down);
    // The left stick, each -1..1, y forward.
    void setStick(glm::vec2 v);

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// Session steps of a virtual pad (docs/desktop.md): "pad attach", "pad press|hold|release BUTTON"
// (a, b, up, down, left, right, lb, rb), "pad stick X Y". What is wrong with the words after
// "pad", or nothing; a good step is kept in `step`.
std::string checkPadStep(std::istream& words, std::string& step);
// Runs one checked step on `pad` (attaching it first if needed); false with the reason if SDL
// refused.
bool runPadStep(const std::string& step, VirtualPad& pad, std::string& error);

}  // namespace bg
