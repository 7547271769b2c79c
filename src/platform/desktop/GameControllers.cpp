/*
 * Turns controller input into what the game already understands. handle() keeps the map of open
 * pads up to date and translates buttons into key events or mode switches, while stick() polls the
 * axes of those same pads. VirtualPad feeds a simulated device into SDL, so its input comes back
 * through the same events. Scripted steps are validated by checkPadStep() first and carried out by
 * runPadStep() later.
 */
#include "platform/desktop/GameControllers.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <sstream>

#include "core/Input.h"
#include "core/base/Log.h"

namespace bg {
namespace {

constexpr float kDeadZone = 0.2f;

// The scancode is looked up from the key, so code reading either field sees the same key.
SDL_Event keyEvent(SDL_Keycode key, bool down, bool shift = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    return e;
}

// SDL's range reaches -32768, slightly past -1 after the division, hence the clamp. What lies
// beyond the dead zone is stretched back to the full range, so movement starts from 0 without a
// jump: 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and 1 stays 1. Each axis has its own dead zone.
float axisValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    const float v = std::clamp(float(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(v) < kDeadZone) return 0.0f;
    return (v - std::copysign(kDeadZone, v)) / (1.0f - kDeadZone);
}

struct NamedButton {
    const char* name;
    SDL_GameControllerButton button;
};
// The button names a scripted step may use; checkPadStep() and runPadStep() both look them up
// here.
constexpr NamedButton kButtons[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"lb", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"rb", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
};

const NamedButton* findButton(const std::string& name) {
    for (const NamedButton& b : kButtons)
        if (name == b.name) return &b;
    return nullptr;
}

}  // namespace

GameControllers::GameControllers() {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) {
        Log::warning(std::string("Controllers: not available (") + SDL_GetError() + ")");
        return;
    }
    // Pads already attached arrive as attach events too.
}

// Pads are closed while the subsystem is still running, and the subsystem is released only if the
// constructor managed to start it.
GameControllers::~GameControllers() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The result says whether the event belonged to a controller, not whether it produced keys: a
// failed open, a shoulder button or an unmapped button still returns true.
bool GameControllers::handle(const SDL_Event& e, bool sliderFocused, std::vector<SDL_Event>& keys) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // In an attach event `which` is a device index, which shifts as devices come and go. The
        // instance id read from the opened pad is stable, so it is the map's key.
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) {
            Log::warning(std::string("Controllers: cannot open a controller: ") + SDL_GetError());
            return true;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (!pads_.emplace(id, pad).second) {
            // SDL counts opens of the same device, so this drops only the extra reference and the
            // pad in the map stays open.
            SDL_GameControllerClose(pad);  // the same pad announced twice
            return true;
        }
        const char* name = SDL_GameControllerName(pad);
        Log::info(std::string("Controllers: ") + (name ? name : "a controller") + " attached");
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // In a removal event `which` is already the instance id, unlike on attach. A pad that was
        // never opened is not found and is ignored.
        auto it = pads_.find(e.cdevice.which);
        if (it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            Log::info("Controllers: a controller removed");
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        // Press and release are both passed on, so a key stays down for as long as its button
        // does.
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (SDL_GameControllerButton(e.cbutton.button)) {
        case SDL_CONTROLLER_BUTTON_A: keys.push_back(keyEvent(SDLK_RETURN, down)); break;
        case SDL_CONTROLLER_BUTTON_B: keys.push_back(keyEvent(SDLK_ESCAPE, down)); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: keys.push_back(keyEvent(SDLK_TAB, down)); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: keys.push_back(keyEvent(SDLK_TAB, down, true)); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            keys.push_back(sliderFocused ? keyEvent(SDLK_LEFT, down) : keyEvent(SDLK_TAB, down, true));
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            keys.push_back(sliderFocused ? keyEvent(SDLK_RIGHT, down) : keyEvent(SDLK_TAB, down));
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            // The switches go straight to Input rather than through `keys`, and act on the press
            // only, so letting go does not switch a second time.
            if (down) Input::pressSwitch(ModeSwitch::Posture);
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            if (down) Input::pressSwitch(ModeSwitch::Gait);
            break;
        default: break;
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;  // the stick is read each frame
    default:
        return false;
    }
}

// SDL's y axis grows downward, so it is negated to make forward positive. The sum is not limited:
// two pads pushed fully right give x = 2. With no pads it is zero.
glm::vec2 GameControllers::stick() const {
    glm::vec2 sum(0);
    for (auto& [id, pad] : pads_)
        sum += glm::vec2(axisValue(pad, SDL_CONTROLLER_AXIS_LEFTX), -axisValue(pad, SDL_CONTROLLER_AXIS_LEFTY));
    return sum;
}

// ---------------------------------------------------------------- the virtual pad

VirtualPad::~VirtualPad() {
    // The joystick is closed before its device is detached, and the subsystem goes last. An index_
    // of 0 or more means attach() left the subsystem started, so it is released once here.
    if (joystick_) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    if (index_ >= 0) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool VirtualPad::attach(std::string& error) {
    if (attached()) return true;
    // A scripted session's window may never have the keyboard focus (offscreen, Xvfb): SDL would
    // then drop every pad event.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ < 0) {
        error = SDL_GetError();
        // index_ is negative here, so the destructor will not release the subsystem; it has to be
        // undone on the spot.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return false;
    }
    joystick_ = SDL_JoystickOpen(index_);
    if (!joystick_) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

// Does nothing until the pad is attached. The state is only stored; SDL turns it into an event at
// its next joystick update.
void VirtualPad::setButton(SDL_GameControllerButton button, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
}

// Undoes the sign change in stick(), so forward stays forward on the round trip, but the dead zone
// still applies: 0.6 is sent as 19660 and read back as about 0.5.
void VirtualPad::setStick(glm::vec2 v) {
    if (!joystick_) return;
    auto raw = [](float f) { return Sint16(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f)); };
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, raw(v.x));
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, raw(-v.y));
}

