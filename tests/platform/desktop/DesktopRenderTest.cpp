// Rendering, widgets and input of the desktop backend, offscreen (SDL_VIDEODRIVER=offscreen,
// Mesa's software rasteriser), compared against checked-in golden images.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/Play.h"
#include "app/Program.h"
#include "app/RunSetup.h"
#include "app/Runner.h"
#include "core/Input.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/content/SceneFile.h"
#include "core/models/Animation.h"
#include "core/models/Tween.h"
#include "core/models/Widgets.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/FrameTimes.h"

namespace bg {
namespace {

const std::string kContent = std::string(BABYGAME_SOURCE_DIR) + "/tests/platform/desktop/content";
const std::string kGolden = std::string(BABYGAME_SOURCE_DIR) + "/tests/platform/desktop/golden";
const std::string kOutput = std::string(BABYGAME_BINARY_DIR) + "/desktop-test-output";

constexpr int kWidth = 320, kHeight = 180;
constexpr int kTolerance = 6;  // per channel, out of 255

// A hidden window with the fixture content's scene open and one frame run.
class DesktopScene {
public:
    explicit DesktopScene(int scene, int width = kWidth, int height = kHeight) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        registerGameTypes();
        std::vector<ContentProblem> problems;
        content = Content::open(kContent, problems);
        if (!content) return;
        WindowOptions options;
        options.width = width;
        options.height = height;
        options.hidden = true;
        options.vsync = false;
        desktop = DesktopPlatform::open(options, kContent, error);
        if (!desktop) return;
        world = std::make_unique<World>();
        tweens = std::make_unique<TweenSystem>(*world);
        world->setBuildList(content->buildList());
        desktop->attach(world.get());
        opened = world->openScene(scene);
        frame();
    }
    ~DesktopScene() {
        if (desktop) desktop->attach(nullptr);
        if (world) world->clear();
        tweens.reset();
        world.reset();
        desktop.reset();
        Input::reset();
    }
    ImageData frame() {
        world->frame(1.0 / 60.0);
        desktop->drawFrame(*world);
        return desktop->readPixels();
    }
    bool ready() const { return desktop && opened; }

