#include "platform/desktop/DesktopPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#ifndef __EMSCRIPTEN__
#include <malloc.h>
#include <sched.h>
#endif
#include <unistd.h>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "core/World.h"
#include "core/base/Log.h"
#include "core/models/Audio.h"
#include "platform/desktop/Gl.h"

#ifndef BABYGAME_UI_FONT
#define BABYGAME_UI_FONT ""
#endif

namespace bg {

// ---------------------------------------------------------------- services

class DesktopPlatform::Screen final : public ScreenService {
public:
    Screen(SDL_Window* window, ScreenOrientation orientation) : window_(window), orientation_(orientation) {}
    Resolution currentResolution() const override {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) return {mode.w, mode.h};
        return windowSize();
    }
    int width() const override { return set_.width > 0 ? set_.width : int(area().w); }
    int height() const override { return set_.height > 0 ? set_.height : int(area().h); }
    bool fullScreen() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
    // The game asks for full screen as it starts, as a phone game does; on the desktop the window
    // is the player's (--window, --fullscreen), so the request is noted once and the window kept.
    void setFullScreen(bool on) override {
        if (on == fullScreen() || told_) return;
        told_ = true;
        Log::info(std::string("Screen: the game asks for ") + (on ? "full screen" : "a window") +
                  "; the window stays as it was opened (--fullscreen chooses)");
    }
    void setResolution(int w, int h, bool on) override {
        if (w <= 0 || h <= 0) {
            Log::error("Screen: resolution " + std::to_string(w) + "x" + std::to_string(h) + " refused: sizes must be positive");
            return;
        }
        set_ = {w, h};
        setFullScreen(on);
    }
    ScreenRect safeArea() const override { return {0, 0, float(width()), float(height())}; }
    int sleepTimeout() const override { return sleep_; }
    void setSleepTimeout(int seconds) override {
        sleep_ = seconds;
        if (seconds == kNeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
    float dpi() const override {
        float d = 0;
        return SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &d, nullptr, nullptr) == 0 ? d : 0.0f;
    }
    Resolution windowSize() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {w, h};
    }
    // Where the game is drawn in the window (see gameAreaFor).
    WidgetBox area() const {
        Resolution window = windowSize();
        return gameAreaFor(window.width, window.height, orientation_);
    }
    // The 3D view's size: the game area's, times the quality factor the game chose (the resolution
    // it set against the display's own). The game sets resolutions in display pixels, as on a
    // phone; on the desktop its screen is the game area.
    Resolution sceneSize() const {
        const WidgetBox a = area();
        const Resolution whole{int(a.w), int(a.h)};
        if (set_.width <= 0 || set_.height <= 0) return whole;
        const Resolution native = currentResolution();
        auto factor = [](int set, int of) { return of > 0 ? std::clamp(float(set) / float(of), 0.05f, 1.0f) : 1.0f; };
        auto scaled = [](int size, float f) { return std::clamp(int(float(size) * f + 0.5f), 1, 8192); };
        return {scaled(whole.width, factor(set_.width, native.width)), scaled(whole.height, factor(set_.height, native.height))};
    }

private:
    SDL_Window* window_;
    ScreenOrientation orientation_;
    Resolution set_;
    int sleep_ = kSystemSleep;
    bool told_ = false;
};

class DesktopPlatform::Device final : public DeviceService {
public:
    int systemMemoryMB() const override { return SDL_GetSystemRAM(); }
    PlatformKind platform() const override { return PlatformKind::Desktop; }
};

class DesktopPlatform::Browser final : public BrowserService {
public:
    void openUrl(std::string_view url) override {
        Log::info("Browser: opening " + std::string(url));
        if (SDL_OpenURL(std::string(url).c_str()) != 0) Log::warning(std::string("Browser: ") + SDL_GetError());
    }
};

// ---------------------------------------------------------------- opening and closing

