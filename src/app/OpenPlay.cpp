#include "app/OpenPlay.h"

#include <ostream>
#include <vector>

#include "app/Modules.h"
#include "app/Runner.h"
#include "core/World.h"
#include "core/content/SceneFile.h"
#include "core/models/Animation.h"

namespace bg {

Play::Play(Content* content, PlayBackend& backend, RunSetup setup)
    : content_(content), backend_(backend), run_(std::make_unique<Run>(gameModules(), std::move(setup))) {}

Play::~Play() { end(); }

void Play::frame(double seconds) {
    run_->world().frame(seconds);
    run_->afterFrame(FrameEnd::Frame);
}

void Play::end() {
    if (ended_) return;
    ended_ = true;
    World& world = run_->world();
    world.reportRepeatedFaults();
    backend_.ending();
    world.clear();
    run_->afterFrame(FrameEnd::Last);
    run_.reset();
}

std::unique_ptr<Content> openGameContent(const std::string& dir, std::ostream& err,
                                         void (*prepare)(Content& content, const std::string& dir)) {
    registerModuleTypes(gameModules());
    std::vector<ContentProblem> problems;
    std::unique_ptr<Content> content = Content::open(dir, problems);
    if (content && prepare) prepare(*content, dir);
    if (content) content->validateAll(problems);
    if (problems.empty() && content) return content;
    for (const auto& p : problems) err << p.text() << '\n';
    if (problems.empty()) err << "error: the content folder " << dir << " cannot be opened\n";
    return nullptr;
}

std::unique_ptr<Play> openPlay(Content* content, PlayBackend& backend, PlaySetup setup, std::string& error,
                               int& code) {
    std::unique_ptr<Play> play(new Play(content, backend, std::move(setup.run)));
    if (!backend.install(play->run(), content, error, code)) return nullptr;
    World& world = play->world();
    if (content) {
        installAnimationSource(*content);  // the core module puts the previous source back
        world.setBuildList(content->buildList());
    }
    backend.attach(world);
    if (setup.scene >= 0 && !world.openScene(setup.scene)) {
        error = "error: scene " + std::to_string(setup.scene) + " could not be opened";
        code = kBadInput;
        return nullptr;
    }
    return play;
}

}  // namespace bg