    std::unique_ptr<Content> content;
    std::string error;
    std::unique_ptr<DesktopPlatform> desktop;
    std::unique_ptr<World> world;
    std::unique_ptr<TweenSystem> tweens;
    bool opened = false;
};

// Compares with the golden image; on a difference writes the actual image and the difference
// beside the test output. BABYGAME_UPDATE_GOLDEN=1 writes the golden image instead.
void expectMatchesGolden(const ImageData& actual, const std::string& name) {
    const std::string golden = kGolden + "/" + name + ".png";
    if (const char* update = std::getenv("BABYGAME_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::filesystem::create_directories(kGolden);
        ASSERT_TRUE(savePng(golden, actual));
        return;
    }
    std::string error;
    std::optional<ImageData> expected = loadPng(golden, error);
    ASSERT_TRUE(expected) << error << " (run with BABYGAME_UPDATE_GOLDEN=1 to make it)";
    ImageDifference d = compareImages(*expected, actual, kTolerance);
    const bool same = d.sameSize && d.differingPixels == 0;
    if (!same) {
        std::filesystem::create_directories(kOutput);
        savePng(kOutput + "/" + name + ".actual.png", actual);
        if (d.sameSize) savePng(kOutput + "/" + name + ".diff.png", d.diff);
    }
    EXPECT_TRUE(d.sameSize) << name << ": " << actual.width << "x" << actual.height << " against " << expected->width
                            << "x" << expected->height;
    EXPECT_EQ(d.differingPixels, 0) << name << ": largest channel difference " << d.largest << "; actual and diff in "
                                    << kOutput;
}

struct GoldenCase {
    const char* name;
    int scene;
};

class DesktopGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(DesktopGolden, FrameMatchesGoldenImage) {
    DesktopScene s(GetParam().scene);
    ASSERT_TRUE(s.ready()) << s.error;
    expectMatchesGolden(s.frame(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DesktopGolden,
                         testing::Values(GoldenCase{"room", 0}, GoldenCase{"widgets", 1}, GoldenCase{"crowd", 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DesktopRender, TwoRendersOfTheSameFrameAreIdentical) {
    DesktopScene s(0);
    ASSERT_TRUE(s.ready()) << s.error;
    s.desktop->drawFrame(*s.world);
    ImageData a = s.desktop->readPixels();
    s.desktop->drawFrame(*s.world);
    ImageData b = s.desktop->readPixels();
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
}

TEST(DesktopRender, HiddenRendererAndSwappedTextureChangeTheFrame) {
    DesktopScene s(0);
    ASSERT_TRUE(s.ready()) << s.error;
    ImageData before = s.frame();
    // The shared material of the ball gets the floor's texture: the frame must change.
    auto skin = s.content->assets().find<Material>("skin");
    ASSERT_TRUE(skin);
    skin->mainTexture = s.content->assets().find<Texture>("checks");
    ImageData swapped = s.frame();
    EXPECT_GT(compareImages(before, swapped, kTolerance).differingPixels, 50);
    // The disabled renderer stays hidden when its object moves in front of the camera.
    s.world->find("Hidden")->transform().localPosition = {0, 2.2f, -4};
    EXPECT_EQ(compareImages(swapped, s.frame(), kTolerance).differingPixels, 0);
}

// The floor made of small triangles: those on which every pixel magnifies its texture are drawn
// with the sampler that has no mipmaps, the farther ones with the mipmapped one, and the frame is
// the very one the mipmapped sampler draws alone.
TEST(DesktopRender, MagnifiedTrianglesDrawTheSamePixelsWithoutTheMipChoice) {
    DesktopScene s(0, 640, 360);
    ASSERT_TRUE(s.ready()) << s.error;
    s.world->find("Floor")->getComponent<MeshSlot>()->mesh = std::make_shared<Mesh>("grid", "plane", "meshes/grid.obj");
    const ImageData chosen = s.frame();
    int baseLevel = 0, mipmapped = 0;
    for (const SceneRenderer::DrawItem& d : s.desktop->renderer().recordLast().draws)
        if (d.texture && d.model[0][0] > 7) ++(d.baseLevel ? baseLevel : mipmapped);  // the floor, 8 m wide
    EXPECT_GT(baseLevel, 0);
    EXPECT_GT(mipmapped, 0);
    s.desktop->renderer().setSamplerChoice(false);
    const ImageData all = s.frame();
    for (const SceneRenderer::DrawItem& d : s.desktop->renderer().recordLast().draws) EXPECT_FALSE(d.baseLevel);
    EXPECT_EQ(compareImages(all, chosen, 0).differingPixels, 0);
}

// A skinned model: each of its parts is drawn with the material of its slot, and its animator's
// state poses it. The fixture baby faces the camera in a blue dress.
TEST(DesktopRender, SkinnedModelShowsEveryPartAndFollowsItsAnimator) {
    DesktopScene s(3);
    ASSERT_TRUE(s.ready()) << s.error;
    struct Count {
        int dress = 0, skin = 0, top = -1;  // top: the highest row the model reaches
    };
    auto count = [](const ImageData& im) {
        Count c;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x) {
                const std::uint8_t* p = &im.rgba[std::size_t(y * im.width + x) * 4];
                const int r = p[0], g = p[1], b = p[2];
                c.dress += b > r + 90 && b > g + 40;
                c.skin += r > 170 && r > b + 35 && g > b;
                // The clear colour is #BFE3FF; anything else is the model.
                if (c.top < 0 && (std::abs(r - 0xBF) > 12 || std::abs(g - 0xE3) > 12 || std::abs(b - 0xFF) > 12)) c.top = y;
            }
        return c;
    };
    const Count idle = count(s.frame());
    EXPECT_GT(idle.dress, 400);
    EXPECT_GT(idle.skin, 400);

    auto dress = s.content->assets().find<Material>("dress");
    ASSERT_TRUE(dress);
    dress->color = {0.9f, 0.3f, 0.3f, 1.0f};
    EXPECT_LT(count(s.frame()).dress, idle.dress / 10);

    Animator* animator = s.world->find("Baby")->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    animator->play("crawl");
    for (int i = 0; i < 15; ++i) s.frame();
    const Count crawling = count(s.frame());
    EXPECT_GT(crawling.top, idle.top + 10) << "on all fours the head comes down";
}

// Solids are drawn with their back faces culled: a mirrored one (a negative scale turns its
// winding over) must still show its outside. The box and the can are symmetric across X, so
// mirrored they look the same; with the wrong front face they would show their insides.
TEST(DesktopRender, MirroredSolidsShowTheirOutside) {
    DesktopScene s(0);
    ASSERT_TRUE(s.ready()) << s.error;
    ImageData plain = s.frame();
    for (const char* name : {"Box", "Can"}) s.world->find(name)->transform().localScale.x *= -1;
    EXPECT_EQ(compareImages(plain, s.frame(), kTolerance).differingPixels, 0);
}

TEST(DesktopRender, LowerSceneResolutionKeepsWidgetsAtWindowSize) {
    DesktopScene s(1);
    ASSERT_TRUE(s.ready()) << s.error;
    s.world->find("Box")->transform().localPosition = {-2.0f, 0.5f, 0};  // out from behind the button
    ImageData full = s.frame();
    Services::screen().setResolution(kWidth / 4, kHeight / 4, false);
    ImageData low = s.frame();
    EXPECT_EQ(low.width, kWidth);
    EXPECT_EQ(low.height, kHeight);
    // The 3D box blurs at a quarter resolution; the title (a widget) is drawn as before.
    WidgetLayer::Box title;
    ASSERT_TRUE(s.desktop->widgets().boxOf("Canvas/Title", title));
    int titleDiff = 0, otherDiff = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::size_t i = (std::size_t(y) * kWidth + x) * 4;
            bool differs = std::abs(int(full.rgba[i]) - int(low.rgba[i])) > kTolerance;
            (title.contains({float(x), float(y)}) ? titleDiff : otherDiff) += differs ? 1 : 0;
        }
    EXPECT_EQ(titleDiff, 0);
    EXPECT_GT(otherDiff, 0);

}

// The game sets resolutions in display pixels; the desktop draws that share of the window.
TEST(DesktopRender, SceneIsDrawnAtTheWindowSizeTimesTheQualityFactor) {
    DesktopScene s(1);
    ASSERT_TRUE(s.ready()) << s.error;
    s.frame();
    EXPECT_EQ(s.desktop->sceneSize().width, kWidth);
    EXPECT_EQ(s.desktop->sceneSize().height, kHeight);
    const Resolution display = Services::screen().currentResolution();
    ASSERT_NE(display.width, kWidth) << "the display must differ from the window for this to show anything";
    Services::screen().setResolution(display.width / 2, display.height / 2, false);
    s.frame();
    EXPECT_EQ(s.desktop->sceneSize().width, kWidth / 2);
    EXPECT_EQ(s.desktop->sceneSize().height, kHeight / 2);
    Services::screen().setResolution(display.width, display.height, false);
    s.frame();
    EXPECT_EQ(s.desktop->sceneSize().width, kWidth);
}

// An opaque panel over the whole window hides the 3D view: it is not drawn. One that lets it show
// through (translucent, or short of an edge) does not.
TEST(DesktopRender, AnOpaqueFullWindowPanelSkipsThe3DView) {
    DesktopScene s(1);
    ASSERT_TRUE(s.ready()) << s.error;
    SceneObject* cover = s.world->createObject("Cover", s.world->find("Canvas"));
    auto* layout = cover->addComponent<RectLayout>();
    auto* image = cover->addComponent<Image>();
    struct Case {
        float alpha;
        float right;  // anchorMax.x
        bool drawn;
    };
    for (const Case& c : {Case{1.0f, 1.0f, false}, Case{0.9f, 1.0f, true}, Case{1.0f, 0.98f, true}}) {
        image->color = {0.2f, 0.4f, 0.6f, c.alpha};
        layout->anchorMax = {c.right, 1.0f};
        ImageData shown = s.frame();
        EXPECT_EQ(s.desktop->sceneSize().width, c.drawn ? kWidth : 0) << c.alpha << " " << c.right;
        if (!c.drawn) {  // what the player sees is the panel alone
            EXPECT_EQ(int(shown.rgba[0]), 51);
            EXPECT_EQ(int(shown.rgba[(std::size_t(kHeight) * kWidth - 1) * 4 + 2]), 153);
        }
    }
    // A textured panel hides the view once its texture is known to have no transparency.
    layout->anchorMax = {1.0f, 1.0f};
    image->color = {1, 1, 1, 1};
    auto solid = std::make_shared<Texture>("solid", 4, 4);
    auto glass = std::make_shared<Texture>("glass", 4, 4);
    glass->patternColors[0] = {1, 1, 1, 0.5f};
    for (const auto& [texture, drawn] : {std::pair{solid, false}, std::pair{glass, true}}) {
        image->sprite = std::make_shared<Sprite>(texture->name(), texture);
        s.frame();  // the texture is made on its first draw
        s.frame();
        EXPECT_EQ(s.desktop->sceneSize().width, drawn ? kWidth : 0) << texture->name();
    }
}

TEST(DesktopWidgets, MouseClickKeyboardFocusAndSliderDrag) {
    DesktopScene s(1);
    ASSERT_TRUE(s.ready()) << s.error;
    WidgetLayer& w = s.desktop->widgets();
    WidgetLayer::Box play, volume;
    ASSERT_TRUE(w.boxOf("Canvas/PlayButton", play));
    ASSERT_TRUE(w.boxOf("Canvas/Volume", volume));
    auto* title = s.world->find("Canvas/Title")->getComponent<TextLabel>();
    auto* slider = s.world->find("Canvas/Volume")->getComponent<Slider>();

    // A press that leaves the button before the release does not click.
    w.pointerDown({play.x + 5, play.y + 5});
    w.pointerUp({play.x - 20, play.y - 20});
    EXPECT_EQ(title->text, "Baby Day");
    w.pointerDown({play.x + play.w / 2, play.y + play.h / 2});
    w.pointerUp({play.x + play.w / 2, play.y + play.h / 2});
    EXPECT_EQ(title->text, "Clicked");
    ASSERT_NE(s.desktop->audio(), nullptr);
    EXPECT_EQ(s.desktop->audio()->generatedClips(), 1);  // "click" has no file: a tone stands in

    w.pointerDown({volume.x + volume.w * 0.25f, volume.y + volume.h / 2});
    EXPECT_NEAR(slider->value(), 2.5f, 0.1f);
    w.pointerMove({volume.x + volume.w * 2, volume.y});  // dragged past the end: clamped
    w.pointerUp({volume.x + volume.w * 2, volume.y});
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);

    // Keyboard: Tab focuses the button, Tab again the slider; Left steps it down a tenth.
    auto key = [&](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        s.desktop->handleEvent(e);
    };
    title->setText("Baby Day");
    key(SDLK_TAB);
    key(SDLK_RETURN);
    EXPECT_EQ(title->text, "Clicked");
    key(SDLK_TAB);
    key(SDLK_LEFT);
    EXPECT_FLOAT_EQ(slider->value(), 9.0f);

    key(SDLK_ESCAPE);
    s.world->frame(1.0 / 60.0);
    EXPECT_TRUE(Input::backPressed());
}

// While the developer panel is open, a click over it is the panel's: the button beneath it is
// not pressed, not even by a press there that is released elsewhere. Closed, the click lands.
TEST(DesktopWidgets, APointerOverTheDeveloperPanelReachesNoWidget) {
    DesktopScene s(1);
    ASSERT_TRUE(s.ready()) << s.error;
    auto* title = s.world->find("Canvas/Title")->getComponent<TextLabel>();
    WidgetLayer::Box play;
    ASSERT_TRUE(s.desktop->widgets().boxOf("Canvas/PlayButton", play));
    const int x = int(play.x + play.w / 2), y = int(play.y + play.h / 2);
    auto mouse = [&](Uint32 type, int at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = at;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = at;
            e.button.y = y;
        }
        s.desktop->handleEvent(e);
    };
    auto click = [&](int down, int up) {
        mouse(SDL_MOUSEMOTION, down);
        mouse(SDL_MOUSEBUTTONDOWN, down);
        mouse(SDL_MOUSEMOTION, up);
        mouse(SDL_MOUSEBUTTONUP, up);
    };
    s.desktop->panel().toggle();
    s.frame();  // the panel is drawn at the upper left, over the button
    click(x, x);
    EXPECT_EQ(title->text, "Baby Day");
    s.desktop->panel().toggle();
    s.frame();
    click(x, x);
    EXPECT_EQ(title->text, "Clicked");
}

// The frame-time figures: over the frames recorded so far (not the empty ring), with the median of
// an even count halfway between its middle two.
TEST(DeveloperPanel, FrameSummaryHasTheWorstTheMedianAndTheRate) {
    struct Case {
        std::vector<double> seconds;
        int frames;
        float worstMs, medianMs, fps;
    };
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{0.010, 0.010, 0.010, 0.030}, 4, 30, 10, 4 / 0.060f},
        {{0.020, 0.010, 0.040}, 3, 40, 20, 3 / 0.070f},
        {std::vector<double>(300, 1.0 / 60), 240, 1000.0f / 60, 1000.0f / 60, 60},  // the ring keeps the last 240
    };
    for (const Case& c : cases) {
        SimulatedNetwork network;
        DeveloperPanel panel(network, std::make_shared<RecentLog>());
        for (double t : c.seconds) panel.recordFrame(t);
        FrameSummary f = panel.frameSummary();
        EXPECT_EQ(f.frames, c.frames);
        EXPECT_NEAR(f.worstMs, c.worstMs, 1e-3);
        EXPECT_NEAR(f.medianMs, c.medianMs, 1e-3);
        EXPECT_NEAR(f.fps, c.fps, 0.01);
    }
}

