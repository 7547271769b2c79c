/*
 * Lays out each scene of a content folder at a table of screen sizes and collects the places where
 * a widget leaves the screen or safe area, sits under the banner, overlaps another or cannot hold
 * its text. `checkLayout` builds one scene at a time in its own `Run` and hands it to a
 * `SceneCheck`, which goes through text steps, screens and banner states, first as the scene
 * opened and then once per hidden panel. The scenes share one `found` map from problem to screens,
 * turned into lines only at the end, so a fault seen at ten sizes is still one line.
 */
#include "app/CheckLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <map>
#include <string>

#include "app/Modules.h"
#include "app/Runner.h"
#include "core/Prefs.h"
#include "core/Run.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "core/base/Log.h"
#include "core/content/SceneFile.h"
#include "core/models/WidgetLayout.h"
#include "core/models/Widgets.h"
#include "device/SafeAera.h"
#include "platform/headless/HeadlessServices.h"
#include "progress/PlayerSettings.h"
#include "progress/PrefKeys.h"

#ifdef BABYGAME_HAS_DESKTOP
#include <imgui.h>

#include "platform/desktop/FontSet.h"
#endif

namespace bg {
namespace {

// The simulated network's adaptive banner: the screen's width, 50 pixels, at the bottom (what the
// shipped game asks for).
constexpr float kBannerHeight = 50;

// Text extents at a drawn size, from the interface font itself when the program has it.
class TextMeasure {
public:
    TextMeasure() {
#ifdef BABYGAME_HAS_DESKTOP
        atlas_ = std::make_unique<ImFontAtlas>();
        fonts_ = std::make_unique<FontSet>(*atlas_, BABYGAME_UI_FONT);
#endif
    }
    // Height of the text wrapped at `width`, and the width of its widest word.
    std::pair<float, float> measure(const std::string& text, float pixels, float width) {
#ifdef BABYGAME_HAS_DESKTOP
        FontSet::Extent e = fonts_->measure(text, pixels, width);
        return {e.size.y, e.widestWord};
#else
        // A rounded font's average advance is about 0.55 of its size.
        float widest = 0, line = 0;
        // The added space closes the last word, which would otherwise never reach `widest`. At 20
        // pixels a character counts 11, so "Play now" has a widest word of 44; its 8 characters
        // make 88, which in a width of 50 is 2 lines, 40 pixels high.
        for (char c : text + " ") {
            if (c == ' ') widest = std::max(widest, line), line = 0;
            else line += pixels * 0.55f;
        }
        const float lines = std::max(1.0f, std::ceil(float(text.size()) * pixels * 0.55f / std::max(1.0f, width)));
        return {lines * pixels, widest};
#endif
    }

private:
#ifdef BABYGAME_HAS_DESKTOP
    // Declared before `fonts_`, which is built on it, so it is also destroyed after it.
    std::unique_ptr<ImFontAtlas> atlas_;
    std::unique_ptr<FontSet> fonts_;
#endif
};

std::string sizeText(float w, float h) { return std::to_string(int(std::lround(w))) + "x" + std::to_string(int(std::lround(h))); }

// Strict: the walk starts at the parent of `b`, so an object is not its own ancestor.
bool isAncestor(const SceneObject* a, const SceneObject* b) {
    for (const SceneObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// The checks of one opened scene. `safeAreas` has to be filled before `checkAll` runs; the
// references belong to `checkLayout`, and `found` carries over from scene to scene.
struct SceneCheck {
    World& world;
    HeadlessScreen& screen;
    TextMeasure& text;
    ScreenOrientation orientation;
    std::string file;
    std::vector<SafeAera*> safeAreas;
    std::map<std::string, std::vector<std::string>>& found;  // "file: path: what" -> the screens
    WidgetLayout layout;
    std::string textTag;  // " text 125 %" while checking at a larger text size

    void check(const LayoutScreen& s, bool banner) {
        const WidgetBox area = gameAreaFor(s.width, s.height, orientation);
        // The order matters from here to the build: the screen takes the new values first, then
        // the safe area components run against them, and only then is the layout built from the
        // result. Otherwise widgets would be judged with the previous screen's values.
        screen.setScreen(int(area.w), int(area.h));
        screen.setSafeArea(s.notch, 0, area.w - s.notch, area.h);
        screen.setCoveredStrip(banner ? ScreenStrip{false, kBannerHeight} : ScreenStrip{});
        for (SafeAera* fit : safeAreas) fit->_SafeAera();
        layout.build(world, {{float(s.width), float(s.height)}, area, layoutBoxFor(screen, area)});

        // With a game area of 2340x1080 at the origin and a notch of 80, `safe` runs from x 80 for
        // 2260 pixels, and `strip` covers y 1030 to 1080.
        const WidgetBox safe{area.x + s.notch, area.y, area.w - s.notch, area.h};
        const WidgetBox strip{area.x, area.y + area.h - kBannerHeight, area.w, kBannerHeight};
        const std::string where = sizeText(float(s.width), float(s.height)) + (s.notch > 0 ? " notch" : "") +
                                  (banner ? " banner" : "") + textTag;
        auto report = [&](const LaidOutWidget& w, const std::string& what) {
            std::vector<std::string>& at = found[file + ": " + w.raw->path() + ": " + what];
            // The same widget comes up again on the same screen when `checkAll` is repeated for
            // each hidden panel, so a screen already listed is not added twice.
            if (std::find(at.begin(), at.end(), where) == at.end()) at.push_back(where);
        };
        const auto& widgets = layout.widgets();
        for (std::size_t i = layout.firstDrawn(); i < widgets.size(); ++i) {
            const LaidOutWidget& w = widgets[i];
            const bool hasText = w.label && !w.label->text.empty();
            // Only what can be used or read counts, and only if more than half a pixel of it is
            // left after clipping.
            if (!(w.interactive() || hasText) || w.clip.w <= 0.5f || w.clip.h <= 0.5f) continue;
            if (!w.clip.inside(area)) report(w, "outside the screen");
            else if (!w.clip.inside(safe)) report(w, "outside the safe area");
            if (banner && w.clip.intersect(strip).w > 0.5f && w.clip.intersect(strip).h > 0.5f)
                report(w, "under the banner strip");
            if (hasText) {
                const float size = w.label->drawnSize(w.scale);
                // Measured against the whole box, not the clipped part, so text partly cut off by
                // clipping is not reported for that. The widest word is compared too, since
                // wrapping cannot narrow a single word; one pixel of excess is tolerated.
                auto [height, widest] = text.measure(w.label->text, size, w.box.w);
                if (height > w.box.h + 1 || widest > w.box.w + 1)
                    report(w, "the text \"" + w.label->text + "\" does not fit its rectangle at its drawn size");
            }
            if (!w.interactive()) continue;
            // Looking only at earlier widgets takes each pair once, and the later one is named as
            // the overlapping one. A widget inside another, at any depth, is expected to cover it
            // and is passed over.
            for (std::size_t j = layout.firstDrawn(); j < i; ++j) {
                const LaidOutWidget& o = widgets[j];
                if (!o.interactive() || o.layer != w.layer) continue;
                WidgetBox both = w.clip.intersect(o.clip);
                if (both.w <= 1 || both.h <= 1 || isAncestor(o.raw, w.raw) || isAncestor(w.raw, o.raw)) continue;
                report(w, "overlaps " + o.raw->path() + ", a widget of the same layer");
            }
        }
    }

    void checkAll(const std::vector<LayoutScreen>& screens, const std::vector<int>& textSteps) {
        for (int step : textSteps) {
            // Through the store, as the player's setting reaches the window.
            Prefs::setInt(keys::TextScale, step);
            settings::applyStored();
            // Read back from the settings after they are applied, so the tag names the size in
            // force.
            const int percent = int(std::lround(settings::kTextScales[std::size_t(settings::textScaleStep())] * 100));
            textTag = step == 0 ? "" : " text " + std::to_string(percent) + " %";
            for (const LayoutScreen& s : screens)
                for (bool banner : {false, true}) check(s, banner);
        }
    }
};

// Objects inside a canvas authored hidden: the panels to show one at a time.
void hiddenPanels(SceneObject& o, bool inCanvas, std::vector<SceneObject*>& out, std::vector<SafeAera*>& fits) {
    if (SafeAera* fit = o.getComponent<SafeAera>()) fits.push_back(fit);
    // The canvas object itself counts as inside, so a hidden canvas is a panel too. The walk goes
    // on below a hidden object, which gives a panel nested in it an entry of its own.
    inCanvas = inCanvas || o.getComponent<Canvas>();
    if (inCanvas && !o.activeSelf()) out.push_back(&o);
    for (SceneObject* c : o.children()) hiddenPanels(*c, inCanvas, out, fits);
}

}  // namespace

std::vector<LayoutScreen> defaultLayoutScreens() {
    std::vector<LayoutScreen> out;
    // The first element spells out `std::pair` because the list's type is deduced from it.
    for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {2340, 1080}, {2400, 1080}, {2048, 1536}})
        for (float notch : {0.0f, 80.0f}) out.push_back({w, h, notch});
    return out;
}

std::vector<std::string> checkLayout(const std::string& dir, const std::vector<LayoutScreen>& screens,
                                     std::vector<std::string>& errors, const std::vector<int>& textSteps) {
    const std::vector<int> steps = textSteps.empty() ? std::vector<int>{0} : textSteps;
    registerModuleTypes(gameModules());
    std::vector<ContentProblem> problems;
    std::unique_ptr<Content> content = Content::open(dir, problems);
    for (const ContentProblem& p : problems) errors.push_back(p.text());
    if (!content) return {};

    // Put back after the loop; the early return above comes before logging is turned off.
    const bool logWas = Log::enabled();
    Log::setEnabled(false);  // the scenes' own start-up says what it says in a run, not here
    TextMeasure text;
    std::map<std::string, std::vector<std::string>> found;
    for (std::size_t index = 0; index < content->scenes().size(); ++index) {
        // A run of its own per scene: a memory store and a temporary folder, so that what the
        // scenes' components do as they are made reaches nothing of the player's.
        Run run(gameModules());
        World& world = run.world();
        HeadlessScreen screen;
        Services::install(&screen);
        world.setBuildList(content->buildList());
        if (world.openScene(int(index))) {
            SceneCheck scene{world, screen, text, content->orientation(), content->scenes()[index].file, {}, found, {}, {}};
            std::vector<SceneObject*> panels;
            for (SceneObject* root : std::vector<SceneObject*>(world.roots())) hiddenPanels(*root, false, panels, scene.safeAreas);
            scene.checkAll(screens, steps);
            // Each hidden panel shown over its canvas, with whatever hides it shown too.
            for (SceneObject* panel : panels) {
                std::vector<SceneObject*> shown;
                // Collected from the panel upwards and switched on in reverse, outermost first.
                // For a hidden Options in a hidden Menu the list is Options, Menu: Menu is shown,
                // then Options, and afterwards both are hidden again. Ancestors that were already
                // active are not listed, so they stay active.
                for (SceneObject* p = panel; p; p = p->parent())
                    if (!p->activeSelf()) shown.push_back(p);
                for (auto it = shown.rbegin(); it != shown.rend(); ++it) (*it)->setActive(true);
                scene.checkAll(screens, steps);
                for (SceneObject* p : shown) p->setActive(false);
            }
        } else {
            errors.push_back(content->scenes()[index].file + ": the scene cannot be built (run check-content)");
        }
        // The objects go while the screen service is still installed, and the service is removed
        // before `screen` itself is destroyed at the end of the block.
        world.clear();
        Services::uninstall(&screen);
    }
    Log::setEnabled(logWas);
    std::vector<std::string> lines;
    // The map's order sorts the lines by file, path and problem, while the screens keep the order
    // in which they were checked.
    for (const auto& [what, where] : found) {
        std::string line = what + " (at ";
        for (std::size_t i = 0; i < where.size(); ++i) line += (i ? ", " : "") + where[i];
        lines.push_back(line + ")");
    }
    return lines;
}

int runCheckLayout(const std::string& dir, const std::vector<LayoutScreen>& screens, std::ostream& out,
                   const std::vector<int>& textSteps) {
    std::vector<std::string> errors;
    std::vector<std::string> lines = checkLayout(dir, screens, errors, textSteps);
    for (const std::string& e : errors) out << e << '\n';
    for (const std::string& l : lines) out << l << '\n';
    return errors.empty() && lines.empty() ? kPassed : kBadInput;
}

}  // namespace bg