// Returns the complaint, or an empty string for a good step. `step` is written only on success and
// rebuilt from the parsed words, so runPadStep() gets single spaces and no trailing words.
std::string checkPadStep(std::istream& words, std::string& step) {
    std::string verb;
    if (!(words >> verb)) return "pad needs what to do: attach, press, hold, release or stick";
    if (verb == "attach") {
        step = verb;
    } else if (verb == "press" || verb == "hold" || verb == "release") {
        std::string name;
        if (!(words >> name) || !findButton(name)) return "pad " + verb + " needs a button: a, b, up, down, left, right, lb or rb";
        step = verb + " " + name;
    } else if (verb == "stick") {
        float x = 0, y = 0;
        // Written as a negated range test so that a NaN is refused too.
        if (!(words >> x >> y) || !(std::fabs(x) <= 1 && std::fabs(y) <= 1)) return "pad stick needs X Y, each -1 to 1";
        std::ostringstream out;
        out << "stick " << x << " " << y;
        step = out.str();
    } else {
        return "unknown pad step \"" + verb + "\" (attach, press, hold, release, stick)";
    }
    return {};
}

// Expects a step that checkPadStep() accepted, so the words are read again without checks. Every
// verb attaches the pad first, which makes a separate attach step optional.
bool runPadStep(const std::string& step, VirtualPad& pad, std::string& error) {
    if (!pad.attach(error)) return false;
    std::istringstream words(step);
    std::string verb, name;
    words >> verb;
    if (verb == "attach") return true;
    if (verb == "stick") {
        float x = 0, y = 0;
        words >> x >> y;
        pad.setStick({x, y});
        return true;
    }
    words >> name;
    const NamedButton* b = findButton(name);
    if (!b) return true;  // checked before
    // Both press and hold begin with the button down; hold leaves it there until a release step.
    pad.setButton(b->button, verb != "release");
    if (verb == "press") {
        // The down is taken in now, so the release reaches the game with the next events.
        SDL_JoystickUpdate();
        // Without the update above, this would overwrite the press before SDL had noticed it, and
        // no event would be sent.
        pad.setButton(b->button, false);
    }
    return true;
}

}  // namespace bg