// `--frame-stats`: nearest-rank median and 99th percentile of the frames kept (the last N), real
// and processor time apart.
TEST(FrameTimes, MedianAndP99OfTheLastFrames) {
    struct Case {
        int keep, frames;
        double median, p99, worst;
    };
    const Case cases[] = {
        {100, 100, 50, 99, 100},  // 1..100 ms
        {10, 10, 95, 100, 100},   // the last 10 of 1..100
        {1000, 100, 50, 99, 100},
    };
    for (const Case& c : cases) {
        FrameTimes times(c.keep);
        for (int ms = 1; ms <= 100; ++ms) times.add(ms, 2.0 * ms);
        const FrameTimes::Summary s = times.summary();
        EXPECT_EQ(s.frames, c.frames) << c.keep;
        EXPECT_EQ(s.medianMs, c.median) << c.keep;
        EXPECT_EQ(s.p99Ms, c.p99) << c.keep;
        EXPECT_EQ(s.worstMs, c.worst) << c.keep;
        EXPECT_EQ(s.cpuMedianMs, 2 * c.median) << c.keep;
        EXPECT_EQ(s.cpuP99Ms, 2 * c.p99) << c.keep;
    }
    FrameTimes none(5);
    EXPECT_EQ(none.line(640, 360, 640, 360), "frame-stats: no frame was drawn");
    FrameTimes one(5);
    one.add(12.5, 20);
    EXPECT_EQ(one.line(1920, 1080, 1280, 720),
              "frame-stats: 1 frames, window 1920x1080, 3D view 1280x720: median 12.50 ms, p99 12.50 ms, worst 12.50 ms; "
              "processor median 20.00 ms, p99 20.00 ms");
}

