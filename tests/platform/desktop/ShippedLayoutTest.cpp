// The shipped game in a hidden window, played in-process through the window's own backend (its
// ad network and overlay), where what is asserted is where things are laid out, not how they look.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/DesktopBackend.h"
#include "app/OpenPlay.h"
#include "core/Services.h"
#include "core/World.h"
#include "core/content/SceneFile.h"
#include "core/models/Widgets.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

namespace bg {
namespace {

const std::string kShipped = std::string(BABYGAME_SOURCE_DIR) + "/content/game";

// A second launch (consent given before) from the start scene, in a hidden 1920x1080 window.
class ShippedWindow {
public:
    explicit ShippedWindow(const std::string& name, int level) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = std::string(BABYGAME_BINARY_DIR) + "/desktop-test-output/" + name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = SqlitePreferenceStore::open(dir + "/prefs.db");
        for (const char* key : {"PrivacyPolicy", "PolicyAccept", "FirstTimeComing_1"}) store->setInt(key, 1);
        store->setInt("SelectedLevel", level);
        store->setInt("TotalLevelsUnlocked", level);
        store->setInt("TotalCoinsEarned", 420);
        std::ostringstream err;
        content = openGameContent(kShipped, err);
        if (!content) {
            error = err.str();
            return;
        }
        WindowOptions window;
        window.width = 1920;
        window.height = 1080;
        window.hidden = true;
        window.vsync = false;
        window.orientation = content->orientation();
        backend = std::make_unique<DesktopBackend>(window);
        int code = 0;
        play = openPlay(content.get(), *backend, {{store.get(), dir, 3}, 0}, error, code);
    }
    ~ShippedWindow() {
        if (play) play->end();
    }
    // One frame as the window's loop runs it: a frame that built a new scene is not drawn.
    // Whether it was drawn.
    bool frame() {
        const std::uint64_t scenes = play->world().scenesBuilt();
        backend->desktop().pumpEvents();
        play->frame(0.05);
        backend->overlay().tick(0.05);
        if (play->world().scenesBuilt() != scenes) return false;
        backend->desktop().drawFrame(play->world());
        return true;
    }
    // Frames until `done` holds, at most `limit`; whether it did.
    template <typename Done>
    bool frameUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }

    std::string dir, error;
    std::unique_ptr<SqlitePreferenceStore> store;
    std::unique_ptr<Content> content;
    std::unique_ptr<DesktopBackend> backend;
    std::unique_ptr<Play> play;
};

TEST(ShippedLayout, JoystickOfALevelEnteredFromTheMenuStaysOffTheBanner) {
    ShippedWindow w("shipped-joystick-banner", 0);
    ASSERT_TRUE(w.play) << w.error;
    World& world = w.play->world();
    ASSERT_TRUE(w.frameUntil([&] { return world.activeSceneName() == "MainMenu" && Services::screen().coveredStrip().height > 0; }, 200))
        << "the menu shows no banner";
    world.loadScene("Gameplay");
    // The objective's OK, pressed where it is laid out, hands the baby to the player.
    WidgetLayer& widgets = w.backend->desktop().widgets();
    WidgetBox ok;
    ASSERT_TRUE(w.frameUntil([&] { return widgets.boxOf("Canvas/Objective/OK", ok); }, 200)) << "no objective";
    w.frame();
    const glm::vec2 centre{ok.x + ok.w / 2, ok.y + ok.h / 2};
    widgets.pointerDown(centre);
    widgets.pointerUp(centre);
    const Joystick& stick = widgets.joystick();
    ASSERT_TRUE(w.frameUntil([&] { return stick.shown(); }, 200)) << "the level shows no joystick";
    const ScreenStrip strip = Services::screen().coveredStrip();
    ASSERT_GT(strip.height, 0) << "the banner went away in the level";
    ASSERT_FALSE(strip.top);
    // The strip in window pixels (the screen is the game area, the whole window here).
    const float scale = 1080.0f / float(Services::screen().height());
    const float stripTop = 1080.0f - strip.height * scale;
    EXPECT_LE(stick.centre().y + stick.radius(), stripTop) << "the joystick reaches into the banner's strip";
    // And it is still at the lower left: just above the strip.
    EXPECT_GT(stick.centre().y + stick.radius(), stripTop - 3 * stick.radius());
}

TEST(ShippedLayout, TheFirstDrawnFrameOfEachScreenShowsTheBalance) {
    ShippedWindow w("shipped-first-frame", 0);
    ASSERT_TRUE(w.play) << w.error;
    World& world = w.play->world();
    struct Screen {
        const char* scene;
        const char* counter;
    };
    for (const Screen& s : {Screen{"MainMenu", "Canvas/MainMenu/Coins/Text"}, Screen{"CharacterStore", "Canvas/Coins/Text"},
                            Screen{"LevelSelection", "Canvas/Coins/Text"}}) {
        if (world.activeSceneName() != "Start") world.loadScene(s.scene);  // the start scene hands over to the menu
        bool drawn = false;
        for (int i = 0; i < 200 && !(drawn && world.activeSceneName() == s.scene); ++i) drawn = w.frame();
        ASSERT_EQ(world.activeSceneName(), s.scene);
        SceneObject* counter = world.find(s.counter);
        ASSERT_TRUE(counter) << s.counter;
        EXPECT_EQ(counter->getComponent<TextLabel>()->text, "420") << s.scene << ": its first frame on screen";
    }
}

}  // namespace
}  // namespace bg