namespace {

// Sends stderr to /dev/null while it lives.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

#ifndef __EMSCRIPTEN__
// Mesa's software rasteriser (llvmpipe) starts one drawing thread per processor and splits each
// frame's tiles among them; the threads wake together once per frame, and the scheduler often
// leaves two of them sharing one core for a whole frame while another core idles. More threads
// than cores make such a frame cost a fraction of a core instead of one: four per core the
// process may run on. A value the player set is kept; other drivers ignore the variable.
void chooseSoftwareThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    setenv("LP_NUM_THREADS", std::to_string(std::clamp(4 * count, 1, 32)).c_str(), 0);
}
#endif

// Drivers that draw into memory only: a window there is one nobody sees.
bool drawsNowhere(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

// With no display SDL falls back to its offscreen driver and the game would run, unseen, until
// killed. That driver is used only when asked for by name (tests, screenshots).
bool DesktopPlatform::hasRealDisplay(std::string& error) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((asked && *asked) || !drawsNowhere(SDL_GetCurrentVideoDriver())) return true;
    error = "cannot open the display: there is none (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
}

bool DesktopPlatform::probeDisplay(std::string& error) {
    int started = 0;
    {
        QuietStderr quiet;  // the drivers tried on the way say what is missing in lines of their own
        started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        error = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    const bool real = hasRealDisplay(error);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

bool DesktopPlatform::vsyncInForce() const { return vsyncInForce_; }

DesktopPlatform::DesktopPlatform() = default;

std::unique_ptr<DesktopPlatform> DesktopPlatform::open(const WindowOptions& options, std::string contentDir,
                                                       std::string& error) {
    // The software GL driver allocates and frees frame-sized buffers every frame; with the
    // allocator's defaults each one is a fresh mapping (or a heap trim) and costs thousands of
    // page faults a frame. Keeping freed memory for reuse removes them.
#ifndef __EMSCRIPTEN__
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    chooseSoftwareThreads();
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open the display: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    if (!hasRealDisplay(error)) {
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<DesktopPlatform> p(new DesktopPlatform());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    else flags |= SDL_WINDOW_RESIZABLE;
    p->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!p->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    p->context_ = SDL_GL_CreateContext(p->window_);
    if (!p->context_) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(p->window_, p->context_);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside whatever folder the game starts in
    io.LogFilename = nullptr;
    p->fonts_ = std::make_unique<FontSet>(*io.Fonts, BABYGAME_UI_FONT);
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(p->window_, p->context_);
    if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
        error = "cannot set up the widget renderer on this GL context";
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return nullptr;
    }
    p->imguiReady_ = true;

    p->renderer_ = std::make_unique<SceneRenderer>(contentDir);
    if (!p->renderer_->init(error)) return nullptr;
    p->widgets_ = std::make_unique<WidgetLayer>(*p->renderer_, *p->fonts_);

    if (options.audio) {
        // A machine without a sound card plays in silence, said once; the sound library's own
        // complaints (several lines of ALSA's) are kept off the console.
        std::string why;
        {
            QuietStderr quiet;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) why = SDL_GetError();
            else p->audio_ = MixerAudioDevice::open(contentDir, why);
        }
        if (p->audio_) {
            p->audio_->setMasterVolume(Audio::masterVolume());
            Audio::install(p->audio_.get());
        } else {
            Log::warning("Audio: no sound device (" + why + "); playing without sound");
        }
    }

    p->orientation_ = options.orientation;
    p->screen_ = std::make_unique<Screen>(p->window_, options.orientation);
    p->device_ = std::make_unique<Device>();
    p->browser_ = std::make_unique<Browser>();
    p->network_.setReachability(Reachability::LocalNetwork);
    p->network_.setPingMs(40);
    Services::install(p->screen_.get());
    Services::install(&p->quality_);
    Services::install(p->device_.get());
    Services::install(&p->network_);
    Services::install(p->browser_.get());
    Services::install(&p->application_);
    if (!options.vsync) p->quality_.setVSyncCount(0);

    p->log_ = std::make_shared<RecentLog>();
    Log::addSink(p->log_);
    p->panel_ = std::make_unique<DeveloperPanel>(p->network_, p->log_);
    p->pads_ = std::make_unique<GameControllers>();
    p->virtualPad_ = std::make_unique<VirtualPad>();
    p->lastTicks_ = SDL_GetPerformanceCounter();
    return p;
}

DesktopPlatform::~DesktopPlatform() {
    if (log_) Log::removeSink(log_);
    virtualPad_.reset();
    pads_.reset();
    Services::uninstall(screen_.get());
    Services::uninstall(&quality_);
    Services::uninstall(device_.get());
    Services::uninstall(&network_);
    Services::uninstall(browser_.get());
    Services::uninstall(&application_);
    network_.attach(nullptr);
    if (audio_ && Audio::device() == audio_.get()) Audio::install(nullptr);
    audio_.reset();
    if (context_) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (colorTex_) glDeleteTextures(1, &colorTex_);
        if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    }
    widgets_.reset();  // its GL objects go while the context is current
    renderer_.reset();
    if (imguiReady_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void DesktopPlatform::attach(World* world) { network_.attach(world); }

void DesktopPlatform::setAdSource(AdOverlaySource* source) {
    ads_ = source;
    panel_->setAdSource(source);
}

int DesktopPlatform::windowWidth() const { return screen_->windowSize().width; }
int DesktopPlatform::windowHeight() const { return screen_->windowSize().height; }
WidgetBox DesktopPlatform::gameArea() const { return screen_->area(); }



// ---------------------------------------------------------------- events

bool DesktopPlatform::pumpEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        handleEvent(e);
    }
    widgets_->updateMoveAxis(pads_ ? pads_->stick() : glm::vec2(0));
    return open;
}