TEST(DesktopWidgets, JoystickDragSetsTheMoveAxis) {
    DesktopScene s(2);
    ASSERT_TRUE(s.ready()) << s.error;
    WidgetLayer& w = s.desktop->widgets();
    // The joystick sits at the lower left of the safe area; find its centre by pressing where
    // it is drawn and pushing right and up.
    glm::vec2 centre{0, 0};
    ImageData frame = s.frame();
    (void)frame;
    const float r = std::max(40.0f, std::min(float(kWidth), float(kHeight)) * 0.09f);
    centre = {r * 1.6f, kHeight - r * 1.6f};
    w.pointerDown(centre);
    w.pointerMove(centre + glm::vec2(r * 2, -r * 2));  // beyond the rim: full deflection
    w.updateMoveAxis();
    glm::vec2 axis = Input::moveAxis();
    EXPECT_NEAR(axis.x, 0.7071f, 0.01f);
    EXPECT_NEAR(axis.y, 0.7071f, 0.01f);
    w.pointerUp(centre);
    w.updateMoveAxis();
    EXPECT_EQ(Input::moveAxis(), glm::vec2(0.0f));
}

TEST(DesktopPlay, BadContentAndBadSessionAreReportedBeforeAnyWindow) {
    const std::filesystem::path dir = std::filesystem::path(kOutput) / "bad-content";
    std::filesystem::create_directories(dir / "scenes");
    {
        std::ofstream(dir / "build.json") << R"({"scenes": [{"name": "A", "file": "scenes/a.json"}]})";
        std::ofstream(dir / "scenes/a.json") << R"({"format": 1, "objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})";
        std::ofstream(dir / "bad.events") << "3 wiggle 1 2\n";
    }
    // No display driver that works: reaching the window would fail differently (kNoDevice).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::ostringstream out, err;
    EXPECT_EQ(runProgram({"play", "--content", dir.string(), "--data-dir", (dir / "data").string()}, out, err), kBadInput);
    EXPECT_NE(err.str().find("NoSuchType"), std::string::npos) << err.str();
    std::ostringstream err2;
    EXPECT_EQ(runProgram({"play", "--content", kContent, "--events", (dir / "bad.events").string()}, out, err2), kBadInput);
    EXPECT_NE(err2.str().find("bad.events:1: error"), std::string::npos) << err2.str();
    std::ostringstream err3;
    EXPECT_EQ(runProgram({"play", "--content", kContent, "--scene", "9"}, out, err3), kBadInput);
    EXPECT_NE(err3.str().find("--scene 9: the build list has 4 scenes"), std::string::npos) << err3.str();
}

