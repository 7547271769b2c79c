#include "platform/desktop/DesktopPlatform.h"

#include <algorithm>
#include <filesystem>

#include <malloc.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "core/World.h"
#include "core/base/Log.h"
#include "core/models/Audio.h"

#ifndef BABYGAME_UI_FONT
#define BABYGAME_UI_FONT ""
#endif

namespace bg {

// ---------------------------------------------------------------- services

class DesktopPlatform::Screen final : public ScreenService {
public:
    explicit Screen(SDL_Window* window) : window_(window) {}
    Resolution currentResolution() const override {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) return {mode.w, mode.h};
        return windowSize();
    }
    int width() const override { return set_.width > 0 ? set_.width : windowSize().width; }
    int height() const override { return set_.height > 0 ? set_.height : windowSize().height; }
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

private:
    SDL_Window* window_;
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

DesktopPlatform::DesktopPlatform() = default;

std::unique_ptr<DesktopPlatform> DesktopPlatform::open(const WindowOptions& options, std::string contentDir,
                                                       std::string& error) {
    // The software GL driver allocates and frees frame-sized buffers every frame; with the
    // allocator's defaults each one is a fresh mapping (or a heap trim) and costs thousands of
    // page faults a frame. Keeping freed memory for reuse removes them.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (options.audio ? SDL_INIT_AUDIO : 0);
    if (SDL_Init(systems) != 0) {
        error = std::string("cannot open the display: ") + SDL_GetError();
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
    const bool haveFont = std::filesystem::exists(BABYGAME_UI_FONT);
    if (haveFont) {
        io.Fonts->AddFontFromFileTTF(BABYGAME_UI_FONT, 16.0f);
        p->font_ = io.Fonts->AddFontFromFileTTF(BABYGAME_UI_FONT, 48.0f);
    } else {
        Log::warning(std::string("Desktop: the font ") + BABYGAME_UI_FONT + " is missing; using the built-in one");
        p->font_ = io.Fonts->AddFontDefault();
    }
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
    p->widgets_ = std::make_unique<WidgetLayer>(*p->renderer_, p->font_);

    if (options.audio) {
        p->audio_ = MixerAudioDevice::open(contentDir, error);
        if (!p->audio_) return nullptr;
        p->audio_->setMasterVolume(Audio::masterVolume());
        Audio::install(p->audio_.get());
    }

    p->screen_ = std::make_unique<Screen>(p->window_);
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
    p->lastTicks_ = SDL_GetPerformanceCounter();
    return p;
}

DesktopPlatform::~DesktopPlatform() {
    if (log_) Log::removeSink(log_);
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
        if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
        if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    }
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

// ---------------------------------------------------------------- events

bool DesktopPlatform::pumpEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        handleEvent(e);
    }
    widgets_->updateMoveAxis();
    return open;
}

void DesktopPlatform::handleEvent(const SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    widgets_->noteKey(e);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
        panel_->toggle();
        return;
    }
    const bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION;
    if (panel_->visible && ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        if ((mouse && io.WantCaptureMouse) || (e.type == SDL_KEYDOWN && io.WantCaptureKeyboard)) return;
    }
    if (!notice_.empty() && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
        float(e.button.y) <= noticeBottom_) {
        if (e.type == SDL_MOUSEBUTTONUP) notice_.clear();
        return;
    }
    // A full-screen ad takes every press; its close button is the only thing to hit.
    if (ads_ && ads_->overlayState().showing != AdShowing::None) {
        if (e.type == SDL_MOUSEBUTTONUP && adClose_.contains(float(e.button.x), float(e.button.y))) ads_->closePressed();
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
        glGenRenderbuffers(1, &colorRb_);
        glGenRenderbuffers(1, &depthRb_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW_ = width;
    targetH_ = height;
}

void DesktopPlatform::drawFrame(World& world) {
    if (quality_.vSyncCount() != vsyncApplied_) {
        vsyncApplied_ = quality_.vSyncCount();
        SDL_GL_SetSwapInterval(vsyncApplied_ > 0 ? 1 : 0);  // may fail (Xvfb); harmless
    }
    Resolution window = screen_->windowSize();
    const int w3d = std::clamp(screen_->width(), 1, 8192), h3d = std::clamp(screen_->height(), 1, 8192);
    if (w3d == window.width && h3d == window.height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_->render(world, w3d, h3d);
    } else {
        ensureTarget(w3d, h3d);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        renderer_->render(world, w3d, h3d);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w3d, h3d, 0, 0, window.width, window.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, window.width, window.height);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    Resolution screen{screen_->width(), screen_->height()};
    widgets_->layout(world, {float(window.width), float(window.height)}, screen, screen_->safeArea());
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    widgets_->draw(list);
    adClose_ = {};
    if (ads_) adClose_ = drawAdOverlay(list, font_, ads_->overlayState(), float(window.width), float(window.height), screen);
    if (!notice_.empty()) {
        // Over everything, the ad included: the player must see it.
        ImDrawList& top = *ImGui::GetForegroundDrawList();
        const float size = std::clamp(window.height / 24.0f, 14.0f, 40.0f), pad = size * 0.5f;
        const float wrap = float(window.width) - 2 * pad;
        const std::string text = notice_ + "  (tap to close)";
        const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
        noticeBottom_ = extent.y + 2 * pad;
        top.AddRectFilled({0, 0}, {float(window.width), noticeBottom_}, IM_COL32(150, 30, 40, 235));
        top.AddText(font_, size, {pad, pad}, IM_COL32(255, 255, 255, 255), text.c_str(), nullptr, wrap);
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