void DesktopPlatform::handleEvent(const SDL_Event& e) {
    // A controller's buttons stand for keys and take the keyboard's path.
    if (std::vector<SDL_Event> keys; pads_ && pads_->handle(e, widgets_->sliderFocused(), keys)) {
        for (const SDL_Event& k : keys) handleEvent(k);
        return;
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    widgets_->noteKey(e);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
        panel_->toggle();
        return;
    }
    const bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION;
    // The panel's own rectangle decides, not ImGui's capture flag: that one is from the last
    // frame's pointer, so a move and a click in the same frame would reach the game beneath.
    if (mouse) {
        const float x = float(e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x);
        const float y = float(e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y);
        if (panel_->takesPointer(e.type == SDL_MOUSEBUTTONDOWN, e.type == SDL_MOUSEBUTTONUP, x, y)) return;
    }
    if (panel_->visible && ImGui::GetCurrentContext() && e.type == SDL_KEYDOWN && ImGui::GetIO().WantCaptureKeyboard) return;
    if (!notice_.empty() && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
        float(e.button.y) <= noticeBottom_) {
        if (e.type == SDL_MOUSEBUTTONUP) notice_.clear();
        return;
    }
    // A full-screen ad takes every press; its close button is the only thing to hit, or to press
    // with Enter or Escape once it is shown (a controller's A and B).
    if (ads_ && ads_->overlayState().showing != AdShowing::None) {
        if (e.type == SDL_MOUSEBUTTONUP && adClose_.contains(float(e.button.x), float(e.button.y))) ads_->closePressed();
        const bool closeKey = e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_ESCAPE);
        if (closeKey && adClose_.shown) ads_->closePressed();
        return;
    }
    widgets_->handle(e);
}

double DesktopPlatform::frameSeconds() {
    unsigned long long now = SDL_GetPerformanceCounter();
    double seconds = double(now - lastTicks_) / double(SDL_GetPerformanceFrequency());
    lastTicks_ = now;
    if (!(seconds > 0)) seconds = 1.0 / 60.0;
    return std::min(seconds, 0.25);
}

// ---------------------------------------------------------------- drawing

void DesktopPlatform::ensureTarget(int width, int height) {
    if (fbo_ && targetW_ == width && targetH_ == height) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &colorTex_);
        glGenRenderbuffers(1, &depthRb_);
    }
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW_ = width;
    targetH_ = height;
}