// A mistake in a session file names the word and the nearest right one, line by line; a folder
// given as the session says so.
TEST(DesktopPlay, SessionMistakesNameTheWordAndTheNearestStep) {
    const std::filesystem::path dir = std::filesystem::path(kOutput) / "session-mistakes";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "typos.events") << "1 clik 3 4\n2 key Escap\n3 screenshot\n4 click 5\n5 wiggle\n";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::ostringstream out, err;
    EXPECT_EQ(runProgram({"play", "--content", kContent, "--events", (dir / "typos.events").string()}, out, err), kBadInput);
    const std::string file = (dir / "typos.events").string();
    EXPECT_EQ(err.str(), file + ":1: error: unknown step \"clik\" (closest: click)\n" +
                         file + ":2: error: unknown key \"Escap\" (closest: Escape)\n" +
                         file + ":3: error: screenshot needs a file: FRAME screenshot FILE\n" +
                         file + ":4: error: click needs a position: FRAME click X Y\n" +
                         file + ":5: error: unknown step \"wiggle\" (steps: click, press, release, move, key, keydown, "
                                "keyup, pad, screenshot, quit)\n");
    // Out of frame order: named with the step it comes after; equal frames are fine.
    std::ofstream(dir / "order.events") << "10 click 1 1\n10 key Escape\n# 5 quit\n30 move 2 2\n20 click 3 3\n40 quit\n";
    const std::string order = (dir / "order.events").string();
    std::ostringstream err3;
    EXPECT_EQ(runProgram({"play", "--content", kContent, "--events", order}, out, err3), kBadInput);
    EXPECT_EQ(err3.str(), order + ":5: error: frame 20 comes after frame 30 (line 4): steps must be in frame order\n");
    std::ostringstream err2;
    EXPECT_EQ(runProgram({"play", "--content", kContent, "--events", dir.string()}, out, err2), kBadInput);
    EXPECT_EQ(err2.str(), "error: cannot read the session " + dir.string() + ": it is a folder, not a session file\n");
}

