#include "app/HeadlessBackend.h"

#include "app/Runner.h"
#include "app/Script.h"
#include "core/base/Files.h"

namespace bg {

HeadlessBackend::HeadlessBackend(std::ostream& out) : sink_(std::make_shared<TranscriptSink>(out)) {
    previousLogEnabled_ = Log::enabled();
    Log::setEnabled(true);
    Log::setFrame(0);
    Log::addSink(sink_);
}

HeadlessBackend::~HeadlessBackend() {
    sqliteStore_.reset();
    Log::removeSink(sink_);
    Log::setEnabled(previousLogEnabled_);
    Log::setFrame(0);
}

bool HeadlessBackend::prepare(const RunOptions& options, std::ostream& err) {
    if (!options.dataDir.empty()) {
        if (std::string why; !makeFolders(options.dataDir, &why)) {
            err << "error: the data folder " << options.dataDir << " cannot be made: " << why << '\n';
            return false;
        }
        sqliteStore_ = SqlitePreferenceStore::open(joinPath(options.dataDir, kPreferenceFileName));
    }
    return true;
}

RunSetup HeadlessBackend::runSetup(const RunOptions& options) const {
    return {sqliteStore_.get(), options.dataDir, options.seed};
}

bool HeadlessBackend::install(Run& run, Content*, std::string& error, int& code) {
    run_ = &run;
    const std::string& folder = run.dataFolder();
    if (folder.empty()) {
        error = "error: could not make a temporary data folder";
        code = kBadInput;
        return false;
    }
    if (run.ownsDataFolder()) sink_->substitute(folder, "<data>");
    analytics_ = &run.keep(std::make_unique<MainThreadAnalytics>(folder, MainThreadAnalytics::Pace::WaitEveryFrame));
    AnalyticsSdk::install(analytics_);
    // Seeded from the run's seed, which the run set as it started.
    ads_ = &run.keep(std::make_unique<SimulatedAdNetwork>());
    AdSdk::install(ads_);
    platform_ = &run.keep(std::make_unique<HeadlessPlatform>());
    TranscriptAudio& audio = run.keep(std::make_unique<TranscriptAudio>(platform_->audio(), *sink_));
    Audio::install(&audio);
    run.atEnd([] { Audio::install(nullptr); });  // before the device goes
    return true;
}

}  // namespace bg
