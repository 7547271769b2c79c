#include "gameplay/Button_Handler.h"

#include "core/SceneObject.h"
#include "core/Input.h"
#include "core/base/Fault.h"
#include "core/models/Widgets.h"

namespace bg {
namespace {
constexpr int kCrawlButton = 0, kStandButton = 1, kRunButton = 2, kWalkButton = 3;
}

void Button_Handler::requireButtons() const {
    if (Buttons.size() < 4)
        raiseFault("Button_Handler.Buttons holds " + std::to_string(Buttons.size()) + " objects; it needs 4");
}

void Button_Handler::show(int index, bool on) { at(Buttons, index, "Button_Handler.Buttons")->setActive(on); }

void Button_Handler::load(const char* set) { Baby->setAnimationSet(set); }

void Button_Handler::beforeFirstFrame() {
    requireButtons();
    StandCS = true;
    CrawlCS = false;
    show(kStandButton, true);
    show(kWalkButton, true);
    load("Stand_Walk");
}

void Button_Handler::Stand_Baby() {
    requireButtons();
    StandCS = true;
    CrawlCS = false;
    show(kCrawlButton, false);
    show(kStandButton, true);
    show(kRunButton, false);
    show(kWalkButton, true);
    load("Stand_Walk");
}

void Button_Handler::Crawl_Baby() {
    requireButtons();
    StandCS = false;
    CrawlCS = true;
    show(kCrawlButton, true);
    show(kStandButton, false);
    show(kRunButton, false);
    show(kWalkButton, true);
    load("Crawl_Walk");
}

void Button_Handler::Run_Stand_Crawl() {
    requireButtons();
    show(kWalkButton, false);
    show(kRunButton, true);
    if (StandCS && !CrawlCS) load("Stand_Run");
    else if (CrawlCS && !StandCS) load("Crawl_Run");
}

void Button_Handler::Walk_Stand_Crawl() {
    requireButtons();
    show(kWalkButton, true);
    show(kRunButton, false);
    if (StandCS && !CrawlCS) load("Stand_Walk");
    else if (CrawlCS && !StandCS) load("Crawl_Walk");
}

void Button_Handler::update() {
    auto pressShown = [this](int first) {
        if (Buttons.size() < 4) return;
        for (int i : {first, first + 1})
            if (SceneObject* o = Buttons[std::size_t(i)].get(); o && o->activeInHierarchy())
                if (Button* b = o->getComponent<Button>(); b && b->click()) return;
    };
    if (Input::switchPressed(ModeSwitch::Posture)) pressShown(kCrawlButton);
    if (Input::switchPressed(ModeSwitch::Gait)) pressShown(kRunButton);
}

void Button_Handler::describe(TypeBuilder<Button_Handler>& t) {
    using B = Button_Handler;
    t.field("Baby", &B::Baby);
    t.field("Buttons", &B::Buttons);
    t.field("StandCS", &B::StandCS);
    t.field("CrawlCS", &B::CrawlCS);
    t.op("Stand_Baby", &B::Stand_Baby);
    t.op("Crawl_Baby", &B::Crawl_Baby);
    t.op("Run_Stand_Crawl", &B::Run_Stand_Crawl);
    t.op("Walk_Stand_Crawl", &B::Walk_Stand_Crawl);
}

}  // namespace bg