TEST(DesktopPlay, MissingDisplayIsOneLineAndANonZeroExit) {
    std::string before = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    std::ostringstream out, err;
    int code = runProgram({"play", "--content", kContent, "--data-dir", kOutput + "/no-display"}, out, err);
    setenv("SDL_VIDEODRIVER", before.empty() ? "offscreen" : before.c_str(), 1);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(code, kNoDevice);
    const std::string text = err.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.rfind("error: cannot open the display", 0), 0u) << text;
}

}  // namespace
}  // namespace bg

namespace bg {
namespace {

// The session example of docs/desktop.md, played offscreen.
TEST(DesktopPlay, DocumentedSessionRuns) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::ifstream doc(std::string(BABYGAME_SOURCE_DIR) + "/docs/desktop.md");
    std::stringstream text;
    text << doc.rdbuf();
    const std::string all = text.str();
    auto marker = all.find("<!-- session example -->");
    ASSERT_NE(marker, std::string::npos);
    auto begin = all.find("```\n", marker) + 4;
    std::string session = all.substr(begin, all.find("```", begin) - begin);
    const std::string dir = kOutput + "/documented-session";
    std::filesystem::create_directories(dir);
    std::string shot = dir + "/end.png";
    std::filesystem::remove(shot);
    for (auto at = session.find("end.png"); at != std::string::npos; at = session.find("end.png", at + shot.size()))
        session.replace(at, 7, shot);
    std::ofstream(dir + "/session.events") << session;
    std::ostringstream out, err;
    int code = runProgram({"play", "--content", kContent, "--scene", "1", "--window", "640x360", "--data-dir",
                           dir + "/data", "--events", dir + "/session.events", "--frame-time", "0.016"},
                          out, err);
    EXPECT_EQ(code, kPassed) << err.str();
    std::string error;
    auto image = loadPng(shot, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 640);
}

}  // namespace
}  // namespace bg