void DesktopPlatform::drawFrame(World& world) {
    if (quality_.vSyncCount() != vsyncApplied_) {
        vsyncApplied_ = quality_.vSyncCount();
        // Refused on some drivers (Xvfb's GLX); the offscreen one never waits: the frame loop
        // paces itself whenever vsync is not in force.
        const bool set = SDL_GL_SetSwapInterval(vsyncApplied_ > 0 ? 1 : 0) == 0;
        vsyncInForce_ = vsyncApplied_ > 0 && set && SDL_GL_GetSwapInterval() != 0 &&
                        !drawsNowhere(SDL_GetCurrentVideoDriver());
    }
    Resolution window = screen_->windowSize();
    const WidgetBox area = screen_->area();
    // Text sizes first drawn last frame get their own atlases before this one is drawn.
    if (fonts_->addMissing()) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    Resolution screen{screen_->width(), screen_->height()};
    widgets_->layout(world, {float(window.width), float(window.height)}, area);

    // Under an opaque panel that covers the game area the 3D view would not be seen.
    const Resolution scene = widgets_->coversArea() ? Resolution{0, 0} : screen_->sceneSize();
    sceneSize_ = scene;
    const bool wholeWindow = int(area.w) == window.width && int(area.h) == window.height;
    if (scene.width == 0 || !wholeWindow) {  // no 3D view, or bars beside it
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, window.width, window.height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (scene.width == 0) {
        // nothing to draw under the panel
    } else if (wholeWindow && scene.width == window.width && scene.height == window.height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_->render(world, scene.width, scene.height);
    } else {
        ensureTarget(scene.width, scene.height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        renderer_->render(world, scene.width, scene.height);
        // GL's rows run bottom to top: the area's lower edge from the window's bottom.
        const int x0 = int(area.x), y0 = window.height - int(area.y + area.h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(x0, y0, int(area.w), int(area.h));
        renderer_->drawScaled(colorTex_);
    }
    glViewport(0, 0, window.width, window.height);
    // The software rasteriser's threads start on the 3D view while this thread makes the interface
    // (otherwise nothing is drawn until the swap).
    if (scene.width > 0) glFlush();

    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    widgets_->draw(list);
    adClose_ = {};
    if (ads_) adClose_ = drawAdOverlay(list, *fonts_, ads_->overlayState(), area, screen);
    if (!notice_.empty()) {
        // Over everything, the ad included: the player must see it.
        ImDrawList& top = *ImGui::GetForegroundDrawList();
        const float size = std::clamp(window.height / 24.0f, 14.0f, 40.0f), pad = size * 0.5f;
        const float wrap = float(window.width) - 2 * pad;
        const std::string text = notice_ + "  (tap to close)";
        ImFont* font = fonts_->at(size);
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
        noticeBottom_ = extent.y + 2 * pad;
        top.AddRectFilled({0, 0}, {float(window.width), noticeBottom_}, IM_COL32(150, 30, 40, 235));
        top.AddText(font, size, {pad, pad}, IM_COL32(255, 255, 255, 255), text.c_str(), nullptr, wrap);
    }
    panel_->draw(world);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DesktopPlatform::showNotice(std::string text) { notice_ = std::move(text); }

void DesktopPlatform::present() { SDL_GL_SwapWindow(window_); }

ImageData DesktopPlatform::readPixels() const {
    Resolution window = screen_->windowSize();
    ImageData image;
    image.width = window.width;
    image.height = window.height;
    image.rgba.resize(static_cast<std::size_t>(window.width) * window.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, window.width, window.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows run bottom to top.
    const std::size_t row = static_cast<std::size_t>(window.width) * 4;
    for (int y = 0; y < window.height / 2; ++y)
        std::swap_ranges(image.rgba.begin() + y * row, image.rgba.begin() + (y + 1) * row,
                         image.rgba.begin() + (window.height - 1 - y) * row);
    return image;
}

}  // namespace bg
