#pragma once
// The desktop backend: an SDL2 window with an OpenGL ES 3.0 context, Dear ImGui for widgets and
// panels, SDL2_mixer for sound, and the engine services a desktop has. One per program.
//
//     std::string error;
//     auto desktop = DesktopPlatform::open(options, contentDir, error);  // nullptr: one line in error
//     desktop->attach(&world);
//     while (desktop->pumpEvents() && !Services::application().quitRequested()) {
//         world.frame(desktop->frameSeconds());
//         desktop->drawFrame(world);
//         desktop->present();
//     }
//
// Services installed while it lives: screen (the window: its size, full screen, the whole of it
// safe), quality (levels and settings; vsync is applied to the window), device (system memory,
// Desktop), network (simulated: reachability and ping are settings, the developer panel changes
// them; nothing leaves the machine), browser (the system's, with a log line), application (quit
// ends the loop), and the audio device.
//
// The game is drawn in its area of the window: all of it, or, when the content locks the game to
// the other orientation than the window's, the largest rectangle of the turned window's shape,
// centred between black bars. The screen service's size is the area's. The 3D view is drawn at the
// area's size times the quality factor (the resolution the game set against the display's) and
// scaled to the area; it is not drawn at all while an opaque panel covers the area. Widgets and
// the ad banner are drawn at the window's own pixels, inside the area; the panel over the window.
// Without a sound device the game plays in silence, with one warning line.
#include <memory>
#include <string>

#include "core/Services.h"
#include "platform/desktop/AdOverlay.h"
#include "platform/desktop/DeveloperPanel.h"
#include "platform/desktop/FontSet.h"
#include "platform/desktop/GameControllers.h"
#include "platform/desktop/ImageData.h"
#include "platform/desktop/MixerAudioDevice.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/WidgetLayer.h"
#include "platform/common/SimulatedServices.h"

struct SDL_Window;
union SDL_Event;
struct ImFont;

namespace bg {

class World;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool hidden = false;  // tests and benchmarks: no window on screen
    bool vsync = true;
    bool audio = true;    // false: no mixer is opened and sounds are not played
    ScreenOrientation orientation = ScreenOrientation::Any;  // the content's
    std::string title = "babygame";
};

class DesktopPlatform {
public:
    // Opens SDL (video, audio, events), the window, the GL context, ImGui and the mixer. nullptr
    // with a one-line reason in `error` (no display, no GL context); no audio device is a warning.
    static std::unique_ptr<DesktopPlatform> open(const WindowOptions& options, std::string contentDir,
                                                 std::string& error);
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // The world whose time the simulated pings follow and whose frames are drawn.
    void attach(World* world);

    // Handles every pending event; false once the window was asked to close.
    bool pumpEvents();
    // Applies one event as pumpEvents would (tests and the scripted session).
    void handleEvent(const SDL_Event& event);
    // Real seconds since the previous call (the first call: 1/60), capped at a quarter second.
    double frameSeconds();
    // Draws the world (3D, widgets, HUD, ad overlay, developer panel) into the window's buffer.
    void drawFrame(World& world);
    void present();
    // The window's pixels as drawn by the last drawFrame (top row first).
    ImageData readPixels() const;

    // Whether the last frame's swap waits for the display (else the caller paces its frames).
    bool vsyncInForce() const;
    // The size the last drawFrame drew the 3D view at; 0x0 when a panel hid it.
    Resolution sceneSize() const { return sceneSize_; }
    // Whether a window can be shown: false, with a one-line reason, when SDL's video cannot start
    // or would fall back to drawing into memory only because there is no display (the offscreen
    // driver is used only when SDL_VIDEODRIVER asks for it).
    static bool probeDisplay(std::string& error);

    int windowWidth() const;
    int windowHeight() const;
    // Where the game is drawn in the window (pixels, top-left origin).
    WidgetBox gameArea() const;
    SceneRenderer& renderer() { return *renderer_; }
    WidgetLayer& widgets() { return *widgets_; }
    DeveloperPanel& panel() { return *panel_; }
    GameControllers& controllers() { return *pads_; }
    // A virtual controller for scripted sessions, attached on first use.
    VirtualPad& virtualPad() { return *virtualPad_; }
    SimulatedNetwork& network() { return network_; }
    MixerAudioDevice* audio() { return audio_.get(); }
    void setAdSource(AdOverlaySource* source);
    // Where the full-screen ad's close button was drawn by the last drawFrame (not shown: none).
    const AdCloseButton& adCloseButton() const { return adClose_; }
    // A strip across the top of the window that tells the player something the game cannot put
    // right (progress that cannot be saved). It stays until clicked or tapped; a press on it goes
    // nowhere else. An empty text removes it.
    void showNotice(std::string text);
    bool noticeShowing() const { return !notice_.empty(); }

private:
    class Screen;
    class Device;
    class Browser;
    DesktopPlatform();
    static bool hasRealDisplay(std::string& error);
    void ensureTarget(int width, int height);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool imguiReady_ = false;
    ScreenOrientation orientation_ = ScreenOrientation::Any;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Browser> browser_;
    QualitySettings quality_;
    SimulatedNetwork network_;
    LoopApplication application_;
    std::unique_ptr<MixerAudioDevice> audio_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<WidgetLayer> widgets_;
    std::unique_ptr<GameControllers> pads_;
    std::unique_ptr<VirtualPad> virtualPad_;
    std::shared_ptr<RecentLog> log_;
    std::unique_ptr<DeveloperPanel> panel_;
    AdOverlaySource* ads_ = nullptr;
    AdCloseButton adClose_;
    std::string notice_;
    float noticeBottom_ = 0;  // the strip's lower edge in window pixels, as last drawn
    int vsyncApplied_ = -2;
    bool vsyncInForce_ = false;
    Resolution sceneSize_;
    unsigned fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    int targetW_ = 0, targetH_ = 0;
    unsigned long long lastTicks_ = 0;
};

}  // namespace bg