namespace bg {
namespace {

// The shipped game through `babygame play` itself (its run, modules and ad network), offscreen:
// each screen at a landscape monitor's, a phone's and a tablet's size, a screenshot at a fixed
// frame of a fresh data folder (reached by clicks where needed), against its golden image. The
// images are compared and kept at a quarter of their size: what a person reviews when the look
// changes, small enough for the repository.
struct ShippedCase {
    const char* name;
    int scene;
    int frame;
    const char* seed;   // a runner script preparing the data folder, or nullptr
    // Clicks before the screenshot: frame, and the point as fractions of the window.
    struct Click {
        int frame;
        float x, y;
    };
    std::vector<Click> clicks;
    const char* keys = nullptr;  // key steps of the session file ("FRAME keydown W" lines), or nullptr
    const char* frameTime = "0.02";
};

struct ShippedSize {
    int width, height;
};

ImageData quarter(const ImageData& in) {
    ImageData out;
    out.width = in.width / 4;
    out.height = in.height / 4;
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        sum += in.rgba[(std::size_t(y * 4 + dy) * in.width + (x * 4 + dx)) * 4 + c];
                out.rgba[(std::size_t(y) * out.width + x) * 4 + c] = std::uint8_t((sum + 8) / 16);
            }
    return out;
}

class ShippedGolden : public testing::TestWithParam<std::tuple<ShippedCase, ShippedSize>> {};

TEST_P(ShippedGolden, ScreenMatchesGoldenImage) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto& [c, size] = GetParam();
    const std::string content = std::string(BABYGAME_SOURCE_DIR) + "/content/game";
    const std::string tag = std::string(c.name) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
    const std::string dir = kOutput + "/shipped-" + tag;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ostringstream out, err;
    if (c.seed) {
        std::ofstream(dir + "/seed.script") << c.seed;
        ASSERT_EQ(runProgram({"run", "--content", content, "--data-dir", dir + "/data", "--script", dir + "/seed.script"},
                             out, err),
                  kPassed)
            << out.str() << err.str();
    }
    const std::string shot = dir + "/shot.png";
    {
        // The session plays its steps in file order: clicks and keys go in by frame.
        std::vector<std::pair<int, std::string>> steps;
        for (const auto& click : c.clicks)
            steps.emplace_back(click.frame, " click " + std::to_string(int(click.x * size.width)) + " " +
                                                std::to_string(int(click.y * size.height)));
        std::istringstream keys(c.keys ? c.keys : "");
        for (int frame = 0; keys >> frame;) {
            std::string rest;
            std::getline(keys, rest);
            steps.emplace_back(frame, rest);
        }
        std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::ofstream session(dir + "/session.events");
        for (const auto& [frame, step] : steps) session << frame << step << "\n";
        session << c.frame << " screenshot " << shot << "\n" << c.frame + 1 << " quit\n";
    }
    const std::string window = std::to_string(size.width) + "x" + std::to_string(size.height);
    ASSERT_EQ(runProgram({"play", "--content", content, "--scene", std::to_string(c.scene), "--window", window,
                          "--data-dir", dir + "/data", "--events", dir + "/session.events", "--frame-time", c.frameTime,
                          "--seed", "3"},
                         out, err),
              kPassed)
        << out.str() << err.str();
    std::string error;
    std::optional<ImageData> image = loadPng(shot, error);
    ASSERT_TRUE(image) << error;
    expectMatchesGolden(quarter(*image), "shipped_" + tag);
}

std::string shippedName(const testing::TestParamInfo<std::tuple<ShippedCase, ShippedSize>>& info) {
    const ShippedCase& c = std::get<0>(info.param);
    const ShippedSize& size = std::get<1>(info.param);
    return std::string(c.name) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

constexpr const char* kLevelZero = "pref set int SelectedLevel 0\npref set int TotalLevelsUnlocked 0\n";
constexpr const char* kLevelOne = "pref set int SelectedLevel 1\npref set int TotalLevelsUnlocked 1\n";
constexpr const char* kLevelSix = "pref set int SelectedLevel 6\npref set int TotalLevelsUnlocked 6\n";
// A second launch with some coins and levels: the start scene, which keeps the wallet every later
// scene reads, hands over to the menu by itself (a scene opened on its own has no wallet).
constexpr const char* kSomeCoins =
    "pref set int PrivacyPolicy 1\npref set int PolicyAccept 1\npref set int FirstTimeComing_1 1\n"
    "pref set int TotalCoinsEarned 420\npref set int TotalLevelsUnlocked 3\n";
// Level 0 after a dress-up visit that bought and wore cloth 3 (a yellow romper): the level wears it.
constexpr const char* kLevelZeroDressed =
    "pref set int TotalCoinsEarned 420\nscene 1\nframes 2\npress Canvas/MainMenu/Customize\n"
    "press Canvas/PlayerPanel/Chooser/Cloth\npress Canvas/PlayerPanel/ClothList/Item3\npress Canvas/PlayerPanel/Buy\n"
    "pref expect int TotalCoinsEarned 320\npref set int SelectedLevel 0\npref set int TotalLevelsUnlocked 0\n";
// A second launch (consent given before): the start scene hands over to the menu by itself.
constexpr const char* kConsented =
    "pref set int PrivacyPolicy 1\npref set int PolicyAccept 1\npref set int FirstTimeComing_1 1\n"
    "pref set int TotalCoinsEarned 1000\n";
// At 10 frames a second: the walk of level 0 (as xvfb_level.sh walks it): W to the high chair, A to
// the bottle after the hand-over, D back to the chair once the camera is behind the baby again.
constexpr const char* kWalkLevelZero =
    "152 keydown W\n176 keyup W\n201 keydown A\n211 keyup A\n215 keydown D\n225 keyup D\n";

// The consent prompt, the main menu, its gift box and dress-up screens (a click on Gifts, on Dress
// up, then on Clothes and an item), the character store and the level selection with some levels
// open (each reached from the start scene, with the banner up by the screenshot), level 0 with its objective
// up after the loading panel, three rooms, and the two outcome panels: level 0 completed on the
// game's own path (start scene, menu, store, level selection, the interstitials it shows closed by
// their close button; the wallet of the start scene pays the reward the panel counts up), and
// level 6 failed when its clock runs out.
INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedGolden,
    testing::Combine(testing::Values(ShippedCase{"start", 0, 30, nullptr, {}}, ShippedCase{"menu", 0, 150, kSomeCoins, {}},
                                     ShippedCase{"gifts", 0, 150, kSomeCoins, {{40, 0.125f, 0.5f}}},
                                     ShippedCase{"dressup", 0, 150, kSomeCoins, {{40, 0.5f, 0.69f}}},
                                     // Its clothes, cloth 3 previewed with its price.
                                     ShippedCase{"clothes", 0, 150, kSomeCoins,
                                                 {{40, 0.5f, 0.69f}, {60, 0.175f, 0.85f}, {70, 0.485f, 0.85f}}},
                                     ShippedCase{"store", 0, 150, kSomeCoins, {{40, 0.5f, 0.52f}}},
                                     ShippedCase{"levels", 0, 150, kSomeCoins, {{40, 0.5f, 0.52f}, {80, 0.609f, 0.89f}}},
                                     ShippedCase{"level0", 4, 80, kLevelZero, {}},
                                     // Three rooms with the baby in them, its objective dismissed.
                                     ShippedCase{"kitchen", 4, 190, kLevelZeroDressed, {{150, 0.5f, 0.597f}}},
                                     ShippedCase{"bathroom", 4, 190, kLevelOne, {{150, 0.5f, 0.597f}}},
                                     ShippedCase{"nursery", 4, 190, kLevelSix, {{150, 0.5f, 0.597f}}},
                                     ShippedCase{"complete",
                                                 0,
                                                 385,
                                                 kConsented,
                                                 {{50, 0.5f, 0.49f},
                                                  {70, 0.609f, 0.82f},
                                                  {85, 0.154f, 0.35f},
                                                  {125, 0.985f, 0.035f},
                                                  {150, 0.5f, 0.575f},
                                                  {320, 0.985f, 0.035f}},
                                                 kWalkLevelZero,
                                                 "0.1"},
                                     ShippedCase{"failed", 4, 185, kLevelSix, {{15, 0.5f, 0.597f}}, nullptr, "0.1"}),
                     testing::Values(ShippedSize{1920, 1080}, ShippedSize{2340, 1080}, ShippedSize{2048, 1536})),
    shippedName);

// The menu opened on its own with a fresh data folder, as the web page's test opens it: that test
// compares its frame with this one (no wallet, so 0 coins; no banner yet).
INSTANTIATE_TEST_SUITE_P(Opened, ShippedGolden,
                         testing::Combine(testing::Values(ShippedCase{"menu_opened", 1, 40, nullptr, {}}),
                                          testing::Values(ShippedSize{1920, 1080})),
                         shippedName);

// Dress-up with the third baby chosen in the store: its own hair style, face and white hair,
// wearing the first items.
constexpr const char* kCharacterTwo =
    "pref set int PrivacyPolicy 1\npref set int PolicyAccept 1\npref set int FirstTimeComing_1 1\n"
    "pref set int TotalCoinsEarned 420\npref set int currentSelectedPlayer 2\n";
INSTANTIATE_TEST_SUITE_P(Character, ShippedGolden,
                         testing::Combine(testing::Values(ShippedCase{"dressup_character2", 0, 150, kCharacterTwo,
                                                                      {{40, 0.5f, 0.69f}}}),
                                          testing::Values(ShippedSize{1920, 1080})),
                         shippedName);

constexpr const char* kTextSize0 = "pref set int TotalCoinsEarned 420\npref set int PrivacyPolicy 1\npref set int TextScale 0\n";
constexpr const char* kTextSize1 = "pref set int TotalCoinsEarned 420\npref set int PrivacyPolicy 1\npref set int TextScale 1\n";
constexpr const char* kTextSize2 = "pref set int TotalCoinsEarned 420\npref set int PrivacyPolicy 1\npref set int TextScale 2\n";

// The settings panel, opened by the main menu's Settings button, at each text size of its own.
INSTANTIATE_TEST_SUITE_P(
    Settings, ShippedGolden,
    testing::Combine(testing::Values(ShippedCase{"settings100", 1, 40, kTextSize0, {{20, 0.875f, 0.5f}}},
                                     ShippedCase{"settings125", 1, 40, kTextSize1, {{20, 0.875f, 0.5f}}},
                                     ShippedCase{"settings150", 1, 40, kTextSize2, {{20, 0.875f, 0.5f}}}),
                     testing::Values(ShippedSize{1920, 1080})),
    shippedName);

}  // namespace
}  // namespace bg
